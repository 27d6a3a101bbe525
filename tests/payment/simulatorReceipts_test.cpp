#include "payment/paymentText.h"
#include "payment/simulator/simulatorReceipts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <regex>

namespace payment {
namespace {

TEST(Reais, FormatsEveryAmountWithDotsAndADecimalComma)
{
    struct Case {
        double amount;
        const char* text;
    };
    const Case cases[] = {
        { 0, "R$ 0,00" },
        { 0.5, "R$ 0,50" },
        { 42.9, "R$ 42,90" },
        { 999.999, "R$ 1.000,00" },
        { 1234.5, "R$ 1.234,50" },
        { 1234567.891, "R$ 1.234.567,89" },
        { -15, "-R$ 15,00" },
        // Below half a cent nothing is owed either way.
        { -0.004, "R$ 0,00" },
        { -0.0, "R$ 0,00" },
        { std::numeric_limits<double>::denorm_min(), "R$ 0,00" },
        { 1e15, "R$ 1.000.000.000.000.000,00" },
        { 9.2e16, "R$ 92.000.000.000.000.000,00" },
        // 2^63 cents and beyond, where whole cents no longer fit in 64 bits.
        { 1e17, "R$ 100.000.000.000.000.000,00" },
        { -1e19, "-R$ 10.000.000.000.000.000.000,00" },
        { std::numeric_limits<double>::infinity(), "R$ ?" },
        { -std::numeric_limits<double>::infinity(), "R$ ?" },
        { std::numeric_limits<double>::quiet_NaN(), "R$ ?" },
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.text);
        EXPECT_EQ(formatReais(entry.amount), entry.text);
    }

    // Every digit of the largest amounts, in groups of three.
    const std::regex shape(R"(-?R\$ [1-9][0-9]{0,2}(\.[0-9]{3})*,00)");
    for (const double amount : { 1e300, -1e300, std::numeric_limits<double>::max() }) {
        SCOPED_TRACE(amount);
        const std::string text = formatReais(amount);
        EXPECT_TRUE(std::regex_match(text, shape)) << text;
        EXPECT_EQ(text.front() == '-', amount < 0);
        const auto digits = std::count_if(
            text.begin(), text.end(), [](char character) { return character >= '0' && character <= '9'; });
        // The whole part's digits and the two of the cents.
        EXPECT_EQ(digits, static_cast<std::ptrdiff_t>(std::floor(std::log10(std::fabs(amount)))) + 1 + 2);
    }
    EXPECT_EQ(formatReais(1e300).substr(0, 27), "R$ 1.000.000.000.000.000.05");
}

} // namespace
} // namespace payment
