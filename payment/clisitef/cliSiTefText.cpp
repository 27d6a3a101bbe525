/*
 * Converts texts, amounts, menus and answers between what the operator sees or types and what the
 * library exchanges. The functions share no state. Those that read typed input return nothing when
 * they cannot make sense of it, leaving the caller to decide what comes next.
 */
#include "payment/clisitef/cliSiTefText.h"

#include "framework/libString.h"
#include "framework/textCodec.h"

#include <initializer_list>

namespace payment::clisitef {

std::string fromLibrary(std::string_view bytes)
{
    return utf8::isValid(bytes) ? std::string(bytes) : cp1252::toUtf8(bytes);
}

std::string toLibrary(std::string_view text)
{
    return cp1252::fromUtf8(text);
}

std::string amountText(std::int64_t cents)
{
    // Expects an amount not below zero. 123450 gives "1234,50", and 5 gives "0,05" thanks to the
    // padding zero.
    const std::int64_t whole = cents / 100;
    const std::int64_t part = cents % 100;
    return std::to_string(whole) + "," + (part < 10 ? "0" : "") + std::to_string(part);
}

std::optional<std::string> typedAmount(std::string_view typed)
{
    const std::string text = trimmedText(typed);
    std::int64_t whole = 0;
    std::int64_t part = 0;
    // -1 until a separator is seen, then the number of decimals read. A second separator is
    // refused, so "1.234,50" is no amount.
    int decimals = -1;
    bool digits = false;
    for (const char character : text) {
        if (character == ',' || character == '.') {
            if (decimals >= 0)
                return std::nullopt;
            decimals = 0;
        } else if (character >= '0' && character <= '9') {
            digits = true;
            if (decimals < 0) {
                // Checked before the digit is added, so the whole part stops at ten digits and the
                // cents stay well within 64 bits.
                if (whole > 999'999'999)
                    return std::nullopt;
                whole = whole * 10 + (character - '0');
            } else if (++decimals <= 2) {
                part = part * 10 + (character - '0');
            } else {
                return std::nullopt;
            }
        } else {
            return std::nullopt;
        }
    }
    // A lone "," is refused, but "12," gives "12,00" and ",5" gives "0,50".
    if (!digits)
        return std::nullopt;
    // A single decimal means tenths: "12,5" has part 5, which becomes 50 cents.
    if (decimals == 1)
        part *= 10;
    return amountText(whole * 100 + part);
}

std::vector<MenuOption> menuOptions(std::string_view menu)
{
    std::vector<MenuOption> options;
    if (const size_t bar = menu.find('|'); bar != std::string_view::npos)
        menu.remove_prefix(bar + 1);
    while (!menu.empty()) {
        const size_t end = menu.find(';');
        const std::string_view item = menu.substr(0, end);
        const size_t colon = item.find(':');
        if (colon != std::string_view::npos) {
            std::string_view text = item.substr(colon + 1);
            // An identified menu's item goes on with its code and type.
            const size_t more = text.find(':');
            // Only two further colons mark an identified item. "1:Hora 10:30" has one, so its text
            // stays whole.
            const bool identified
                = more != std::string_view::npos && text.find(':', more + 1) != std::string_view::npos;
            if (identified)
                text = text.substr(0, more);
            options.push_back({ trimmedText(item.substr(0, colon)), fromLibrary(text) });
        }
        // The last item may come without a ";". An item without a colon, such as an empty one, was
        // skipped above.
        if (end == std::string_view::npos)
            break;
        menu.remove_prefix(end + 1);
    }
    return options;
}

std::optional<std::string> yesNoAnswer(std::string_view typed)
{
    const std::string answer = trimmedText(typed);
    for (const char* yes : { "S", "SIM", "0" }) {
        if (sameAsciiName(answer, yes))
            return "0";
    }
    for (const char* no : { "N", "NAO", "1" }) {
        if (sameAsciiName(answer, no))
            return "1";
    }
    // Accented spellings are compared byte for byte, so just these three are accepted.
    if (answer == "não" || answer == "NÃO" || answer == "Não")
        return "1";
    return std::nullopt;
}

} // namespace payment::clisitef
