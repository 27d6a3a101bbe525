#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Character-level helpers for the program's UTF-8 texts and for Windows-1252,
// the code page of the settings files and of the files the PDV reads. They
// throw only on allocation failure; the framework routines built on them do
// the reporting.

namespace utf8 {

// One character of a UTF-8 text. A byte that does not start a well-formed
// sequence is a malformed character of its own, one byte long.
struct Character {
    char32_t codePoint;
    size_t length;
    bool malformed;
};

Character decode(std::string_view text, size_t position);
size_t characterCount(std::string_view text);
// Byte offset of the character with the given 0-based index; the text's size
// when the index lies at or past the end.
size_t byteOffset(std::string_view text, size_t characterIndex);
bool isValid(std::string_view text);
void append(std::string& text, char32_t codePoint);

// Case mapping of the Latin letters the program's texts hold: ASCII,
// Latin-1 and Latin Extended-A (all of Windows-1252's letters among them),
// the same on every system, without language-specific rules. Each letter
// maps to one letter but ß, whose upper case is "SS" as a text in capitals
// writes it (the code page has no capital ß). µ and ƒ, whose capitals lie
// outside these blocks, letters of other scripts and malformed bytes pass
// through unchanged.
std::string toUpper(std::string_view text);
std::string toLower(std::string_view text);

} // namespace utf8

namespace cp1252 {

std::optional<unsigned char> fromCodePoint(char32_t codePoint);
char32_t toCodePoint(unsigned char code);

// UTF-8 to Windows-1252. Characters the code page lacks become the
// replacement; malformed bytes are taken to be Windows-1252 already and kept.
std::string fromUtf8(std::string_view text, char replacement = '?');
std::string toUtf8(std::string_view bytes);

} // namespace cp1252

// The lines of a text split at CR LF, LF or CR; a final line break ends the
// last line rather than starting an empty one.
std::vector<std::string_view> splitLines(std::string_view text);

// The lines joined again, each followed by CR LF (the program's line break,
// also the form of a combo box's items, one per line).
template <typename Lines> std::string joinLines(const Lines& lines)
{
    std::string text;
    for (const auto& line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}
