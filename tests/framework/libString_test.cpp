/*
 * Pins down text helpers that count in UTF-8 characters, not bytes: positions start at 1, and 0
 * stands for no match. The tests share no state; the longer ones walk a table of cases, with
 * SCOPED_TRACE naming the one that fails. Malformed bytes, empty texts and out-of-range numbers
 * appear among the inputs, so the results for them are part of the contract too.
 */
#include "framework/libString.h"
#include "support/testInstallation.h"

#include <gtest/gtest.h>

namespace {

TEST(TextUtilities, CountAndPositionByCharacters)
{
    EXPECT_EQ(str_length("função"), 6);
    // The literal is split because a hex escape swallows the hex digits that follow it: unsplit,
    // the b would become part of the escape.
    EXPECT_EQ(str_length("a\xFF"
                         "b"),
        3)
        << "a malformed byte is one character";
    EXPECT_EQ(str_length(""), 0);
    EXPECT_EQ(str_pos("ã", "não"), 2);
    // The text holds the sequence twice; the first match counts, at character 2.
    EXPECT_EQ(str_pos("ção", "ação e reação"), 2);
    // An empty search text counts as not found, rather than as a match at position 1.
    EXPECT_EQ(str_pos("", "texto"), 0);
    EXPECT_EQ(str_pos("x", "texto"), 3);
    EXPECT_EQ(str_pos("X", "texto"), 0) << "case-sensitive";
    // In UTF-8 ç is the bytes C3 A7, so a plain byte search would find A7 in its second half.
    EXPECT_EQ(str_pos("\xA7", "ç"), 0) << "no match inside a character";
}

TEST(TextUtilities, CopyAndDeleteByCharacterRange)
{
    // Copy and delete must agree on the range: what one returns is what the other removes. A count
    // past the end stops at the end, while a start of 0, a start past the end or a count below 1
    // selects nothing.
    const struct {
        const char* text;
        int start;
        int count;
        const char* copied;
        const char* afterDelete;
    } cases[] = {
        { "ação", 2, 2, "çã", "ao" },
        { "ação", 1, 10, "ação", "" },
        { "ação", 4, 1, "o", "açã" },
        { "ação", 5, 1, "", "ação" },
        { "ação", 0, 2, "", "ação" },
        { "ação", 2, 0, "", "ação" },
        { "ação", 2, -1, "", "ação" },
        { "", 1, 1, "", "" },
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(std::string(entry.text) + " " + std::to_string(entry.start) + "," + std::to_string(entry.count));
        EXPECT_EQ(str_copy(entry.text, entry.start, entry.count), entry.copied);
        // str_delete changes its argument in place, so it works on a copy of the table's text.
        std::string text = entry.text;
        str_delete(text, entry.start, entry.count);
        EXPECT_EQ(text, entry.afterDelete);
    }
}

TEST(TextUtilities, CaseMappingHasNoLanguageRules)
{
    EXPECT_EQ(str_upper("ação"), "AÇÃO");
    // The capital form can be longer than the input: ß becomes two letters.
    EXPECT_EQ(str_upper("straße"), "STRASSE");
    EXPECT_EQ(str_upper("istanbul"), "ISTANBUL");
    EXPECT_EQ(str_upper("a\xE9"
                        "b"),
        "A\xE9"
        "B")
        << "malformed bytes pass through";

    // Outer blanks go but inner runs stay. Connecting words such as "do", "de" and "e" stay small;
    // length alone does not decide it, since "eu" and "ab" get their capital.
    const struct {
        const char* text;
        const char* proper;
    } cases[] = {
        { "banco do brasil", "Banco do Brasil" },
        { "rua de sao paulo", "Rua de Sao Paulo" },
        { "JOÃO E EU", "João e Eu" },
        { "  ÉRICA   SILVA ", "Érica   Silva" },
        { "ab", "Ab" },
        { "", "" },
        { " \t ", "" },
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.text);
        EXPECT_EQ(str_proper(entry.text), entry.proper);
    }
}

TEST(TextUtilities, AlignCutsOrPadsToExactlyTheWidth)
{
    // Centring "abc" in 6 leaves 3 to fill, 1 before and 2 after. Cutting keeps the beginning,
    // even when right-justified. The fill "xy" goes in whole, twice, giving "xyxyabc", and the cut
    // to 6 costs the text its c. An empty fill or an unknown alignment leaves the short text
    // unpadded.
    const struct {
        const char* text;
        int width;
        int alignment;
        const char* fill;
        const char* expected;
    } cases[] = {
        { "abc", 6, taCenter, " ", "  abc " },
        { "abc", 6, taLeftJustify, ".", "abc..." },
        { "abc", 6, taRightJustify, ".", "...abc" },
        { "ação", 6, taRightJustify, " ", "  ação" },
        { "abcdef", 3, taRightJustify, " ", "abc" },
        { "abc", 0, taLeftJustify, " ", "" },
        { "abc", -4, taLeftJustify, " ", "" },
        { "abc", 6, taRightJustify, "xy", "xyxyab" },
        { "abc", 7, taCenter, "-=", "-=abc-=" },
        { "abc", 6, taLeftJustify, "", "abc" },
        { "abc", 6, 7, " ", "abc" },
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(std::string(entry.text) + " width " + std::to_string(entry.width));
        EXPECT_EQ(str_alinha(entry.text, entry.width, entry.alignment, entry.fill), entry.expected);
    }
}

TEST(TextUtilities, RemoveAccentsLeavesPrintableAscii)
{
    // One character gives one character, so column widths survive: Æ becomes A, not AE. Line
    // breaks and the backspace are kept, a tab or a character with no plain form becomes a blank,
    // and the stray byte E9 is read as the Windows-1252 é.
    const struct {
        const char* text;
        const char* plain;
    } cases[] = {
        { "Cartão de crédito", "Cartao de credito" },
        { "AÇÚCAR", "ACUCAR" },
        { "ÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖ×ØÙÚÛÜÝÞß", "AAAAAAACEEEEIIIIDNOOOOOx0UUUUYbB" },
        { "àáâãäåæçèéêëìíîïðñòóôõö÷øùúûüýþÿ", "aaaaaaaceeeeiiiionooooo/0uuuuyby" },
        { "a\tb", "a b" },
        { "linha\r\nlinha\bx", "linha\r\nlinha\bx" },
        { "R$ 10 €", "R$ 10  " },
        { "seta →", "seta  " },
        { "caf\xE9", "cafe" },
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.text);
        EXPECT_EQ(str_removeacento(entry.text), entry.plain);
    }
}

TEST(TextUtilities, Windows1252RoundTrip)
{
    EXPECT_EQ(str_cp1252("Ação €"), "A\xE7\xE3o \x80");
    EXPECT_EQ(str_utf8_unicode("A\xE7\xE3o \x80"), "Ação €");
    // A character that Windows-1252 lacks becomes one question mark, however many bytes it takes
    // in UTF-8.
    EXPECT_EQ(str_cp1252("日本"), "??");
}

TEST(TextUtilities, NamesCompareWithoutRegardToTheCaseOfAsciiLettersOnly)
{
    // "[" and "{", like "@" and "`", differ by 0x20 just as "A" and "a" do, so folding by that bit
    // without a range check would wrongly match them.
    const struct {
        std::string_view left;
        std::string_view right;
        bool same;
    } cases[] = {
        { "tcsGelo", "TCSGELO", true },
        { "Section_1", "section_1", true },
        { "", "", true },
        { "ab", "abc", false },
        // Only A to Z fold: neighbours in the code table and other letters do not.
        { "[", "{", false },
        { "@", "`", false },
        { "ção", "ÇÃO", false },
        { "ção", "ção", true },
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(std::string(entry.left) + " / " + std::string(entry.right));
        EXPECT_EQ(sameAsciiName(entry.left, entry.right), entry.same);
        EXPECT_EQ(sameAsciiName(entry.right, entry.left), entry.same);
    }
}

TEST(TextUtilities, TrimmingTakesBlanksAndControlCharactersFromBothEnds)
{
    // DEL (7F) is not trimmed, and at the end it also shields the 01 before it.
    EXPECT_EQ(trimmedText(" \t\r\n a b \x01\x7f"), "a b \x01\x7f");
    EXPECT_EQ(trimmedText("\x01 ção \x1f"), "ção");
    EXPECT_EQ(trimmedText(" \t "), "");
    EXPECT_TRUE(isBlankText(" \t\r\n\x01"));
    EXPECT_TRUE(isBlankText(""));
    EXPECT_FALSE(isBlankText(" \x7f "));
}

} // namespace
