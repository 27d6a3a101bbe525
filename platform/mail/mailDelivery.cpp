/*
 * Runs one blocking send on a thread started by the constructor, and keeps whatever it throws for
 * result() to rethrow after the join.
 */
#include "platform/mail/mailDelivery.h"

namespace platform::mail {

Delivery::Delivery(Account account, Message message)
    : account_(std::move(account))
    , message_(std::move(message))
{
    thread_ = std::thread([this] {
        try {
            sendMail(account_, message_, &stop_);
        } catch (...) {
            failure_ = std::current_exception();
        }
        // Set last, so a caller that sees finished() true finds failure_ already stored.
        finished_ = true;
    });
}

Delivery::~Delivery()
{
    giveUp();
    wait();
}

void Delivery::wait()
{
    // Once joined, the thread is not joinable, so the destructor can wait again after result().
    if (thread_.joinable())
        thread_.join();
}

void Delivery::result()
{
    wait();
    if (failure_)
        std::rethrow_exception(failure_);
}

} // namespace platform::mail
