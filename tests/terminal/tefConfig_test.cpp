// The settings check of every payment command: the tax numbers by their
// check digits, CPF or CNPJ, the CNPJ with letters among its first twelve
// characters.

#include "terminalFakes.h"

#include <gtest/gtest.h>

namespace {

TEST(Settings, TaxNumbersAreCheckedByTheirCheckDigits)
{
    // Some check digits here come from a sum whose remainder is 0 or 1, the
    // two that give the check digit 0.
    const struct {
        const char* number;
        bool valid;
    } cases[] = {
        { "11222333000181", true },
        { "65766051678200", true }, // remainders 0 and 0
        { "61102748943400", true }, // remainders 1 and 1
        { "11.222.333/0001-81", true },
        { "11222333000182", false },
        { "11222333000281", false },
        { "12ABC34501DE35", true },
        { "12.ABC.345/01DE-35", true },
        { "12abc34501de35", true },
        { "12.abc.345/01De-35", true },
        { "QJ7SQ63BJ5IJ00", true }, // remainders 0 and 1
        { "OSIH3G8MHPZ000", true }, // remainders 1 and 0
        { "12ABD34501DE35", false },
        { "12ABC34501DE36", false },
        { "52998224725", true },
        { "529.982.247-25", true },
        { "35223510100", true }, // remainders 0 and 0
        { "13565541300", true }, // remainders 1 and 1
        { "52998224726", false },
        // A CPF has no letters: K, counted as 27, would give this one the
        // check digits of the 5 it replaces.
        { "K2998224725", false },
        // One repeated character: check digits that fit, a number never issued.
        { "00000000000000", false },
        { "00.000.000/0000-00", false },
        { "11111111111", false },
        { "999.999.999-99", false },
        { "1122233300018", false },
        { "1122233300018-1", false },
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.number);
        FakeTill till;
        till.files().write("Configura/teftarvik.ini",
            std::string("[tarvik]\r\ncnpj_estabelecimento=") + entry.number + "\r\ncnpj_adquirente=" + entry.number
                + "\r\npdv=1\r\n");

        till.run({ "CPF" });
        if (entry.valid) {
            EXPECT_EQ(till.message(), std::nullopt);
            EXPECT_EQ(till.result(), resultFile({ { "sucesso", "sim" }, { "cpf", "52998224725" } }));
        } else {
            EXPECT_EQ(till.message(), messageFile("O CNPJ do estabelecimento informado é inválido!"));
            EXPECT_EQ(till.provider().calls, std::vector<std::string> {});
        }
    }
}

} // namespace
