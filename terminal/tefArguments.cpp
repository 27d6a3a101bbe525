/*
 * Reads the arguments by position as text, flag, integer or amount. The readers fetch their text
 * through argumentAt and answer unusable input with an empty text, false or 0, so callers get no
 * error to handle.
 */
#include "terminal/tefArguments.h"

#include "framework/decimalText.h"
#include "framework/libString.h"

#include <cmath>
#include <optional>

namespace {

std::string argumentAt(const TefArguments& arguments, int position)
{
    // Position 0 must stop here: less 1 as a size_t, it would wrap round to a huge index.
    if (position < 1 || static_cast<size_t>(position) > arguments.size())
        return {};
    return arguments[static_cast<size_t>(position) - 1];
}

// Below 2^53 every whole number is a double of its own; 2^53 itself may
// have been 2^53 + 1 before it was read.
bool isExactCents(double cents)
{
    constexpr double exactLimit = 9007199254740992.0; // 2^53
    return std::isfinite(cents) && std::fabs(cents) < exactLimit;
}

} // namespace

std::string tef_paramtext(const TefArguments& arguments, int position)
{
    const std::string text = argumentAt(arguments, position);
    const std::string upper = str_upper(text);
    // The words VAZIO and NULO, in any letter case, stand for an empty parameter; other text keeps
    // its own case.
    return upper == "VAZIO" || upper == "NULO" ? std::string() : text;
}

bool tef_parambool(const TefArguments& arguments, int position)
{
    // Just the number 1 is true: 0, 2 or a word such as "true" reads as false.
    return tef_paraminteger(arguments, position) == 1;
}

std::int32_t tef_paraminteger(const TefArguments& arguments, int position)
{
    return parseDecimalInt32(argumentAt(arguments, position)).value_or(0);
}

double tef_paramamount(const TefArguments& arguments, int position)
{
    const std::optional<double> cents = parseLocaleDecimal(argumentAt(arguments, position));
    if (!cents || !isExactCents(*cents))
        return 0.0;
    // Cents are cut, not rounded: 1050 gives 10.5, and so does 1050 and nine tenths.
    return std::trunc(*cents) / 100.0;
}

bool tef_isexactamount(double amount)
{
    return isExactCents(amount * 100.0);
}
