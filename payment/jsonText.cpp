/*
 * Serialises a Json value by appending to one string that is passed down the recursion. Both entry
 * points start appendValue at level 0; it writes scalars and hands objects and arrays to
 * appendContainer, which calls it back for each member. Text and member names go through
 * appendText, which replaces malformed UTF-8, and floating-point values go through appendNumber,
 * which picks the shorter notation.
 */
#include "payment/jsonText.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace payment {

namespace {

// U+FFFD in UTF-8.
constexpr std::string_view replacementCharacter = "\xEF\xBF\xBD";

// The length of the well-formed UTF-8 sequence at the start of the text, or
// 0: overlong forms, surrogates and code points past U+10FFFF are not.
std::size_t utf8SequenceLength(std::string_view text)
{
    const auto byte = [&](std::size_t index) { return static_cast<unsigned char>(text[index]); };
    // The size test comes first, so a sequence cut off by the end of the text fails instead of
    // being read past it.
    const auto continuation = [&](std::size_t index, unsigned char low = 0x80, unsigned char high = 0xBF) {
        return index < text.size() && byte(index) >= low && byte(index) <= high;
    };
    // The text must not be empty; the loop in appendText sees to that.
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return 1;
    // 0xC0 and 0xC1 could only begin overlong forms of ASCII, so they end in the final 0, as do
    // stray continuation bytes.
    if (lead >= 0xC2 && lead <= 0xDF)
        return continuation(1) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        // After 0xE0, a second byte below 0xA0 would encode a value that fits in two bytes; after
        // 0xED, one above 0x9F would begin a surrogate.
        const bool second = lead == 0xE0 ? continuation(1, 0xA0)
            : lead == 0xED               ? continuation(1, 0x80, 0x9F)
                                         : continuation(1);
        return second && continuation(2) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        // After 0xF0, a second byte below 0x90 would be overlong; after 0xF4, one above 0x8F would
        // pass U+10FFFF.
        const bool second = lead == 0xF0 ? continuation(1, 0x90)
            : lead == 0xF4               ? continuation(1, 0x80, 0x8F)
                                         : continuation(1);
        return second && continuation(2) && continuation(3) ? 4 : 0;
    }
    return 0;
}

void appendText(std::string& out, std::string_view text)
{
    constexpr char hexDigits[] = "0123456789abcdef";
    out += '"';
    while (!text.empty()) {
        const unsigned char character = static_cast<unsigned char>(text.front());
        const std::size_t length = utf8SequenceLength(text);
        // Only one byte is dropped before trying again: a text ending in E2 82 yields two
        // replacement characters, as 82 alone starts no sequence either.
        if (length == 0) {
            // Each byte that starts no sequence stands for one character.
            out += replacementCharacter;
            text.remove_prefix(1);
            continue;
        }
        // Well-formed sequences are copied unescaped, so the output is UTF-8 and not plain ASCII.
        if (length > 1) {
            out += text.substr(0, length);
        } else if (character == '"' || character == '\\') {
            out += '\\';
            out += static_cast<char>(character);
        } else if (character < 0x20) {
            out += '\\';
            switch (character) {
            case '\b':
                out += 'b';
                break;
            case '\f':
                out += 'f';
                break;
            case '\n':
                out += 'n';
                break;
            case '\r':
                out += 'r';
                break;
            case '\t':
                out += 't';
                break;
            default:
                out += "u00";
                out += hexDigits[character >> 4];
                out += hexDigits[character & 0xF];
            }
        } else {
            out += static_cast<char>(character);
        }
        text.remove_prefix(length);
    }
    out += '"';
}

void appendNumber(std::string& out, double value)
{
    // JSON has no infinity nor NaN.
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    // Whole numbers a double holds exactly are written as integers, -0 too.
    constexpr double exactWholeLimit = 9007199254740992.0; // 2^53
    // The limit also keeps the cast within the 64-bit range. 5.0 is written as 5, without a
    // decimal point.
    if (value == std::floor(value) && std::fabs(value) <= exactWholeLimit) {
        out += std::to_string(static_cast<std::int64_t>(value));
        return;
    }
    // The shortest digits that read back as the same double, then whichever
    // of the decimal and the exponent form is shorter, with an exponent of
    // at least two digits (1e-05, 1.5e+20).
    char buffer[40];
    // The longest result has 24 characters (sign, 17 digits, point and an exponent such as e-308),
    // so the buffer always suffices.
    const std::to_chars_result written
        = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const std::string_view scientific(buffer, static_cast<std::size_t>(written.ptr - buffer));
    const std::size_t exponentAt = scientific.find('e');
    std::string_view mantissa = scientific.substr(0, exponentAt);
    if (mantissa.front() == '-') {
        out += '-';
        mantissa.remove_prefix(1);
    }
    // Collects the digits without the point: 1.25e-07 gives "125" here and -7 as the exponent. A
    // mantissa of one digit has no point to skip.
    std::string digits(mantissa.substr(0, 1));
    if (mantissa.size() > 2)
        digits += mantissa.substr(2);
    int exponent = 0;
    // from_chars accepts a minus sign but no plus sign, so the plus is stepped over.
    std::from_chars(scientific.data() + exponentAt + 1 + (scientific[exponentAt + 1] == '+' ? 1 : 0),
        scientific.data() + scientific.size(), exponent);
    const int digitCount = static_cast<int>(digits.size());
    const int magnitude = std::abs(exponent);
    // The decimal point sits after this many digits.
    const int point = exponent + 1;

    // Both lengths leave out the sign, which is already written. 0.001 has point -2 and takes 2 +
    // 2 + 1 = 5 characters, as many as 1e-03, and a tie goes to the decimal form. 0.0001 would
    // take 6 against 5, so it is written as 1e-04.
    const int decimalLength = point <= 0 ? 2 - point + digitCount : point < digitCount ? digitCount + 1 : point;
    const int exponentLength = digitCount + (digitCount > 1 ? 1 : 0) + 2 + (magnitude < 100 ? 2 : 3);
    const bool decimal = decimalLength <= exponentLength;

    if (decimal) {
        // With digits "125", point -1 gives 0.0125 and point 1 gives 1.25. The last case needs a
        // whole number, and those up to 2^53 have already returned, so only larger ones get there.
        if (point <= 0)
            out += "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
        else if (point < digitCount)
            out += digits.substr(0, static_cast<std::size_t>(point)) + "."
                + digits.substr(static_cast<std::size_t>(point));
        else
            out += digits + std::string(static_cast<std::size_t>(point - digitCount), '0');
        return;
    }
    out += digits.front();
    if (digitCount > 1)
        out += "." + digits.substr(1);
    out += exponent < 0 ? "e-" : "e+";
    // Pads the exponent to the two digits that exponentLength counted.
    if (magnitude < 10)
        out += '0';
    out += std::to_string(magnitude);
}

void appendIndent(std::string& out, int level)
{
    out.append(static_cast<std::size_t>(4 * level), ' ');
}

// Declared ahead because the two functions call each other.
void appendValue(std::string& out, const Json& value, int level, bool compact);

void appendContainer(std::string& out, const Json& container, int level, bool compact)
{
    const bool object = container.is_object();
    out += object ? '{' : '[';
    if (!compact)
        out += '\n';
    const int inner = compact ? level : level + 1;
    for (auto member = container.begin(); member != container.end(); ++member) {
        if (member != container.begin())
            out += compact ? "," : ",\n";
        if (!compact)
            appendIndent(out, inner);
        if (object) {
            appendText(out, member.key());
            out += compact ? ":" : ": ";
        }
        appendValue(out, *member, inner, compact);
    }
    if (!compact) {
        // The line break after the opening bracket is already written. An empty array at level 1
        // becomes "[", a new line, four spaces and "]".
        if (!container.empty())
            out += '\n';
        appendIndent(out, level);
    }
    out += object ? '}' : ']';
}

void appendValue(std::string& out, const Json& value, int level, bool compact)
{
    switch (value.type()) {
    case Json::value_t::object:
    case Json::value_t::array:
        appendContainer(out, value, level, compact);
        break;
    case Json::value_t::string:
        appendText(out, value.get_ref<const std::string&>());
        break;
    case Json::value_t::boolean:
        out += value.get<bool>() ? "true" : "false";
        break;
    case Json::value_t::number_integer:
        out += std::to_string(value.get<std::int64_t>());
        break;
    // Kept apart from the signed case so that values above 2^63 - 1 keep their digits.
    case Json::value_t::number_unsigned:
        out += std::to_string(value.get<std::uint64_t>());
        break;
    case Json::value_t::number_float:
        appendNumber(out, value.get<double>());
        break;
    // Binary and discarded values have no JSON form; null keeps the document valid.
    case Json::value_t::null:
    case Json::value_t::binary:
    case Json::value_t::discarded:
        out += "null";
        break;
    }
}

} // namespace

std::string compactJson(const Json& value)
{
    std::string out;
    appendValue(out, value, 0, true);
    return out;
}

std::string indentedJsonDocument(const Json& document)
{
    std::string out;
    appendValue(out, document, 0, false);
    return out + '\n';
}

} // namespace payment
