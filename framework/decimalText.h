#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// A decimal integer written as an optional sign followed by digits only, that
// fits in 32 bits; anything else (blanks, hexadecimal, a fraction) is none.
std::optional<std::int32_t> parseDecimalInt32(std::string_view text);
