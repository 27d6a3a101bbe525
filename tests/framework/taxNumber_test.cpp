#include "framework/taxNumber.h"

#include <gtest/gtest.h>

namespace {

// The number as it should read: written as given up to its check digits,
// which the routine puts right; none for what is not a CPF or a CNPJ.
TEST(TaxNumber, ReadsAsGivenWithItsCheckDigitsPutRight)
{
    const struct {
        const char* number;
        const char* reading;
    } cases[] = {
        { "52998224700", "52998224725" },
        { "65766051678299", "65766051678200" },
        { "12.abc.345/01de-00", "12.abc.345/01de-35" },
        { "00000000000000", "000000000000" },
        { "000.000.000-00", "000.000.000-" },
        { "1122233300018", "11222333000" },
        { "K2998224725", "K29982247" },
        { "12", "" },
        { "", "" },
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.number);
        EXPECT_EQ(taxNumberWithCheckDigits(entry.number), entry.reading);
    }
}

} // namespace
