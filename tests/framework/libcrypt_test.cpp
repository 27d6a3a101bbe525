/*
 * Checks the password cipher from the stored code text down to its chained byte step. cry_encrypt
 * and cry_decrypt work on code text, in which pairs of characters from cipherTable stand for hex
 * digits, while cry_crypt yields the hex itself, so the key arithmetic can be checked there. The
 * failure tests need a TestInstallation for the log and a ShownErrors to collect the messages.
 */
#include "framework/cipherSettings.h"
#include "framework/libcrypt.h"
#include "support/testInstallation.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Reads the byte at a zero-based index: index 1 is hex digits 2 and 3. It throws if the text is
// too short, so callers check the length first.
int hexByte(const std::string& hex, size_t index)
{
    return std::stoi(hex.substr(2 * index, 2), nullptr, 16);
}

TEST(TextCipher, GoldenCodeTextStillDecrypts)
{
    // Written once with the build's default key and table. If this fails, the
    // key or the table changed, and every stored e-mail password with them.
    EXPECT_EQ(cry_decrypt("CkGdYX60DZYXGdiFS9QAGdYXQAKeiFQAWgKe6CDZ60GdYX6C6CKeS9S9DZWg60DZ6CCk6CS9QAuR60FL60FL"),
        "Senha@Loja çã 2026");
}

TEST(TextCipher, RoundTripsAnyText)
{
    const std::string texts[] = { "s", "senha", "Açúcar €uro", "ção", std::string(30, 'k'), "a\x7F~ " };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        const std::string code = cry_encrypt(text);
        // The random starting byte adds one byte to the text, and a byte takes two hex digits of
        // two characters each: "senha" gives 4 + 4 * 5 = 24.
        EXPECT_EQ(code.size(), 4 + 4 * text.size());
        EXPECT_EQ(cry_decrypt(code), text);
    }
    EXPECT_EQ(cry_encrypt(""), "");
    EXPECT_EQ(cry_decrypt(""), "");
}

TEST(TextCipher, EncryptionsOfOneTextDiffer)
{
    std::set<std::string> codes;
    // A single pair of encryptions could draw the same starting byte by chance; eight make a false
    // failure very unlikely.
    for (int attempt = 0; attempt < 8; ++attempt)
        codes.insert(cry_encrypt("mesma senha"));
    EXPECT_GT(codes.size(), 1u) << "each encryption starts from a fresh random value";
}

TEST(TextCipher, KeyIsUsedCyclically)
{
    const std::string text(30, 'p');
    const std::string hex = cry_crypt("c", text, cipherKey);
    ASSERT_EQ(hex.size(), 2 + 2 * text.size());
    // Byte 28 of the text pairs with key byte 1 again.
    const int previous = hexByte(hex, 27);
    // The previous cipher byte is added to the text byte before the key is applied: with 'p' = 112
    // and a previous byte of 200, 312 % 255 = 57 is what gets XORed with the key byte.
    const int expected
        = ((static_cast<unsigned char>('p') + previous) % 255) ^ static_cast<unsigned char>(cipherKey[0]);
    EXPECT_EQ(hexByte(hex, 28), expected);
    EXPECT_EQ(cry_crypt("d", hex, cipherKey), text);
}

TEST(TextCipher, HandTypedCodeTextIsReportedNotCrashed)
{
    TestInstallation installation;
    ShownErrors shown;
    for (const char* typed : { "minhasenha", "abcd", "x" }) {
        SCOPED_TRACE(typed);
        cry_decrypt(typed);
    }
    EXPECT_EQ(shown.texts.size(), 3u);
    for (const std::string& text : shown.texts)
        EXPECT_EQ(text.rfind("Erro em \"cry_decrypt\": ", 0), 0u);
    EXPECT_TRUE(installation.exists("Logs/log_libcrypt.txt"));
}

TEST(TextCipher, AWrongPairIsNamedAsItStandsInTheCodeText)
{
    TestInstallation installation;
    ShownErrors shown;
    const std::string code = cry_encrypt("segredo");
    // The blank that ends each expected text keeps position 5 from matching 50 or more. Offset 4
    // is reported as 5 because positions count from 1. The table holds two characters per
    // character code, so the entry for 'Z' (90) starts at 180.
    struct Case {
        std::string typed;
        std::string named;
    };
    const Case cases[] = {
        // A pair of no table entry, and one of an entry that is no digit.
        { code.substr(0, 4) + "\x01\x01" + code.substr(6), "\"\x01\x01\", na posição 5 " },
        { code.substr(0, 8) + std::string(cipherTable).substr(2 * 'Z', 2) + code.substr(10),
            "\"" + std::string(cipherTable).substr(2 * 'Z', 2) + "\", na posição 9 " },
    };
    for (const Case& wrong : cases) {
        SCOPED_TRACE(wrong.named);
        // Cleared so that the count of one below belongs to this case alone.
        shown.texts.clear();
        cry_decrypt(wrong.typed);
        ASSERT_EQ(shown.texts.size(), 1u);
        EXPECT_NE(shown.texts[0].find(wrong.named), std::string::npos) << shown.texts[0];
    }
}

} // namespace
