/*
 * Keeps the reason given at construction and throws it as a PaymentError from fail.
 */
#include "payment/unavailableClient.h"

#include <utility>

namespace payment {

UnavailableClient::UnavailableClient(std::string reason)
    : reason_(std::move(reason))
{
}

void UnavailableClient::fail() const
{
    throw PaymentError(reason_);
}

} // namespace payment
