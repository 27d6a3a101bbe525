/*
 * Reads UTF-8 text character by character to count, check, recase or convert it to Windows-1252,
 * and does the conversion back and the splitting into lines. The UTF-8 readers advance by the
 * length decode reports, which is at least 1, so their loops end on malformed input too. Case
 * mapping runs decode, a one-to-one mapping and append in turn, while the code page conversions
 * share one table for codes 128 to 159. No state is kept between calls.
 */
#include "framework/textCodec.h"

#include <array>

namespace utf8 {

// The position must lie inside the text, as the lead byte is read before any size check. A
// malformed result has length 1 even when several bytes were examined, so the caller resumes at
// the very next byte and loses no good character after a broken sequence.
Character decode(std::string_view text, size_t position)
{
    const auto byteAt = [&](size_t index) { return static_cast<unsigned char>(text[index]); };
    const unsigned char lead = byteAt(position);
    if (lead < 0x80)
        return { lead, 1, false };

    size_t length = 0;
    char32_t codePoint = 0;
    char32_t smallest = 0;
    // 0xC0 and 0xC1 could only begin overlong forms of ASCII, so two-byte leads start at 0xC2.
    // Continuation bytes, 0x80 to 0xBF, match no branch and end as malformed.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1F;
        smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0F;
        smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07;
        smallest = 0x10000;
    } else {
        return { lead, 1, true };
    }
    // Must come before the loop, which reads the following bytes without checking the size again.
    if (position + length > text.size())
        return { lead, 1, true };
    for (size_t index = 1; index < length; ++index) {
        const unsigned char next = byteAt(position + index);
        if ((next & 0xC0) != 0x80)
            return { lead, 1, true };
        // Each continuation byte adds six bits: for 0xC3 0xA9 the lead leaves 3, and 3 * 64 + 0x29
        // gives 0xE9, é.
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    // The lead byte's range alone does not exclude these: 0xE0 0x80 0x80 would decode to 0, below
    // 0x800, and 0xF4 0x90 0x80 0x80 to 0x110000.
    if (codePoint < smallest || codePoint > 0x10FFFF || surrogate)
        return { lead, 1, true };
    return { codePoint, length, false };
}

size_t characterCount(std::string_view text)
{
    size_t count = 0;
    // The count rises once per pass, in the loop header, so a malformed byte counts as one
    // character.
    for (size_t position = 0; position < text.size(); ++count) {
        // Plain ASCII, most of every log and receipt, needs no decoding.
        if (static_cast<unsigned char>(text[position]) < 0x80)
            ++position;
        else
            position += decode(text, position).length;
    }
    return count;
}

size_t byteOffset(std::string_view text, size_t characterIndex)
{
    size_t position = 0;
    // Walks from the start of the text, so the cost grows with the index. In "aéb" index 2 gives
    // offset 3: one byte for a, two for é.
    for (size_t index = 0; index < characterIndex && position < text.size(); ++index)
        position += decode(text, position).length;
    return position;
}

bool isValid(std::string_view text)
{
    for (size_t position = 0; position < text.size();) {
        const Character character = decode(text, position);
        if (character.malformed)
            return false;
        position += character.length;
    }
    return true;
}

// Picks the shortest form, the only one decode accepts: 0xE9 becomes 0xC0 | 3 and 0x80 | 0x29,
// that is 0xC3 0xA9.
void append(std::string& text, char32_t codePoint)
{
    if (codePoint < 0x80) {
        text += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        text += static_cast<char>(0xC0 | (codePoint >> 6));
        text += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        text += static_cast<char>(0xE0 | (codePoint >> 12));
        text += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (codePoint >> 18));
        text += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

namespace {

// The case pairs of Latin Extended-A alternate capital, small; a run starting
// on an odd code point has its capitals there.
struct PairedRun {
    char32_t first;
    char32_t last;
};
// The code points skipped between the runs, such as 0x0131 and 0x0178, do not pair with a
// neighbour; the switches below map them or keep them.
constexpr std::array<PairedRun, 5> pairedRuns = { {
    { 0x0100, 0x012F },
    { 0x0132, 0x0137 },
    { 0x0139, 0x0148 },
    { 0x014A, 0x0177 },
    { 0x0179, 0x017E },
} };

const PairedRun* pairedRunOf(char32_t codePoint)
{
    for (const PairedRun& run : pairedRuns) {
        if (codePoint >= run.first && codePoint <= run.last)
            return &run;
    }
    return nullptr;
}

bool isPairedCapital(const PairedRun& run, char32_t codePoint)
{
    // Counting from the run's start serves even and odd runs alike: 0x017A - 0x0179 is 1, a small
    // letter.
    return (codePoint - run.first) % 2 == 0;
}

// One letter to one letter, within Windows-1252 and Latin Extended-A, so
// that a text in the code page stays in it. µ and ƒ have their capitals
// outside (Greek Mu, hooked F) and are kept: a micro or florin sign must
// not turn into another symbol, or into '?' in the PDV's files.
char32_t upperOf(char32_t codePoint)
{
    // 0xF7 is the division sign; without the exclusion it would turn into 0xD7, the multiplication
    // sign.
    if ((codePoint >= U'a' && codePoint <= U'z') || (codePoint >= 0xE0 && codePoint <= 0xFE && codePoint != 0xF7))
        return codePoint - 0x20;
    if (const PairedRun* run = pairedRunOf(codePoint))
        return isPairedCapital(*run, codePoint) ? codePoint : codePoint - 1;
    switch (codePoint) {
    case 0x00FF: // ÿ
        return 0x0178;
    case 0x0131: // dotless i
        return U'I';
    case 0x017F: // long s
        return U'S';
    default:
        return codePoint;
    }
}

char32_t lowerOf(char32_t codePoint)
{
    if ((codePoint >= U'A' && codePoint <= U'Z') || (codePoint >= 0xC0 && codePoint <= 0xDE && codePoint != 0xD7))
        return codePoint + 0x20;
    if (const PairedRun* run = pairedRunOf(codePoint))
        return isPairedCapital(*run, codePoint) ? codePoint + 1 : codePoint;
    switch (codePoint) {
    case 0x0178: // Ÿ
        return 0x00FF;
    case 0x0130: // dotted capital I, without the combining dot the code page lacks
        return U'i';
    default:
        return codePoint;
    }
}

// Malformed bytes are kept as they are, so that a stray Windows-1252 byte
// is not lost.
template <typename Mapping> std::string mapCharacters(std::string_view text, Mapping appendMapped)
{
    std::string result;
    // Enough for either mapping: each keeps a character's byte length or shortens it, and ß's two
    // bytes become the two of "SS".
    result.reserve(text.size());
    for (size_t position = 0; position < text.size();) {
        const Character character = decode(text, position);
        if (character.malformed)
            result += text[position];
        else
            appendMapped(result, character.codePoint);
        position += character.length;
    }
    return result;
}

} // namespace

std::string toUpper(std::string_view text)
{
    return mapCharacters(text, [](std::string& result, char32_t codePoint) {
        // Caught before upperOf, which can return only one code point.
        if (codePoint == 0x00DF) // ß has no capital in the code page
            result += "SS";
        else
            append(result, upperOf(codePoint));
    });
}

std::string toLower(std::string_view text)
{
    return mapCharacters(text, [](std::string& result, char32_t codePoint) { append(result, lowerOf(codePoint)); });
}

} // namespace utf8

namespace cp1252 {
namespace {

// Codes 128..159. The five codes the code page leaves undefined map to the
// C1 control characters of the same number, as Windows itself does.
constexpr std::array<char32_t, 32> upperControlRange = {
    0x20AC,
    0x0081,
    0x201A,
    0x0192,
    0x201E,
    0x2026,
    0x2020,
    0x2021,
    0x02C6,
    0x2030,
    0x0160,
    0x2039,
    0x0152,
    0x008D,
    0x017D,
    0x008F,
    0x0090,
    0x2018,
    0x2019,
    0x201C,
    0x201D,
    0x2022,
    0x2013,
    0x2014,
    0x02DC,
    0x2122,
    0x0161,
    0x203A,
    0x0153,
    0x009D,
    0x017E,
    0x0178,
};

} // namespace

char32_t toCodePoint(unsigned char code)
{
    // Only this range differs from Unicode: 0x80 is the euro sign, 0x20AC, while 0xE9 is é in
    // both.
    if (code >= 0x80 && code < 0xA0)
        return upperControlRange[code - 0x80];
    return code;
}

std::optional<unsigned char> fromCodePoint(char32_t codePoint)
{
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF))
        return static_cast<unsigned char>(codePoint);
    // A code point from 0x80 to 0x9F also reaches this search: 0x81 is found under its own number,
    // but 0x80 is not in the table and gives no code.
    for (size_t index = 0; index < upperControlRange.size(); ++index) {
        if (upperControlRange[index] == codePoint)
            return static_cast<unsigned char>(0x80 + index);
    }
    return std::nullopt;
}

std::string fromUtf8(std::string_view text, char replacement)
{
    std::string result;
    result.reserve(text.size());
    for (size_t position = 0; position < text.size();) {
        const utf8::Character character = utf8::decode(text, position);
        if (character.malformed) {
            result += text[position];
        } else {
            const auto code = fromCodePoint(character.codePoint);
            // Either way one character yields one byte, so the result is as many bytes long as the
            // text has characters.
            result += code ? static_cast<char>(*code) : replacement;
        }
        position += character.length;
    }
    return result;
}

std::string toUtf8(std::string_view bytes)
{
    std::string result;
    // An estimate for mostly ASCII text; a byte from 0x80 up takes two or three bytes, and the
    // string grows when needed.
    result.reserve(bytes.size() + bytes.size() / 4);
    for (const char byte : bytes)
        utf8::append(result, toCodePoint(static_cast<unsigned char>(byte)));
    return result;
}

} // namespace cp1252

// The lines are views into the text, so its characters must outlive them.
std::vector<std::string_view> splitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    size_t start = 0;
    for (size_t position = 0; position < text.size(); ++position) {
        const char character = text[position];
        if (character != '\r' && character != '\n')
            continue;
        lines.push_back(text.substr(start, position - start));
        // Steps over the LF of a CR LF, which would otherwise add an empty line. Two breaks in a
        // row still give one: "a\r\n\r\nb" splits into "a", "" and "b".
        if (character == '\r' && position + 1 < text.size() && text[position + 1] == '\n')
            ++position;
        start = position + 1;
    }
    // After a final break start equals the size, so nothing is added; an empty text gives no
    // lines.
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}
