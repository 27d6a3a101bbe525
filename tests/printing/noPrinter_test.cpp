// Runs with the spooler out of reach, which is what a machine without
// printers looks like to the program.

#include "framework/libReport.h"
#include "framework/libSystem.h"
#include "spoolerSupport.h"
#include "support/testInstallation.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Set before the first call into the spooler, which reads it once.
const bool spoolerOutOfReach = ::setenv("CUPS_SERVER", "/nonexistent/teftarvik-cups.sock", 1) == 0;

TEST(NoPrinter, QueriesFindNothing)
{
    ASSERT_TRUE(spoolerOutOfReach);
    TestInstallation installation;
    ShownErrors shown;
    for (const char* name : { "", "tefraw", "  PDF " }) {
        SCOPED_TRACE(name);
        EXPECT_EQ(sys_printerindex(name), -1);
        EXPECT_FALSE(sys_printernameexists(name));
    }
    for (int index : { -1, 0, 1 }) {
        SCOPED_TRACE(index);
        EXPECT_FALSE(sys_printerexists(index));
        std::string name;
        sys_printername(index, name);
        EXPECT_EQ(name, "impressora inválida");
        std::string port = "x";
        sys_printerport(index, port);
        EXPECT_EQ(port, "");
    }
    EXPECT_TRUE(shown.texts.empty());
}

TEST(NoPrinter, ReceiptIsNotOpenedAndStoredPrinterIsNotRead)
{
    TestInstallation installation;
    ShownErrors shown;
    installation.write("Configura/cupom.ini", "[cupom]\r\nprintername=guardada\r\nstyle=csTextRaw\r\n");
    for (TVJCupomStyle style : { csTextDirect, csTextRaw, csVisual }) {
        SCOPED_TRACE(style);
        TVJReportCupom cupom;
        cupom.inifile = "cupom.ini";
        cupom.printername = "anterior";
        cupom.cupom_loadconfig();
        EXPECT_EQ(cupom.printername, "anterior");
        EXPECT_EQ(cupom.style, csTextRaw);
        cupom.style = style;
        cupom.printername = installation.path("saida.txt");
        ModalAnswers answers;
        answerWithKey(answers, true);
        EXPECT_FALSE(cupom.cupom_start());
        EXPECT_EQ(answers.answered(), 1);
        EXPECT_TRUE(wasShown(answers, "Nenhuma impressora instalada para imprimir cupom!"));
        EXPECT_FALSE(cupom.report);
    }
    EXPECT_FALSE(installation.exists("saida.txt"));
    // The message goes to the operator through the error dialog, not the log.
    EXPECT_FALSE(installation.exists("Logs/log_libreport.txt"));
}

} // namespace
