// Numbers written for the operator to read, and to type back: every digit in
// its place, with the decimal comma of a Brazilian system.

#include "framework/decimalText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

namespace {

// Fifteen significant digits are what these rows pin: 0.1 + 0.2 is held as 0.30000000000000004 and
// must come out as 0,3, while 2/3 is rounded at its fifteenth digit. Large and small magnitudes
// are written without an exponent, negative zero loses its sign, and NaN or infinity becomes 0.
TEST(DecimalText, NumbersAreWrittenPositionallyWithoutBinaryNoise)
{
    const struct {
        double value;
        const char* text;
    } cases[] = {
        { 0, "0" },
        { -0.0, "0" },
        { 15, "15" },
        { 12.5, "12,5" },
        { -1234.5, "-1234,5" },
        { 100000, "100000" },
        { 0.1 + 0.2, "0,3" },
        { 2.0 / 3.0, "0,666666666666667" },
        { 1e20, "100000000000000000000" },
        { 1e-7, "0,0000001" },
        { 123456.789, "123456,789" },
        { std::numeric_limits<double>::quiet_NaN(), "0" },
        { std::numeric_limits<double>::infinity(), "0" },
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.text);
        EXPECT_EQ(formatLocaleDecimal(entry.value), entry.text);
    }
}

TEST(DecimalText, NumbersAreReadInTheMachinesNotation)
{
    // A refused text gives an empty optional, not a partial number: 12abc is not read as 12, and
    // 1e400 is too large for a double. Blanks around the number, one sign and an exponent are
    // accepted.
    const struct {
        const char* text;
        std::optional<double> value;
    } cases[] = {
        { "1500", 1500 },
        { " 12,5 ", 12.5 },
        { "+2,5", 2.5 },
        { "-2,5", -2.5 },
        { "1e3", 1000 },
        { "1500.5", std::nullopt },
        { "1,5,5", std::nullopt },
        { "++1", std::nullopt },
        { "+-1", std::nullopt },
        { "12abc", std::nullopt },
        { "inf", std::nullopt },
        { "nan", std::nullopt },
        { "1e400", std::nullopt },
        { "", std::nullopt },
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.text);
        EXPECT_EQ(parseLocaleDecimal(entry.text), entry.value);
    }
}

} // namespace
