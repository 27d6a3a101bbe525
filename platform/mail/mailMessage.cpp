#include "platform/mail/mailMessage.h"

#include <QByteArray>
#include <QRandomGenerator>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace platform::mail {
namespace {

bool isControl(unsigned char character)
{
    return character < 0x20 || character == 0x7F;
}

bool printableAscii(std::string_view text)
{
    for (const char character : text) {
        const auto code = static_cast<unsigned char>(character);
        if (code < 0x20 || code > 0x7E)
            return false;
    }
    return true;
}

// Header lines are folded to this width where their words allow (RFC 5322
// asks for 78 characters); no word of a header is longer than a line may be,
// so no line ever passes the 998 characters a server must take.
constexpr size_t foldWidth = 78;
constexpr size_t longestPlainWord = foldWidth - 1;

bool hasLongWord(std::string_view text)
{
    size_t run = 0;
    for (const char character : text) {
        run = character == ' ' ? 0 : run + 1;
        if (run > longestPlainWord)
            return true;
    }
    return false;
}

// Texts beyond printable ASCII, and words too long for a line, travel as
// encoded words.
bool needsEncoding(std::string_view text)
{
    return !printableAscii(text) || hasLongWord(text);
}

// Encoded words of at most 42 bytes of text each (68 characters encoded),
// cut between characters, so that a header's name and its first word fit a
// line of foldWidth.
std::string encodedWords(std::string_view text)
{
    std::string out;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = std::min(text.size(), start + 42);
        while (end < text.size() && end > start + 1 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            --end;
        const QByteArray chunk(text.data() + start, static_cast<qsizetype>(end - start));
        if (!out.empty())
            out += ' ';
        out += "=?UTF-8?B?" + chunk.toBase64().toStdString() + "?=";
        start = end;
    }
    return out;
}

std::string domainOf(const std::string& address)
{
    const size_t at = address.rfind('@');
    return at == std::string::npos ? std::string("localhost") : address.substr(at + 1);
}

// The header line folded at its blanks: each continuation line starts with
// the blank it was folded at, so that a reader unfolding it (taking away
// the CR LF) gets the line back as it was. The first line keeps the
// header's name with the first word of its value, and every line holds a
// word: a line of blanks alone may not be.
std::string folded(std::string_view line)
{
    std::string out;
    const size_t value = line.find(": ");
    size_t wordsFrom = value == std::string_view::npos ? 0 : value + 2;
    while (line.size() > foldWidth) {
        const size_t word = line.find_first_not_of(' ', wordsFrom);
        if (word == std::string_view::npos)
            break;
        size_t at = line.rfind(' ', foldWidth);
        if (at == std::string_view::npos || at <= word)
            at = line.find(' ', word);
        if (at == std::string_view::npos)
            break;
        out += line.substr(0, at);
        out += "\r\n";
        line.remove_prefix(at);
        wordsFrom = 0;
    }
    out += line;
    return out;
}

} // namespace

std::string withoutControls(std::string_view text)
{
    std::string out(text);
    for (char& character : out) {
        if (isControl(static_cast<unsigned char>(character)))
            character = ' ';
    }
    // Trimmed: the controls are blanks now, so blanks are all there is to
    // trim.
    const size_t first = out.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return out.substr(first, out.find_last_not_of(' ') - first + 1);
}

std::string checkedAddress(std::string_view address, std::string_view role)
{
    const std::string typed = withoutControls(address);
    const auto refuse = [&] {
        throw std::invalid_argument("Endereço de e-mail inválido (" + std::string(role) + "): \"" + typed + "\"");
    };
    const size_t at = typed.find('@');
    if (at == std::string::npos || at == 0 || at + 1 >= typed.size() || typed.find('@', at + 1) != std::string::npos
        || typed.size() > 254)
        refuse();
    for (const char character : typed) {
        if (std::string_view(" <>()[],;:\"\\").find(character) != std::string_view::npos)
            refuse();
    }
    return typed;
}

std::string headerText(std::string_view text)
{
    const std::string clean = withoutControls(text);
    return needsEncoding(clean) ? encodedWords(clean) : clean;
}

std::string mailbox(std::string_view name, std::string_view address)
{
    const std::string clean = withoutControls(name);
    if (clean.empty())
        return "<" + std::string(address) + ">";
    if (needsEncoding(clean))
        return encodedWords(clean) + " <" + std::string(address) + ">";
    std::string quoted = "\"";
    for (const char character : clean) {
        if (character == '"' || character == '\\')
            quoted += '\\';
        quoted += character;
    }
    return quoted + "\" <" + std::string(address) + ">";
}

std::vector<std::string> messageHeaders(const Message& message, const std::string& date)
{
    const std::string from = checkedAddress(message.from, "remetente");
    const std::string to = checkedAddress(message.to, "destinatário");
    char identifier[33];
    const quint64 high = QRandomGenerator::system()->generate64();
    const quint64 low = QRandomGenerator::system()->generate64();
    std::snprintf(identifier, sizeof identifier, "%016llx%016llx", static_cast<unsigned long long>(high),
        static_cast<unsigned long long>(low));
    return {
        folded("From: " + mailbox(message.fromName, from)),
        "To: <" + to + ">",
        folded("Subject: " + headerText(message.subject)),
        "Date: " + withoutControls(date),
        "Message-ID: <" + std::string(identifier) + "@" + domainOf(from) + ">",
    };
}

std::string wireBody(std::string_view body)
{
    std::string out;
    out.reserve(body.size());
    for (size_t index = 0; index < body.size(); ++index) {
        if (body[index] == '\r') {
            out += "\r\n";
            if (index + 1 < body.size() && body[index + 1] == '\n')
                ++index;
        } else if (body[index] == '\n') {
            out += "\r\n";
        } else {
            out += body[index];
        }
    }
    return out;
}

} // namespace platform::mail
