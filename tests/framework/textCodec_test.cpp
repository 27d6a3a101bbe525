#include "framework/textCodec.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

struct CasePair {
    const char* small;
    const char* capital;
};

// Every cased letter of Windows-1252 beyond ASCII (the texts below hold
// ASCII's), and the ends of each run of Latin Extended-A, where a capital
// sits on an even code point in some runs and on an odd one in others.
constexpr CasePair casePairs[] = {
    { "š", "Š" },
    { "œ", "Œ" },
    { "ž", "Ž" },
    { "ÿ", "Ÿ" },
    { "à", "À" },
    { "á", "Á" },
    { "â", "Â" },
    { "ã", "Ã" },
    { "ä", "Ä" },
    { "å", "Å" },
    { "æ", "Æ" },
    { "ç", "Ç" },
    { "è", "È" },
    { "é", "É" },
    { "ê", "Ê" },
    { "ë", "Ë" },
    { "ì", "Ì" },
    { "í", "Í" },
    { "î", "Î" },
    { "ï", "Ï" },
    { "ð", "Ð" },
    { "ñ", "Ñ" },
    { "ò", "Ò" },
    { "ó", "Ó" },
    { "ô", "Ô" },
    { "õ", "Õ" },
    { "ö", "Ö" },
    { "ø", "Ø" },
    { "ù", "Ù" },
    { "ú", "Ú" },
    { "û", "Û" },
    { "ü", "Ü" },
    { "ý", "Ý" },
    { "þ", "Þ" },
    { "ā", "Ā" },
    { "į", "Į" },
    { "ĳ", "Ĳ" },
    { "ķ", "Ķ" },
    { "ĺ", "Ĺ" },
    { "ň", "Ň" },
    { "ŋ", "Ŋ" },
    { "ő", "Ő" },
    { "ŷ", "Ŷ" },
    { "ź", "Ź" },
};

// Letters that map one way only, or not at all.
struct OneWay {
    const char* letter;
    const char* upper;
    const char* lower;
};

constexpr OneWay oneWayLetters[] = {
    { "ß", "SS", "ß" },
    { "µ", "µ", "µ" }, // micro sign: its capital would be Greek
    { "ƒ", "ƒ", "ƒ" }, // florin sign: its capital is no Windows-1252 letter
    { "ª", "ª", "ª" },
    { "º", "º", "º" },
    { "ĸ", "ĸ", "ĸ" },
    { "ŉ", "ŉ", "ŉ" },
    { "ı", "I", "ı" },
    { "İ", "İ", "i" },
    { "ſ", "S", "ſ" },
    { "×", "×", "×" },
    { "÷", "÷", "÷" },
    { "Ω", "Ω", "Ω" }, // outside the table: unchanged
    { "ж", "ж", "ж" },
    { "Ж", "Ж", "Ж" },
    { "ẞ", "ẞ", "ẞ" },
};

} // namespace

TEST(CaseMapping, EachLetterPairMapsBothWays)
{
    for (const CasePair& pair : casePairs) {
        SCOPED_TRACE(std::string(pair.small) + " " + pair.capital);
        EXPECT_EQ(utf8::toUpper(pair.small), pair.capital);
        EXPECT_EQ(utf8::toLower(pair.capital), pair.small);
        EXPECT_EQ(utf8::toUpper(pair.capital), pair.capital);
        EXPECT_EQ(utf8::toLower(pair.small), pair.small);
    }
    for (const OneWay& entry : oneWayLetters) {
        SCOPED_TRACE(entry.letter);
        EXPECT_EQ(utf8::toUpper(entry.letter), entry.upper);
        EXPECT_EQ(utf8::toLower(entry.letter), entry.lower);
    }
}

TEST(CaseMapping, EveryOtherWindows1252CharacterIsKept)
{
    std::set<std::string> listed;
    for (const CasePair& pair : casePairs) {
        listed.insert(pair.small);
        listed.insert(pair.capital);
    }
    for (const OneWay& entry : oneWayLetters)
        listed.insert(entry.letter);
    for (int code = 0; code < 256; ++code) {
        const std::string character = cp1252::toUtf8(std::string(1, static_cast<char>(code)));
        const bool asciiLetter = (code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z');
        if (asciiLetter || listed.count(character) != 0)
            continue;
        SCOPED_TRACE(code);
        EXPECT_EQ(utf8::toUpper(character), character);
        EXPECT_EQ(utf8::toLower(character), character);
    }
}

TEST(CaseMapping, TextsMapLetterByLetter)
{
    const struct {
        const char* text;
        const char* upper;
        const char* lower;
    } cases[] = {
        { "abcdefghijklmnopqrstuvwxyz", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "abcdefghijklmnopqrstuvwxyz" },
        { "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "abcdefghijklmnopqrstuvwxyz" },
        { "Ação e Coração", "AÇÃO E CORAÇÃO", "ação e coração" },
        { "Straße", "STRASSE", "straße" },
        { "İstanbul", "İSTANBUL", "istanbul" },
        { "Œuvre, Žižek, Ÿves", "ŒUVRE, ŽIŽEK, ŸVES", "œuvre, žižek, ÿves" },
        { "1º andar, 5 µg, ƒ 10", "1º ANDAR, 5 µG, ƒ 10", "1º andar, 5 µg, ƒ 10" },
        { "Ωmega Жук", "ΩMEGA Жук", "Ωmega Жук" },
        { "a\xE9"
          "b\xC3",
            "A\xE9"
            "B\xC3",
            "a\xE9"
            "b\xC3" }, // malformed bytes, a cut sequence at the end
        { "", "", "" },
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.text);
        EXPECT_EQ(utf8::toUpper(entry.text), entry.upper);
        EXPECT_EQ(utf8::toLower(entry.text), entry.lower);
    }
}
