#pragma once

#include <string>
#include <string_view>

// Small text helpers of the payment layer.

namespace payment {

std::string asciiLower(std::string_view text);

} // namespace payment
