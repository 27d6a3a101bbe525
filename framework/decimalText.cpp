#include "framework/decimalText.h"

#include "framework/textCodec.h"
#include "platform/systemLocale.h"

#include <charconv>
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
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text = error == std::errc() ? std::string(buffer, end) : std::string("0");
    const size_t point = text.find('.');
    if (point != std::string::npos)
        text[point] = platform::decimalSeparator();
    return text;
}

std::int32_t parseTypedInteger(std::string_view typed)
{
    const std::string text = trimmedText(typed);
    const std::optional<std::int32_t> value = parseDecimalInt32(text);
    if (!value)
        throw std::runtime_error("\"" + text + "\" não é um número inteiro válido");
    return *value;
}
