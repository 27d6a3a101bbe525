#include "framework/libString.h"

#include "framework/liblog.h"
#include "framework/textCodec.h"

#include <array>
#include <climits>

namespace {

constexpr std::string_view unit = "libString";

// A character range of a text as byte offsets; start past the end or a count
// of zero give an empty range.
struct ByteRange {
    size_t offset;
    size_t length;
};

// With "São", start 2 and count 1, begin is byte 1 and end is byte 3, because the second character
// takes two bytes. A count running past the end stops at the end of the text.
ByteRange characterRange(const std::string& text, int start, int count)
{
    // An empty range is placed at the end of the text, an offset that both erase and substr
    // accept, so callers need no check of their own.
    if (start < 1 || count <= 0)
        return { text.size(), 0 };
    const size_t begin = utf8::byteOffset(text, static_cast<size_t>(start) - 1);
    if (begin >= text.size())
        return { text.size(), 0 };
    const size_t end = begin + utf8::byteOffset(std::string_view(text).substr(begin), static_cast<size_t>(count));
    return { begin, end - begin };
}

// The word with its first character upper-cased.
std::string capitalised(std::string_view word)
{
    // decode needs at least one byte to read; an empty word reaches this point when str_proper
    // gets a blank text.
    if (word.empty())
        return {};
    // The first character may take several bytes, as in "água", so its length is asked for instead
    // of assuming one byte.
    const size_t firstLength = utf8::decode(word, 0).length;
    return utf8::toUpper(word.substr(0, firstLength)) + std::string(word.substr(firstLength));
}

std::string repeated(const std::string& fill, size_t times)
{
    std::string result;
    result.reserve(fill.size() * times);
    for (size_t index = 0; index < times; ++index)
        result += fill;
    return result;
}

// Indexed by the code minus 192, so order and length matter: code 231 reads entry 39, a 'c'. An
// entry left out would shift those after it.
constexpr std::array<char, 64> accentTable = {
    'A', 'A', 'A', 'A', 'A', 'A', 'A', 'C', 'E', 'E', 'E', 'E', 'I', 'I', 'I', 'I', // 192..207
    'D', 'N', 'O', 'O', 'O', 'O', 'O', 'x', '0', 'U', 'U', 'U', 'U', 'Y', 'b', 'B', // 208..223
    'a', 'a', 'a', 'a', 'a', 'a', 'a', 'c', 'e', 'e', 'e', 'e', 'i', 'i', 'i', 'i', // 224..239
    'o', 'n', 'o', 'o', 'o', 'o', 'o', '/', '0', 'u', 'u', 'u', 'u', 'y', 'b', 'y', // 240..255
};

} // namespace

// Codes below 192 come back unchanged, including those from 128 to 191, which are not ASCII;
// str_removeacento filters these out itself.
char str_unaccent(unsigned char code)
{
    return code >= 192 ? accentTable[code - 192] : static_cast<char>(code);
}

std::string str_upper(const std::string& text)
{
    return log_guarded(unit, "str_upper", [&] { return utf8::toUpper(text); });
}

// Changes the text in place; a start below 1 or past the end, or a count of zero or less, leaves
// it as it was.
void str_delete(std::string& text, int start, int count)
{
    log_guarded(unit, "str_delete", [&] {
        const ByteRange range = characterRange(text, start, count);
        text.erase(range.offset, range.length);
    });
}

int str_pos(const std::string& needle, const std::string& text)
{
    return log_guarded(unit, "str_pos", [&] {
        // std::string::find would report an empty needle at the very start; here it counts as not
        // found.
        if (needle.empty())
            return 0;
        for (size_t found = text.find(needle); found != std::string::npos; found = text.find(needle, found + 1)) {
            // Only a match that starts on a character counts; a malformed
            // needle could otherwise match inside a character.
            const size_t before = utf8::characterCount(std::string_view(text).substr(0, found));
            // Counting the characters before the match and converting back to bytes returns the
            // same offset only on a character boundary. In "São", "o" is found at byte 3 with two
            // characters before it, so the result is 3.
            if (utf8::byteOffset(text, before) == found)
                return before >= INT_MAX ? 0 : static_cast<int>(before) + 1;
        }
        return 0;
    });
}

std::string str_copy(const std::string& text, int start, int count)
{
    return log_guarded(unit, "str_copyright", [&] {
        const ByteRange range = characterRange(text, start, count);
        return text.substr(range.offset, range.length);
    });
}

int str_length(const std::string& text)
{
    return log_guarded(unit, "str_copyright", [&] {
        const size_t count = utf8::characterCount(text);
        // The count is held at INT_MAX instead of wrapping to a negative number.
        return count > INT_MAX ? INT_MAX : static_cast<int>(count);
    });
}

// The text is lower-cased and trimmed first, then split at spaces: "MARIA DO CARMO" becomes "Maria
// do Carmo".
std::string str_proper(const std::string& text)
{
    return log_guarded(unit, "str_proper", [&] {
        const std::string lower = trimmedText(utf8::toLower(text));
        std::string result;
        size_t start = 0;
        for (size_t space = lower.find(' '); space != std::string::npos; space = lower.find(' ', start)) {
            // The word includes the space after it, so the limit of 3 below means two letters: "do
            // " stays lower-case while "ana " becomes "Ana ". A repeated space forms a word of its
            // own and is kept.
            const std::string_view word = std::string_view(lower).substr(start, space + 1 - start);
            // Short words keep their case: "do", "de", "e".
            result += utf8::characterCount(word) <= 3 ? std::string(word) : capitalised(word);
            start = space + 1;
        }
        // The last word has no space after it and is capitalised whatever its length.
        result += capitalised(std::string_view(lower).substr(start));
        return result;
    });
}

// Pads or cuts the text to width characters. Centring "abc" in 10 with "*" leaves 7 missing at 2
// per round, so 4 rounds: "****abc****" has 11 characters and is cut to "****abc***".
std::string str_alinha(const std::string& text, int width, int alignment, const std::string& fill)
{
    return log_guarded(unit, "str_alinha", [&] {
        if (width <= 0)
            return std::string();
        const auto target = static_cast<size_t>(width);
        // The cut comes first, so the count below never exceeds the target and the subtraction for
        // missing cannot wrap.
        std::string result = text.substr(0, utf8::byteOffset(text, target));
        const size_t length = utf8::characterCount(result);
        const size_t fillLength = utf8::characterCount(fill);
        const bool knownAlignment = alignment == taLeftJustify || alignment == taRightJustify || alignment == taCenter;
        // Without a fill or a known alignment the padding could never end:
        // the text is returned cut to width.
        if (length >= target || fillLength == 0 || !knownAlignment)
            return result;

        // The fill is added whole, once per side per round, until the text is
        // wide enough; then the result is cut at width characters.
        const size_t missing = target - length;
        const size_t perRound = alignment == taCenter ? 2 * fillLength : fillLength;
        // Adding perRound - 1 before dividing rounds the number of rounds up, so the padded text
        // is never shorter than width.
        const std::string padding = repeated(fill, (missing + perRound - 1) / perRound);
        if (alignment == taLeftJustify)
            result += padding;
        else if (alignment == taRightJustify)
            result = padding + result;
        else
            result = padding + result + padding;
        return result.substr(0, utf8::byteOffset(result, target));
    });
}

// Gives one ASCII byte for each character read, so a two-byte "ã" shrinks to "a" and later columns
// keep their place. A character without a Windows-1252 code becomes a space.
std::string str_removeacento(const std::string& text)
{
    return log_guarded(unit, "str_removeacento", [&] {
        std::string result;
        result.reserve(text.size());
        for (size_t position = 0; position < text.size();) {
            const utf8::Character character = utf8::decode(text, position);
            position += character.length;
            // A malformed byte is most likely a Windows-1252 letter already.
            const std::optional<unsigned char> code = character.malformed
                ? std::optional<unsigned char>(static_cast<unsigned char>(character.codePoint))
                : cp1252::fromCodePoint(character.codePoint);
            const char plain = code ? str_unaccent(*code) : ' ';
            // Backspace, line feed and carriage return pass through; other control characters,
            // tabs among them, and codes above 126 turn into spaces.
            const bool kept = plain == '\b' || plain == '\n' || plain == '\r' || (plain >= 32 && plain <= 126);
            result += kept ? plain : ' ';
        }
        return result;
    });
}

std::string str_cp1252(const std::string& text)
{
    return log_guarded(unit, "str_cp1252", [&] { return cp1252::fromUtf8(text); });
}

// Goes from Windows-1252 to UTF-8, the opposite direction of str_cp1252.
std::string str_utf8_unicode(const std::string& text)
{
    return log_guarded(unit, "str_utf8_unicode", [&] { return cp1252::toUtf8(text); });
}

bool sameAsciiName(std::string_view left, std::string_view right)
{
    const auto lower = [](char character) {
        return character >= 'A' && character <= 'Z' ? static_cast<char>(character - 'A' + 'a') : character;
    };
    if (left.size() != right.size())
        return false;
    for (size_t index = 0; index < left.size(); ++index) {
        if (lower(left[index]) != lower(right[index]))
            return false;
    }
    return true;
}

std::string trimmedText(std::string_view text)
{
    const auto blank = [](char character) { return static_cast<unsigned char>(character) <= ' '; };
    size_t first = 0;
    size_t last = text.size();
    while (first < last && blank(text[first]))
        ++first;
    while (last > first && blank(text[last - 1]))
        --last;
    return std::string(text.substr(first, last - first));
}

bool isBlankText(std::string_view text)
{
    for (const char character : text) {
        if (static_cast<unsigned char>(character) > ' ')
            return false;
    }
    return true;
}
