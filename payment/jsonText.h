#pragma once

#include "payment/strictJson.h"

#include <string>

// JSON as this program has always written it, so that its files and journal
// lines stay byte for byte what readers, scenarios and tests know: members
// in the order of their names, a whole number without a decimal point
// (15, not 15.0) and other numbers in their shortest form, text as UTF-8
// with only the quote, the backslash and control characters escaped, and
// bytes that are no UTF-8 written as U+FFFD.

namespace payment {

// On one line, without spaces.
std::string compactJson(const Json& value);

// A document indented by four spaces a level, ending in a newline; an empty
// list or object still takes two lines.
std::string indentedJsonDocument(const Json& document);

} // namespace payment
