/*
 * Checks how command line arguments read as text, flag, amount or integer, by a position that
 * counts from 1. What is missing or malformed gives an empty text, false or 0 rather than an
 * error, so a caller cannot tell a bad amount from a zero one.
 */
#include "terminal/tefArguments.h"

#include <gtest/gtest.h>

namespace {

TEST(CommandLine, CreditArgumentsReadAsTheirKinds)
{
    const TefArguments credit = { "credito", "1500", "1", "3" };
    EXPECT_EQ(tef_paramtext(credit, 1), "credito");
    EXPECT_DOUBLE_EQ(tef_paramamount(credit, 2), 15.00);
    EXPECT_EQ(tef_paraminteger(credit, 3), 1);
    EXPECT_EQ(tef_paraminteger(credit, 4), 3);

    // Positions 3, 4 and 9 lie past the end and position 0 before the first argument; all read as
    // absent.
    const TefArguments shortCredit = { "CREDITO", "1500" };
    EXPECT_EQ(tef_paraminteger(shortCredit, 3), 0);
    EXPECT_EQ(tef_paraminteger(shortCredit, 4), 0);
    EXPECT_EQ(tef_paramtext(shortCredit, 9), "");
    EXPECT_EQ(tef_paramtext(shortCredit, 0), "");
    EXPECT_EQ(tef_paramtext({}, 1), "");
}

TEST(CommandLine, TextsAndFlags)
{
    const TefArguments reprint = { "REIMPRIME", "vazio", "1", "0" };
    EXPECT_EQ(tef_paramtext(reprint, 2), "");
    EXPECT_TRUE(tef_parambool(reprint, 3));
    EXPECT_FALSE(tef_parambool(reprint, 4));

    // A flag is true for the number 1, so "01" counts while "2" and "S" do not. The placeholder
    // words read as empty in either case of letters, but other texts keep their blanks.
    const struct {
        const char* argument;
        const char* text;
        bool flag;
    } cases[] = {
        { "NULO", "", false },
        { "Vazio", "", false },
        { " 00012 abc", " 00012 abc", false },
        { "1", "1", true },
        { "01", "01", true },
        { "0", "0", false },
        { "2", "2", false },
        { "S", "S", false },
        { "true", "true", false },
        { "", "", false },
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.argument);
        const TefArguments arguments = { "X", entry.argument };
        EXPECT_EQ(tef_paramtext(arguments, 2), entry.text);
        EXPECT_EQ(tef_parambool(arguments, 2), entry.flag);
    }
}

TEST(CommandLine, AmountsInWholeCentsAndTheLocalesNotation)
{
    // The tests run under a Brazilian locale: the decimal separator is a comma.
    const struct {
        // Counted in cents: "1e3" is 1000 cents, 10.00. "1500,9" loses its fraction of a cent,
        // while the dot in "1500.5" is no separator here and voids the whole amount.
        const char* argument;
        double amount;
    } cases[] = {
        { "1500", 15.00 },
        // Blanks around the number, as a PDV may pad it.
        { " 1500", 15.00 },
        { "1500 ", 15.00 },
        { "1", 0.01 },
        { "1500,9", 15.00 },
        { "1500.5", 0.0 },
        { "-250", -2.50 },
        { "+250", 2.50 },
        { "1e3", 10.00 },
        { "abc", 0.0 },
        { "", 0.0 },
        { "inf", 0.0 },
        { "12abc", 0.0 },
        // Beyond what a double carries to the cent: not a number.
        { "9007199254740991", 90071992547409.91 },
        { "9007199254740992", 0.0 },
        { "99999999999999999999", 0.0 },
        { "1e19", 0.0 },
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.argument);
        EXPECT_DOUBLE_EQ(tef_paramamount({ "DEBITO", entry.argument }, 2), entry.amount);
    }
    // 2147483648 is one more than a 32-bit int holds and must give 0, not wrap to a negative
    // number.
    const struct {
        const char* argument;
        int value;
    } integers[] = { { "3", 3 }, { "-2", -2 }, { "3x", 0 }, { "2147483648", 0 }, { "x", 0 } };
    for (const auto& entry : integers) {
        SCOPED_TRACE(entry.argument);
        EXPECT_EQ(tef_paraminteger({ "CREDITO", "1", entry.argument }, 3), entry.value);
    }
}

} // namespace
