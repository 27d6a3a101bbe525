/*
 * Turns TEF Dial messages into bytes and back. Both directions meet in the ordered list of name
 * and value pairs: parseMessage fills it through set, and bytes walks it in the order in which the
 * fields were first set. Each path does its own cleaning: reading yields UTF-8 without control
 * characters, writing reduces values to printable ASCII, and set stores what it is given.
 */
#include "payment/tefdial/tefDialMessage.h"

#include "framework/libString.h"
#include "framework/textCodec.h"

#include <algorithm>

namespace payment::tefdial {
namespace {

bool isDigit(char character)
{
    return character >= '0' && character <= '9';
}

// "NNN-NNN"
bool isFieldName(std::string_view name)
{
    return name.size() == 7 && name[3] == '-' && std::all_of(name.begin(), name.begin() + 3, isDigit)
        && std::all_of(name.begin() + 4, name.end(), isDigit);
}

std::string readableText(std::string_view bytes)
{
    // The choice is made for the value as a whole: the bytes 4E C3 4F are not valid UTF-8, since
    // C3 needs a continuation byte after it, so they are read as Windows-1252 and give "NÃO".
    const std::string text = utf8::isValid(bytes) ? std::string(bytes) : cp1252::toUtf8(bytes);
    std::string kept;
    kept.reserve(text.size());
    for (const char character : text) {
        // Without the cast, the bytes of accented letters would be negative where char is signed,
        // and would be dropped as control characters.
        if (static_cast<unsigned char>(character) >= 0x20 && character != 0x7F)
            kept += character;
    }
    return kept;
}

} // namespace

Message::Message(std::string_view operation, std::string_view identification)
{
    set(operationField, operation);
    set(identificationField, identification);
}

void Message::set(std::string_view field, std::string_view value)
{
    // A replaced field keeps its place, so a name occurs once and, in a parsed message, the last
    // of repeated lines wins.
    for (auto& [name, stored] : fields_) {
        if (name == field) {
            stored = value;
            return;
        }
    }
    fields_.emplace_back(field, value);
}

std::optional<std::string> Message::get(std::string_view field) const
{
    for (const auto& [name, value] : fields_) {
        if (name == field)
            return value;
    }
    return std::nullopt;
}

std::string Message::value(std::string_view field) const
{
    return get(field).value_or(std::string());
}

std::string Message::bytes() const
{
    std::string text;
    for (const auto& [name, value] : fields_) {
        // Whatever value was stored for the closing field, it is written once, last, as 0.
        if (name != closingField)
            text += name + " = " + protocolText(value) + "\r\n";
    }
    text += std::string(closingField) + " = 0\r\n";
    return text;
}

std::string protocolText(std::string_view text)
{
    std::string plain = str_removeacento(std::string(text));
    for (char& character : plain) {
        // Bytes above 0x7E fail one test or the other, whether char is signed or not; each becomes
        // one blank, so the length stays.
        if (character < 0x20 || character > 0x7E)
            character = ' ';
    }
    return plain;
}

Message parseMessage(std::string_view bytes)
{
    Message message;
    while (!bytes.empty()) {
        const size_t end = bytes.find_first_of("\r\n");
        const std::string_view line = bytes.substr(0, end);
        // Only one line-end character is taken: after a CR, the LF left over makes an empty line,
        // which has no '=' and is skipped.
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            continue;
        const std::string name = trimmedText(line.substr(0, equals));
        if (!isFieldName(name))
            continue;
        const std::string trimmedValue = trimmedText(line.substr(equals + 1));
        std::string_view value = trimmedValue;
        // The size test keeps a lone quote from counting as both the opening and the closing one.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        message.set(name, readableText(value));
    }
    return message;
}

} // namespace payment::tefdial
