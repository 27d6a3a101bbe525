#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A decimal integer written as an optional sign followed by digits only, that
// fits in 32 bits; anything else (blanks, hexadecimal, a fraction) is none.
std::optional<std::int32_t> parseDecimalInt32(std::string_view text);

// A real number with the machine's decimal separator, every digit in its
// place (no exponent) and at most fifteen significant ones, without trailing
// zeros: 12.5 reads "12,5" in Brazil, 100000 "100000", 0.1 + 0.2 "0,3", 0
// "0". A number that is not finite reads "0".
std::string formatLocaleDecimal(double value);

// A real number in the machine's notation, blanks around it allowed: an
// optional sign, digits with the machine's decimal separator, an optional
// exponent ("1500,5", "+2,5" and "1e3" on a Brazilian system, where
// "1500.5" is none). Nothing for a text that is none, or not finite.
std::optional<double> parseLocaleDecimal(std::string_view text);

// A whole number typed by the operator, blanks around it allowed; a text
// that is none (letters, beyond 32 bits) throws std::runtime_error saying so.
std::int32_t parseTypedInteger(std::string_view typed);
