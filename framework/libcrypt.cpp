#include "framework/libcrypt.h"

#include "framework/cipherSettings.h"
#include "framework/libString.h"
#include "framework/liblog.h"
#include "framework/textCodec.h"
#include "platform/eventPump.h"

#include <array>
#include <optional>
#include <random>
#include <stdexcept>
#include <string_view>

namespace {

constexpr std::string_view unit = "libcrypt";
constexpr size_t tableEntries = 256;

consteval bool cipherSettingsAreSound()
{
    constexpr std::string_view key = cipherKey;
    constexpr std::string_view table = cipherTable;
    if (key.size() != 27 || table.size() != 2 * tableEntries)
        return false;
    for (const std::string_view text : { key, table }) {
        for (const char character : text) {
            if (character < '!' || character > '~')
                return false;
        }
    }
    // The loop above keeps characters below 128, so a pair always fits this array: "AB" lands at
    // 65 * 128 + 66 = 8386. A repeated pair would make tableCode return the wrong code.
    std::array<bool, 128 * 128> seen {};
    for (size_t entry = 0; entry < tableEntries; ++entry) {
        bool& pairSeen = seen[static_cast<size_t>(table[2 * entry]) * 128 + static_cast<size_t>(table[2 * entry + 1])];
        if (pairSeen)
            return false;
        pairSeen = true;
    }
    return true;
}
static_assert(cipherSettingsAreSound(),
    "the cipher key must be 27 printable characters and the table 256 distinct printable pairs");

constexpr std::string_view tableEntry(unsigned char code)
{
    return std::string_view(cipherTable).substr(2 * code, 2);
}

unsigned char tableCode(std::string_view pair)
{
    for (size_t code = 0; code < tableEntries; ++code) {
        if (tableEntry(static_cast<unsigned char>(code)) == pair)
            return static_cast<unsigned char>(code);
    }
    // An unknown pair becomes 255, which cry_decrypt appends as two bytes that are no hexadecimal
    // digits, so the keyed step raises.
    return 255;
}

unsigned char randomStart()
{
    static std::random_device source;
    return static_cast<unsigned char>(std::uniform_int_distribution<int>(0, 255)(source));
}

int hexDigit(char character)
{
    if (character >= '0' && character <= '9')
        return character - '0';
    if (character >= 'A' && character <= 'F')
        return character - 'A' + 10;
    if (character >= 'a' && character <= 'f')
        return character - 'a' + 10;
    return -1;
}

unsigned char hexValue(std::string_view digits)
{
    int value = 0;
    for (const char character : digits) {
        const int digit = hexDigit(character);
        if (digit < 0)
            throw std::runtime_error("\"" + std::string(digits) + "\" não é um número hexadecimal válido");
        value = value * 16 + digit;
    }
    if (digits.empty())
        throw std::runtime_error("Texto cifrado incompleto");
    return static_cast<unsigned char>(value);
}

void appendHex(std::string& output, unsigned char value)
{
    constexpr std::string_view digits = "0123456789ABCDEF";
    output += digits[value >> 4];
    output += digits[value & 0x0F];
}

std::string encrypt(const std::string& text, std::string_view key)
{
    unsigned char previous = randomStart();
    std::string output;
    appendHex(output, previous);
    size_t keyPosition = 0;
    for (const char byte : text) {
        // With previous 16 and byte 97 the sum is 113 (0x71); a key character 'K' (0x4B) turns it
        // into 0x3A, which is written and becomes the next previous.
        auto value = static_cast<unsigned char>((static_cast<unsigned char>(byte) + previous) % 255);
        keyPosition = keyPosition % key.size() + 1;
        value = static_cast<unsigned char>(value ^ static_cast<unsigned char>(key[keyPosition - 1]));
        appendHex(output, value);
        previous = value;
        platform::processPendingMessages();
    }
    return output;
}

std::string decrypt(std::string_view hex, std::string_view key)
{
    unsigned char previous = hexValue(hex.substr(0, 2));
    std::string output;
    size_t position = 2;
    size_t keyPosition = 0;
    // The body runs at least once, so a text that holds only the starting value reaches hexValue
    // with no digits and raises instead of giving an empty result.
    do {
        const unsigned char value = hexValue(hex.substr(std::min(position, hex.size()), 2));
        keyPosition = keyPosition % key.size() + 1;
        const auto mixed = static_cast<unsigned char>(value ^ static_cast<unsigned char>(key[keyPosition - 1]));
        // Undoes the sum modulo 255: 200 + 100 was reduced to 45, and since 45 <= 100 this gives
        // 45 + 255 - 100 = 200.
        output += static_cast<char>(mixed <= previous ? mixed + 255 - previous : mixed - previous);
        previous = value;
        position += 2;
    } while (position + 1 < hex.size());
    return output;
}

} // namespace

std::string cry_crypt(const std::string& direction, const std::string& text, const std::string& key)
{
    // An empty key would make the modulo by key.size() divide by zero.
    if (key.empty())
        throw std::invalid_argument("Chave de cifra vazia");
    const std::string upper = str_upper(direction);
    if (upper == "C")
        return text.empty() ? std::string() : encrypt(text, key);
    if (upper == "D")
        return decrypt(text, key);
    return {};
}

std::string cry_encrypt(const std::string& text)
{
    return log_guarded(unit, "cry_encrypt", [&] {
        std::string codeText;
        // Three bytes make eight hexadecimal digits, start value included, and so sixteen
        // characters.
        for (const char hex : cry_crypt("C", text, cipherKey))
            codeText += tableEntry(static_cast<unsigned char>(hex));
        return codeText;
    });
}

std::string cry_decrypt(const std::string& codeText)
{
    // On a failure the caller gets what was decoded so far.
    std::string result;
    if (codeText.empty())
        return result;
    log_guarded(unit, "cry_decrypt", [&] {
        // A pair that stands for no hexadecimal digit is named as it is in
        // the code text: the character it decodes to (the table's last one,
        // for a pair of no entry) would mean nothing to whoever typed it.
        std::optional<size_t> wrongPair;
        for (size_t position = 0; position + 1 < codeText.size(); position += 2) {
            const unsigned char code = tableCode(std::string_view(codeText).substr(position, 2));
            if (!wrongPair && hexDigit(static_cast<char>(code)) < 0)
                wrongPair = position;
            utf8::append(result, code);
        }
        if (wrongPair)
            throw std::runtime_error("\"" + codeText.substr(*wrongPair, 2) + "\", na posição "
                + std::to_string(*wrongPair + 1) + " do texto cifrado, não é um código da tabela de cifra");
        result = cry_crypt("D", result, cipherKey);
    });
    return result;
}
