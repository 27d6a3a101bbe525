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

std::string trimmed(std::string_view text)
{
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    const size_t last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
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

// Encoded words of at most 45 bytes of text each, cut between characters,
// so that each stays well within a header line.
std::string encodedWords(std::string_view text)
{
    std::string out;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = std::min(text.size(), start + 45);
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

} // namespace

std::string withoutControls(std::string_view text)
{
    std::string out(text);
    for (char& character : out) {
        if (isControl(static_cast<unsigned char>(character)))
            character = ' ';
    }
    return trimmed(out);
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
    return printableAscii(clean) ? clean : encodedWords(clean);
}

std::string mailbox(std::string_view name, std::string_view address)
{
    const std::string clean = withoutControls(name);
    if (clean.empty())
        return "<" + std::string(address) + ">";
    if (!printableAscii(clean))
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
        "From: " + mailbox(message.fromName, from),
        "To: <" + to + ">",
        "Subject: " + headerText(message.subject),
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
