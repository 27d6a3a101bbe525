#pragma once

#include <string>
#include <string_view>

// Small text helpers of the payment layer.

namespace payment {

// Without the blanks and control characters at both ends.
std::string trimmed(std::string_view text);
std::string asciiLower(std::string_view text);

} // namespace payment
