/*
 * Trims and lower-cases text byte by byte, whatever the locale.
 */
#include "platform/payment/paymentText.h"

namespace payment {

std::string trimmed(std::string_view text)
{
    // Where char is signed, the bytes of an accented UTF-8 letter are negative and would count as
    // blanks without the cast.
    const auto blank = [](char character) { return static_cast<unsigned char>(character) <= ' '; };
    size_t first = 0;
    size_t last = text.size();
    while (first < last && blank(text[first]))
        ++first;
    while (last > first && blank(text[last - 1]))
        --last;
    return std::string(text.substr(first, last - first));
}

std::string asciiLower(std::string_view text)
{
    std::string lower(text);
    for (char& character : lower) {
        if (character >= 'A' && character <= 'Z')
            character = static_cast<char>(character - 'A' + 'a');
    }
    return lower;
}

} // namespace payment
