#pragma once

#include "platform/mail/mailMessage.h"

#include <string>

// Sends e-mail over SMTP. The server's certificate is always verified,
// against the system's trusted authorities; the password is never written
// anywhere. One implementation file per library (smtpClient_curl.cpp).
namespace platform::mail {

// Hands the message to the account's server and returns once the server
// has accepted it. Throws std::runtime_error with a readable reason when it
// has not (host unknown or unreachable, login refused, certificate not
// trusted, TLS not offered, ...); nothing is retried. Without SSL or TLS the
// connection still moves to TLS when the server offers it.
void sendMail(const Account& account, const Message& message);

// Trusts the authorities of that PEM bundle too (a test server's own
// authority): it takes the place of the system's bundle file, while the
// system's folder of authorities stays trusted. Verification itself is never
// turned off. An empty path returns to the system's store alone.
void setTrustedAuthorities(const std::string& bundlePath);

} // namespace platform::mail
