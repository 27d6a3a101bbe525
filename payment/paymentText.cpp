/*
 * Lowers A to Z byte by byte whatever the locale, so accented UTF-8 letters pass unchanged.
 */
#include "payment/paymentText.h"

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

} // namespace payment
