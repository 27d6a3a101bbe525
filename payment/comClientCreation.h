#pragma once

#include "payment/paymentClient.h"

#include <memory>
#include <string_view>

namespace payment {

inline constexpr std::string_view comClientName = "com";

// The client for the provider's COM component, with the deployment's
// settings. Where it cannot be made (no COM on this system, a component not
// registered) the reason goes to the error log ("log_com.txt") and the
// client returned fails every call with it.
std::unique_ptr<PaymentClient> createComClient();

} // namespace payment
