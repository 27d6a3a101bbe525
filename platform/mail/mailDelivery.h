#pragma once

#include "platform/mail/smtpClient.h"

#include <atomic>
#include <exception>
#include <thread>

namespace platform::mail {

// A message on its way to the server in a thread of its own, so that the
// windows go on living meanwhile: they repaint, the operator can give up,
// a termination request is heard. The thread ends with the object at the
// latest: nothing is left running once the delivery is gone.
class Delivery {
public:
    Delivery(Account account, Message message);
    // Gives up what is still on its way and waits for the thread.
    ~Delivery();
    Delivery(const Delivery&) = delete;
    Delivery& operator=(const Delivery&) = delete;

    bool finished() const { return finished_.load(); }
    // Ends the exchange at once, from any thread.
    void giveUp() { stop_.stop(); }
    bool givenUp() const { return stop_.stopped(); }
    // Waits until the thread has ended.
    void wait();
    // Once finished: returns when the server accepted the message, else
    // throws the send's failure (also when it was given up).
    void result();

private:
    Account account_;
    Message message_;
    SendStop stop_;
    std::exception_ptr failure_;
    std::atomic<bool> finished_ { false };
    std::thread thread_;
};

} // namespace platform::mail
