#include "terminal/tefArguments.h"

#include "framework/decimalText.h"
#include "framework/libString.h"
#include "platform/systemLocale.h"

#include <charconv>
#include <cmath>
#include <optional>

namespace {

std::string argumentAt(const TefArguments& arguments, int position)
{
    if (position < 1 || static_cast<size_t>(position) > arguments.size())
        return {};
    return arguments[static_cast<size_t>(position) - 1];
}

// A real number in the machine's notation: with a comma as the decimal
// separator, "1500,5" is a number and "1500.5" is not.
std::optional<double> parseLocaleReal(std::string text, char separator)
{
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ')
        text.erase(0, 1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ')
        text.pop_back();
    if (separator != '.') {
        if (text.find('.') != std::string::npos)
            return std::nullopt;
        const size_t decimal = text.find(separator);
        if (decimal != std::string::npos)
            text[decimal] = '.';
    }
    std::string_view digits = text;
    if (!digits.empty() && digits.front() == '+') {
        digits.remove_prefix(1);
        if (!digits.empty() && (digits.front() == '+' || digits.front() == '-'))
            return std::nullopt;
    }
    double value = 0;
    const auto [end, error]
        = std::from_chars(digits.data(), digits.data() + digits.size(), value, std::chars_format::general);
    // Infinity and not-a-number are no amounts.
    if (error != std::errc() || end != digits.data() + digits.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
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
    return upper == "VAZIO" || upper == "NULO" ? std::string() : text;
}

bool tef_parambool(const TefArguments& arguments, int position)
{
    return tef_paraminteger(arguments, position) == 1;
}

std::int32_t tef_paraminteger(const TefArguments& arguments, int position)
{
    return parseDecimalInt32(argumentAt(arguments, position)).value_or(0);
}

double tef_paramamount(const TefArguments& arguments, int position)
{
    const std::optional<double> cents = parseLocaleReal(argumentAt(arguments, position), platform::decimalSeparator());
    if (!cents || !isExactCents(*cents))
        return 0.0;
    return std::trunc(*cents) / 100.0;
}

bool tef_isexactamount(double amount)
{
    return isExactCents(amount * 100.0);
}
