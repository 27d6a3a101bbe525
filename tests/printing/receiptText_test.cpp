#include "framework/libReport.h"
#include "spoolerSupport.h"
#include "support/testInstallation.h"

#include <gtest/gtest.h>

namespace {

constexpr const char* crlf = "\r\n";

class TextReceipt : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_SPOOLER();
        lock = std::make_unique<SpoolerLock>();
        clearFile(testSpooler().rawCapture);
        clearFile(testSpooler().fileCapture);
    }

    // A receipt printed line by line, centred as the terminal prints it.
    void print(TVJReportCupom& cupom, const std::vector<std::string>& lines)
    {
        ASSERT_TRUE(cupom.cupom_start());
        for (const std::string& line : lines)
            cupom.cupom_line(line, 2);
        cupom.cupom_finish();
    }

    std::string rawBytes()
    {
        EXPECT_TRUE(waitUntilIdle(testSpooler().rawQueue));
        return readBytes(testSpooler().rawCapture);
    }

    static TVJReportCupom receipt(TVJCupomStyle style, const std::string& printer, int width)
    {
        TVJReportCupom cupom;
        cupom.style = style;
        cupom.printername = printer;
        cupom.paperwidth = width;
        return cupom;
    }

    std::unique_ptr<SpoolerLock> lock;
    TestInstallation installation;
    ShownErrors shown;
};

TEST_F(TextReceipt, RawQueueGetsPaddedCentredPlainLinesThenTheCutOfEachBrand)
{
    const struct {
        TVJCupomPageCut pagecut;
        std::string bytes;
    } cuts[] = {
        { cpcNone, "" },
        { cpcBematech, "\x1B\x77\x01" },
        { cpcDaruma, "\x1B\x6D" },
        { cpcDiebold, "\x0A\x11" },
        { cpcElgin, "\x1B\x77\x01" },
        { cpcEpson1, "\x1D\x76\x01" },
        { cpcEpson2, std::string("\x1D\x56\x00", 3) },
        // a page cut read from an unknown name
        { static_cast<TVJCupomPageCut>(-1), "" },
    };
    const std::string expectedText
        = std::string("    COMPROVANTE   ") + crlf + "  Debito a vista  " + crlf + "  Acao n. 1 - R$  " + crlf;
    for (const auto& cut : cuts) {
        SCOPED_TRACE(cupom_pagecutname(cut.pagecut));
        clearFile(testSpooler().rawCapture);
        TVJReportCupom cupom = receipt(csTextRaw, " TEFRAW ", 18);
        cupom.pagecut = cut.pagecut;
        cupom.linewrap = true;
        print(cupom, { "COMPROVANTE", "Débito à vista", "", "Ação n. 1 - R$" });
        EXPECT_EQ(rawBytes(), expectedText + cut.bytes);
    }
    EXPECT_TRUE(shown.texts.empty());
}

TEST_F(TextReceipt, LongLineWrapsOrIsCutAtTheReceiptWidth)
{
    const std::string hundred = std::string(48, 'a') + std::string(48, 'b') + "cdef";
    const std::string wrapped = std::string(48, 'a') + crlf + std::string(48, 'b') + crlf + std::string(22, ' ')
        + "cdef" + std::string(22, ' ') + crlf;
    const std::string cut = std::string(48, 'a') + crlf;
    for (TVJCupomStyle style : { csTextRaw, csTextDirect }) {
        for (bool linewrap : { true, false }) {
            SCOPED_TRACE(cupom_stylename(style) + (linewrap ? " quebrando" : " cortando"));
            clearFile(testSpooler().rawCapture);
            const std::string file = installation.path("direto.txt");
            TVJReportCupom cupom = receipt(style, style == csTextRaw ? testSpooler().rawQueue : file, 48);
            cupom.linewrap = linewrap;
            print(cupom, { hundred });
            EXPECT_EQ(style == csTextRaw ? rawBytes() : readBytes(file), linewrap ? wrapped : cut);
        }
    }
}

TEST_F(TextReceipt, DirectTextGoesToShareThenPortThenTheNameItself)
{
    const TestSpooler& spooler = testSpooler();
    const std::string notInstalled = installation.path("impressora.txt");
    const std::string lines = std::string("Linha 1   ") + crlf + "Linha 2   " + crlf;
    const auto printTo = [&](const std::string& printer) {
        TVJReportCupom cupom = receipt(csTextDirect, printer, 10);
        cupom.pagecut = cpcEpson2;
        ASSERT_TRUE(cupom.cupom_start());
        cupom.cupom_line("Linha 1", 0);
        cupom.cupom_line("", 0);
        cupom.cupom_line("Linha 2", 0);
        cupom.cupom_finish();
    };

    // shared: its network path, which reaches the queue through the spooler
    printTo(" " + spooler.rawQueue + " ");
    EXPECT_EQ(rawBytes(), lines);
    // not shared, on a device file: written straight to the device
    const int fileJobs = jobCount(spooler.fileQueue);
    printTo(spooler.fileQueue);
    EXPECT_EQ(readBytes(spooler.fileCapture), lines);
    EXPECT_EQ(jobCount(spooler.fileQueue), fileJobs) << "no job: the device file itself is the target";
    // not installed: the name is the file
    printTo(notInstalled);
    EXPECT_EQ(readBytes(notInstalled), lines);
    // a file that exists is replaced
    printTo(notInstalled);
    EXPECT_EQ(readBytes(notInstalled), lines);
    EXPECT_TRUE(shown.texts.empty());
}

TEST_F(TextReceipt, RawPrinterNotInstalledPrintsOnTheFirstInstalledOne)
{
    const std::string first = commandOutput("lpstat -e | head -n 1 | tr -d '\\n'");
    ASSERT_FALSE(first.empty());
    const int jobs = jobCount(first);
    TVJReportCupom cupom = receipt(csTextRaw, "nao instalada", 20);
    print(cupom, { "teste" });
    EXPECT_TRUE(waitUntilIdle(first));
    EXPECT_EQ(jobCount(first), jobs + 1);
}

TEST_F(TextReceipt, FailuresAreLoggedUnderTheReceiptPrinterAndLaterLinesStillPrint)
{
    // A folder cannot be opened as the printer's file.
    TVJReportCupom direct = receipt(csTextDirect, installation.base(), 20);
    EXPECT_FALSE(direct.cupom_start());
    const std::string log = installation.read("Logs/log_libreport.txt");
    EXPECT_NE(log.find("unit \"libReport\" - função \"TVJReportCupom.cupom_start\""), std::string::npos) << log;
    EXPECT_NE(log.find("função \"TVJReportCupom.cupom_start\" - Não foi possível gravar o arquivo"), std::string::npos)
        << log;
    ASSERT_EQ(shown.texts.size(), 1u);

    // Without a width no piece of a line can be cut: each line fails alone.
    TVJReportCupom raw = receipt(csTextRaw, testSpooler().rawQueue, 0);
    ASSERT_TRUE(raw.cupom_start());
    raw.cupom_line("primeira", 2);
    raw.paperwidth = 8;
    raw.cupom_line("segunda", 2);
    raw.cupom_finish();
    EXPECT_EQ(rawBytes(), std::string(" segunda") + crlf);
    EXPECT_EQ(shown.texts.size(), 2u);
    EXPECT_NE(shown.texts.back().find("Erro em \"TVJReportCupom.cupom_line\""), std::string::npos);
}

} // namespace
