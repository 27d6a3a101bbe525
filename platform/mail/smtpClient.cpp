// The SMTP client's calls in the program: each opens the mail module on
// first use and hands over to it.

#include "platform/loadableModule.h"
#include "platform/mail/smtpCalls.h"

namespace platform::mail {
namespace {

const SmtpCalls& calls()
{
    // A failure to open the module is thrown to the caller, as a failed
    // send is, and tried again at the next call.
    static const SmtpCalls* opened = nullptr;
    if (!opened) {
        using Entry = const void* (*)();
        const auto entry = reinterpret_cast<Entry>(moduleEntry(mailModule, mailEntry));
        opened = static_cast<const SmtpCalls*>(entry());
    }
    return *opened;
}

} // namespace

void sendMail(const Account& account, const Message& message)
{
    calls().sendMail(account, message);
}

void setTrustedAuthorities(const std::string& bundlePath)
{
    calls().setTrustedAuthorities(bundlePath);
}

} // namespace platform::mail
