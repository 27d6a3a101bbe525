/*
 * Turns the raw bytes of a request into named fields, and named fields back into bytes.
 * readRequest splits the bytes into lines and gives each one to readLoosely for its field and to
 * lineFault for its layout, so a request that breaks the layout still yields the fields that could
 * be made out. Writing goes from bytes() through lines(), which converts each value with
 * plainAscii or inWindows1252; both walk the UTF-8 text with nextCodePoint. Fields are written in
 * the order they were added, so whoever fills a message must set them in the protocol's order.
 */
#include "managerMessage.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace standin {
namespace {

constexpr char32_t notUtf8 = 0xFFFD;

// The code point at the start of the text and how many bytes it takes; a
// byte that starts no valid sequence is one unreadable character.
std::pair<char32_t, size_t> nextCodePoint(std::string_view text)
{
    // Read as unsigned, since a signed char of 0x80 or more would be negative and pass for ASCII
    // just below. The text must not be empty: byte 0 is read without a check.
    const auto byte = [&](size_t at) { return static_cast<unsigned char>(text[at]); };
    const unsigned char first = byte(0);
    if (first < 0x80)
        return { first, 1 };
    size_t length = 0;
    char32_t point = 0;
    // The high bits of the first byte give the length and the low bits begin the code point: 0xC3
    // is 110 00011, so two bytes, starting from 0x03.
    if ((first & 0xE0) == 0xC0) {
        length = 2;
        point = first & 0x1F;
    } else if ((first & 0xF0) == 0xE0) {
        length = 3;
        point = first & 0x0F;
    } else if ((first & 0xF8) == 0xF0) {
        length = 4;
        point = first & 0x07;
    } else {
        return { notUtf8, 1 };
    }
    if (text.size() < length)
        return { notUtf8, 1 };
    // Each further byte adds six bits: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9, "é". A broken
    // sequence gives up only its first byte, so the character after it is still read.
    for (size_t at = 1; at < length; ++at) {
        if ((byte(at) & 0xC0) != 0x80)
            return { notUtf8, 1 };
        point = (point << 6) | (byte(at) & 0x3F);
    }
    // Indexed by length, the least code point that needs that many bytes. C0 AF would decode to
    // 0x2F, which fits in one byte, and is refused as overlong.
    constexpr std::array<char32_t, 5> smallest { 0, 0, 0x80, 0x800, 0x10000 };
    if (point < smallest[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
        return { notUtf8, 1 };
    return { point, length };
}

// The letters of Latin-1 (U+00C0 to U+00FF) without their accents.
constexpr std::array<const char*, 64> plainLetters { "A", "A", "A", "A", "A", "A", "AE", "C", "E", "E", "E", "E", "I",
    "I", "I", "I", "D", "N", "O", "O", "O", "O", "O", "x", "O", "U", "U", "U", "U", "Y", "TH", "ss", "a", "a", "a", "a",
    "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i", "d", "n", "o", "o", "o", "o", "o", "/", "o", "u", "u",
    "u", "u", "y", "th", "y" };

bool isPrintable(char character)
{
    return character >= 0x20 && character <= 0x7E;
}

// True for an empty text, so callers check the length themselves.
bool isDigits(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char character) { return character >= '0' && character <= '9'; });
}

std::string lineNumber(size_t index)
{
    return "a linha " + std::to_string(index + 1);
}

// The field of a line however it is spaced, for the register of a request
// that breaks the layout.
void readLoosely(std::string_view line, Message& message)
{
    // Only the first sign separates name from value: "030-000=a=b" gives the value "a=b".
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos)
        return;
    const auto trimmed = [](std::string_view text) {
        while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
            text.remove_prefix(1);
        while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
            text.remove_suffix(1);
        return text;
    };
    const std::string_view name = trimmed(line.substr(0, equals));
    // The closing line ends the message; it is no field of it.
    if (isFieldName(name) && name != "999-999")
        message.set(name, std::string(trimmed(line.substr(equals + 1))));
}

// What is wrong with one line of a request ("NNN-NNN = value" and its CR LF),
// or an empty text.
std::string lineFault(std::string_view line, size_t index, bool ended)
{
    // The split took away the LF alone, so a well-ended line still has its CR here.
    if (!ended || line.empty() || line.back() != '\r')
        return lineNumber(index) + " não termina em CR LF";
    line.remove_suffix(1);
    // Seven characters of name and three of separator make the 10, so "003-000 = " with an empty
    // value is valid. The length goes first because the later substr calls count on it.
    if (line.size() < 10 || !isFieldName(line.substr(0, 7)) || line.substr(7, 3) != " = ")
        return lineNumber(index) + " não é um campo \"NNN-NNN = valor\"";
    if (!std::all_of(line.begin() + 10, line.end(), isPrintable))
        return lineNumber(index) + " tem caracteres fora do ASCII imprimível";
    return {};
}

} // namespace

bool isFieldName(std::string_view name)
{
    return name.size() == 7 && name[3] == '-' && isDigits(name.substr(0, 3)) && isDigits(name.substr(4));
}

Message::Message(std::string operation, std::string identification)
{
    set("000-000", std::move(operation));
    set("001-000", std::move(identification));
}

void Message::set(std::string_view name, std::string value)
{
    // Replacing in place keeps the field's position and keeps each name unique in the list. The
    // Windows-1252 mark belongs to the old value and goes with it.
    for (Field& field : fields_) {
        if (field.name == name) {
            field.value = std::move(value);
            field.inWindows1252 = false;
            return;
        }
    }
    fields_.push_back({ std::string(name), std::move(value), false });
}

// The mark comes after set(), which clears it.
void Message::setInWindows1252(std::string_view name, std::string value)
{
    set(name, std::move(value));
    for (Field& field : fields_) {
        if (field.name == name)
            field.inWindows1252 = true;
    }
}

void Message::remove(std::string_view name)
{
    std::erase_if(fields_, [&](const Field& field) { return field.name == name; });
}

// Tells a missing field (nullopt) from one that is present but empty, which value() cannot.
std::optional<std::string> Message::get(std::string_view name) const
{
    for (const Field& field : fields_) {
        if (field.name == name)
            return field.value;
    }
    return std::nullopt;
}

std::string Message::value(std::string_view name) const
{
    return get(name).value_or(std::string());
}

std::vector<std::string> Message::lines() const
{
    std::vector<std::string> written;
    for (const Field& field : fields_)
        written.push_back(
            field.name + " = " + (field.inWindows1252 ? inWindows1252(field.value) : plainAscii(field.value)) + "\r\n");
    if (closed_)
        written.emplace_back(closingLine);
    return written;
}

std::string Message::bytes() const
{
    std::string text;
    for (const std::string& line : lines())
        text += line;
    return text;
}

ReadRequest readRequest(std::string_view bytes)
{
    ReadRequest read;
    std::vector<std::string_view> lines;
    bool lastEnded = true;
    // Without an LF, find gives npos and substr takes all that is left, so only the last line can
    // be unended.
    while (!bytes.empty()) {
        const size_t end = bytes.find('\n');
        lastEnded = end != std::string_view::npos;
        lines.push_back(bytes.substr(0, end));
        bytes.remove_prefix(lastEnded ? end + 1 : bytes.size());
    }
    // The first fault found is the one kept, so a bad line is reported ahead of the faults of the
    // request as a whole.
    const auto fault = [&](std::string text) {
        if (read.fault.empty())
            read.fault = std::move(text);
    };
    // lines.size() stands for "not found yet".
    size_t closing = lines.size();
    for (size_t index = 0; index < lines.size(); ++index) {
        readLoosely(lines[index], read.message);
        if (closing == lines.size() && lines[index] == closingLine.substr(0, closingLine.size() - 1))
            closing = index;
        fault(lineFault(lines[index], index, index + 1 < lines.size() || lastEnded));
    }
    if (lines.empty())
        fault("a requisição está vazia");
    else if (!lines.front().starts_with("000-000 = "))
        fault("a primeira linha não é a operação, 000-000");
    else if (lines.size() < 2 || !lines[1].starts_with("001-000 = "))
        fault("a segunda linha não é a identificação, 001-000");
    // Taken from the loosely read fields; a missing one reads as empty and fails here. Leading
    // zeros count towards the 10 digits.
    const std::string identification = read.message.identification();
    if (identification.empty() || identification.size() > 10 || !isDigits(identification))
        fault("a identificação não é um número de até 10 algarismos");
    if (closing == lines.size())
        fault("falta a última linha, \"999-999 = 0\"");
    else if (closing + 1 != lines.size())
        fault("há linhas depois de \"999-999 = 0\"");
    return read;
}

std::string plainAscii(std::string_view text)
{
    std::string plain;
    while (!text.empty()) {
        // A character may become two letters ("ß" gives "ss"), and a CR or LF becomes a blank, so
        // a value cannot break its line in two.
        const auto [point, length] = nextCodePoint(text);
        text.remove_prefix(length);
        if (point >= 0x20 && point <= 0x7E)
            plain += static_cast<char>(point);
        else if (point >= 0xC0 && point <= 0xFF)
            plain += plainLetters[point - 0xC0];
        else if (point == 0xAA)
            plain += 'a';
        else if (point == 0xBA)
            plain += 'o';
        else
            plain += ' ';
    }
    return plain;
}

std::string inWindows1252(std::string_view text)
{
    std::string encoded;
    while (!text.empty()) {
        // Each code point gives exactly one byte: "é", C3 A9 in UTF-8, becomes E9.
        const auto [point, length] = nextCodePoint(text);
        text.remove_prefix(length);
        // Below 0x80 and from 0xA0 on, Windows-1252 is Latin-1.
        encoded += point < 0x80 || (point >= 0xA0 && point <= 0xFF) ? static_cast<char>(point) : '?';
    }
    return encoded;
}

} // namespace standin
