#pragma once

#include "platform/mail/smtpClient.h"

namespace platform::mail {

// The SMTP client's calls as the mail module offers them: the module carries
// libcurl, which most runs never need, and is opened on the first call
// (smtpClient.cpp).
struct SmtpCalls {
    void (*sendMail)(const Account& account, const Message& message, SendStop* stop);
    void (*setTrustedAuthorities)(const std::string& bundlePath);
};

// The module's entry point: a const SmtpCalls* taking no arguments.
inline constexpr const char* mailModule = "teftarvik_mail";
inline constexpr const char* mailEntry = "teftarvik_mail_calls";

} // namespace platform::mail
