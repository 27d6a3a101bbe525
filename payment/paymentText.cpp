#include "payment/paymentText.h"

#include <charconv>
#include <cmath>
#include <cstddef>

namespace payment {

std::string asciiLower(std::string_view text)
{
    std::string lower(text);
    for (char& character : lower) {
        if (character >= 'A' && character <= 'Z')
            character = static_cast<char>(character - 'A' + 'a');
    }
    return lower;
}

std::string formatReais(double amount)
{
    // No amount the provider would approve is infinite or not a number; a
    // receipt still prints something that cannot pass for a figure.
    if (!std::isfinite(amount))
        return "R$ ?";
    // The largest double has 309 whole digits. std::to_chars, unlike printf,
    // ignores the locale the program runs under, which may put a comma in
    // place of the point.
    char buffer[400];
    const auto [end, error]
        = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(amount), std::chars_format::fixed, 2);
    if (error != std::errc())
        return "R$ ?";
    const std::string_view digits(buffer, static_cast<size_t>(end - buffer));
    const size_t point = digits.size() - 3;
    std::string whole(digits.substr(0, point));
    for (auto position = static_cast<std::ptrdiff_t>(whole.size()) - 3; position > 0; position -= 3)
        whole.insert(static_cast<size_t>(position), ".");
    // An amount that rounds to zero cents carries no sign.
    const bool negative = amount < 0 && digits.find_first_not_of("0.") != std::string_view::npos;
    return std::string(negative ? "-" : "") + "R$ " + whole + "," + std::string(digits.substr(point + 1));
}

std::string_view controlDigits(std::string_view control)
{
    while (!control.empty() && (control.front() == '0' || control.front() == ' '))
        control.remove_prefix(1);
    while (!control.empty() && control.back() == ' ')
        control.remove_suffix(1);
    return control;
}

bool sameControl(std::string_view first, std::string_view second)
{
    return controlDigits(first) == controlDigits(second);
}

} // namespace payment
