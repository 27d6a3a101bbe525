// The mail module's entry point: the SMTP client compiled into it.

#include "platform/mail/smtpCalls.h"

TEF_MODULE_ENTRY const void* teftarvik_mail_calls()
{
    namespace mail = platform::mail;
    static const mail::SmtpCalls calls { mail::sendMail, mail::setTrustedAuthorities };
    return &calls;
}
