#pragma once

#include "platform/mail/mailMessage.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <string>

// Sends e-mail over SMTP. The server's certificate is always verified,
// against the system's trusted authorities; the password is never written
// anywhere. One implementation file per library (smtpClient_curl.cpp).
namespace platform::mail {

// Ends a send from another thread at once, however the server behaves.
// Defined here in full: the send runs in the mail module.
class SendStop {
public:
    void stop()
    {
        stopped_ = true;
        const std::lock_guard<std::mutex> lock(mutex_);
        if (waker_)
            waker_();
    }
    bool stopped() const { return stopped_.load(); }

    // The send's side: how to wake it while it waits on the network; an
    // empty function once it no longer waits.
    void setWaker(std::function<void()> waker)
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        waker_ = std::move(waker);
    }

private:
    std::atomic<bool> stopped_ { false };
    std::mutex mutex_;
    std::function<void()> waker_;
};

// Hands the message to the account's server and returns once the server
// has accepted it. Throws std::runtime_error with a readable reason when it
// has not (host unknown or unreachable, login refused, certificate not
// trusted, TLS not offered, the whole exchange longer than the account's
// limit, ...); nothing is retried. Without SSL or TLS the connection still
// moves to TLS when the server offers it. Stopped, it throws at once
// (the stop tells it was stopped).
void sendMail(const Account& account, const Message& message, SendStop* stop = nullptr);

// Trusts the authorities of that PEM bundle too (a test server's own
// authority): it takes the place of the system's bundle file, while the
// system's folder of authorities stays trusted. Verification itself is never
// turned off. An empty path returns to the system's store alone.
void setTrustedAuthorities(const std::string& bundlePath);

} // namespace platform::mail
