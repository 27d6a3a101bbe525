#include "framework/decimalText.h"

#include "framework/libString.h"
#include "platform/systemLocale.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>

std::optional<std::int32_t> parseDecimalInt32(std::string_view text)
{
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty() || text.front() == '+')
        return std::nullopt;
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::string formatLocaleDecimal(double value)
{
    if (!std::isfinite(value) || value == 0)
        return "0";
    // Fifteen significant digits, all that a double holds for certain: the
    // binary noise of a sum such as 0.1 + 0.2 stays out, and every digit is
    // written in its place, never as an exponent that the operator could
    // not type back.
    constexpr int significantDigits = 15;
    const int exponent = static_cast<int>(std::floor(std::log10(std::fabs(value))));
    const int decimals = std::clamp(significantDigits - 1 - exponent, 0, 340);
    std::string text(400, '\0');
    const auto [end, error]
        = std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed, decimals);
    if (error != std::errc())
        return "0";
    text.resize(static_cast<size_t>(end - text.data()));
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0')
            text.pop_back();
        if (text.back() == '.')
            text.pop_back();
    }
    if (text == "-0")
        return "0";
    const size_t point = text.find('.');
    if (point != std::string::npos)
        text[point] = platform::decimalSeparator();
    return text;
}

std::optional<double> parseLocaleDecimal(std::string_view typed)
{
    std::string text = trimmedText(typed);
    const char separator = platform::decimalSeparator();
    if (separator != '.') {
        // The other notation's point is no separator here.
        if (text.find('.') != std::string::npos)
            return std::nullopt;
        if (const size_t decimal = text.find(separator); decimal != std::string::npos)
            text[decimal] = '.';
    }
    std::string_view number = text;
    // from_chars takes a minus sign but not a plus.
    if (!number.empty() && number.front() == '+') {
        number.remove_prefix(1);
        if (!number.empty() && (number.front() == '+' || number.front() == '-'))
            return std::nullopt;
    }
    double value = 0;
    const auto [end, error]
        = std::from_chars(number.data(), number.data() + number.size(), value, std::chars_format::general);
    // from_chars also reads "inf" and "nan": no numbers to reckon with.
    if (error != std::errc() || end != number.data() + number.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::int32_t parseTypedInteger(std::string_view typed)
{
    const std::string text = trimmedText(typed);
    const std::optional<std::int32_t> value = parseDecimalInt32(text);
    if (!value)
        throw std::runtime_error("\"" + text + "\" não é um número inteiro válido");
    return *value;
}
