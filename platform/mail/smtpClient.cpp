// The SMTP client's calls in the program: each opens the mail module on
// first use and hands over to it.

#include "platform/loadableModule.h"
#include "platform/mail/smtpCalls.h"

namespace platform::mail {
namespace {

const SmtpCalls& calls()
{
    return moduleCalls<SmtpCalls>(mailModule, mailEntry);
}

} // namespace

void sendMail(const Account& account, const Message& message, SendStop* stop)
{
    calls().sendMail(account, message, stop);
}

void setTrustedAuthorities(const std::string& bundlePath)
{
    calls().setTrustedAuthorities(bundlePath);
}

} // namespace platform::mail
