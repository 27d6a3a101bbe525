/*
 * Checks how receipt settings travel between the INI file, a TVJReportCupom and the settings
 * dialog. The plain tests write a file and load it, or save an object and compare the exact bytes.
 * The dialog tests queue an answer first and then call cupom_config, which opens the window; the
 * answer edits the fields and presses F2 to save or Escape to cancel. The outcome is then read
 * back through a fresh object, so that it can only come from the file.
 */
#include "framework/libReport.h"
#include "platform/spooler/spooler.h"
#include "spoolerSupport.h"
#include "support/modalWindows.h"
#include "support/testInstallation.h"

#include "platform/lcl/stdCtrls.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class ReceiptSettings : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_SPOOLER();
        // compares printer lists, which a test that adds a queue changes
        lock = std::make_unique<SpoolerLock>();
    }

    // Returns a new object on each call, so no value set earlier in a test can be mistaken for one
    // read from the file.
    TVJReportCupom loaded()
    {
        TVJReportCupom cupom;
        cupom.inifile = "cupom_teftarvik.ini";
        cupom.cupom_loadconfig();
        return cupom;
    }

    // Taken in SetUp after the spooler check, and declared first so that it is released after the
    // other members are destroyed.
    std::unique_ptr<SpoolerLock> lock;
    TestInstallation installation;
    ShownErrors shown;
};

TEST_F(ReceiptSettings, MissingSectionGivesTheDefaultsAndTheCurrentPrinter)
{
    // The file exists and even has a style key, but under another section. If sections were
    // ignored, the style below would be csTextRaw instead of csVisual.
    installation.write("Configura/cupom_teftarvik.ini", "[outra]\r\nstyle=csTextRaw\r\n");
    const TVJReportCupom cupom = loaded();
    // With no printer stored, the name comes from the spooler's current printer, which is the PDF
    // queue here.
    EXPECT_EQ(cupom.printername, testSpooler().pdfQueue);
    EXPECT_EQ(cupom.style, csVisual);
    EXPECT_EQ(cupom.paperwidth, 74);
    EXPECT_EQ(cupom.leftmargim, 1);
    EXPECT_EQ(cupom.rightmargim, 1);
    EXPECT_EQ(cupom.bottommargim, 10);
    EXPECT_TRUE(cupom.pagebreak);
    EXPECT_EQ(cupom.pagecut, cpcNone);
    EXPECT_FALSE(cupom.preview);
    EXPECT_FALSE(cupom.printlogo);
    EXPECT_FALSE(cupom.linewrap);
}

TEST_F(ReceiptSettings, SavedKeysReadBackAndEnumerationsMatchInAnyCase)
{
    TVJReportCupom cupom;
    cupom.inifile = "cupom_teftarvik.ini";
    cupom.printername = "Térmica 1";
    cupom.style = csVisualExtraSmall;
    cupom.paperwidth = 58;
    cupom.leftmargim = 2;
    cupom.rightmargim = 3;
    cupom.bottommargim = 15;
    cupom.pagebreak = false;
    cupom.pagecut = cpcEpson2;
    cupom.preview = true;
    cupom.printlogo = true;
    cupom.cupom_saveconfig();
    // Fixes the key order, CR LF line ends, flags written as 1 or 0, and enumerations written by
    // name. Installations hold files in this form, so renaming an enumerator's text would change
    // what is read back.
    EXPECT_EQ(installation.read("Configura/cupom_teftarvik.ini"),
        "[cupom]\r\nprintername=Térmica 1\r\nstyle=csVisualExtraSmall\r\npaperwidth=58\r\nleftmargim=2\r\n"
        "rightmargim=3\r\nbottommargim=15\r\npagebreak=0\r\npagecut=cpcEpson2\r\npreview=1\r\nprintlogo=1\r\n");

    const TVJReportCupom back = loaded();
    EXPECT_EQ(back.printername, "Térmica 1");
    EXPECT_EQ(back.style, csVisualExtraSmall);
    EXPECT_EQ(back.paperwidth, 58);
    EXPECT_EQ(back.rightmargim, 3);
    EXPECT_FALSE(back.pagebreak);
    EXPECT_EQ(back.pagecut, cpcEpson2);
    EXPECT_TRUE(back.preview);

    // A name that matches no enumerator becomes -1 instead of the default: "Epson2" without its
    // prefix is not cpcEpson2. For the flag, "1" is true, while "yes" and "0" are both false.
    const struct {
        std::string style;
        TVJCupomStyle expectedStyle;
        std::string pagecut;
        TVJCupomPageCut expectedCut;
        std::string pagebreak;
        bool expectedBreak;
    } cases[] = {
        { "CSVISUALSMALL", csVisualSmall, "cpcepson2", cpcEpson2, "1", true },
        { "cstextraw", csTextRaw, "CPCELGIN", cpcElgin, "yes", false },
        { "csVisualMedio", static_cast<TVJCupomStyle>(-1), "Epson2", static_cast<TVJCupomPageCut>(-1), "0", false },
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.style);
        installation.write("Configura/cupom_teftarvik.ini",
            "[cupom]\r\nstyle=" + each.style + "\r\npagecut=" + each.pagecut + "\r\npagebreak=" + each.pagebreak
                + "\r\n");
        const TVJReportCupom read = loaded();
        EXPECT_EQ(read.style, each.expectedStyle);
        EXPECT_EQ(read.pagecut, each.expectedCut);
        EXPECT_EQ(read.pagebreak, each.expectedBreak);
    }
    EXPECT_TRUE(shown.texts.empty());
}

TEST_F(ReceiptSettings, StyleWithoutValueOpensNoReceiptAndSaysNothing)
{
    installation.write("Configura/cupom_teftarvik.ini", "[cupom]\r\nstyle=csPapel\r\n");
    TVJReportCupom cupom = loaded();
    // The unknown style "csPapel" is loaded as a value outside the enumeration, and starting the
    // receipt just returns false, with neither dialog nor log entry.
    EXPECT_FALSE(cupom.cupom_start());
    EXPECT_TRUE(shown.texts.empty());
    EXPECT_FALSE(installation.exists("Logs/log_libreport.txt"));
}

// The settings dialog: what it shows, what saving writes, and what
// cancelling leaves alone.
class ReceiptSettingsDialog : public ReceiptSettings {
protected:
    // The name must belong to a TComboBox in the window, because the cast is not checked. A name
    // that is not found gives null.
    static TComboBox* combo(QWidget* window, const char* name)
    {
        return static_cast<TComboBox*>(window->findChild<QWidget*>(QString::fromLatin1(name)));
    }
    // The same rule holds here: the name must belong to a TEdit.
    static TEdit* edit(QWidget* window, const char* name)
    {
        return static_cast<TEdit*>(window->findChild<QWidget*>(QString::fromLatin1(name)));
    }

    // Answers have to be queued before the call that opens the window, since that call returns
    // only once the window is dealt with.
    ModalAnswers answers;
};

TEST_F(ReceiptSettingsDialog, ShowsTheSettingsAndSavesWhatWasChanged)
{
    // The odd capitals show that the dialog displays the enumerator's own spelling, not the text
    // from the file.
    installation.write("Configura/cupom_teftarvik.ini", "[cupom]\r\nstyle=CSTEXTRAW\r\npaperwidth=48\r\n");
    QString title;
    std::vector<std::string> printerItems;
    std::string shownStyle;
    // Runs while cupom_config has the window open, so everything captured by reference must
    // outlive that call. Expectations are checked afterwards, on the copies taken here.
    answers.then([&](QWidget* window) {
        title = window->windowTitle();
        printerItems = combo(window, "cbprinter")->Items();
        shownStyle = combo(window, "cbstyle")->Text();
        edit(window, "edwidth")->setText(""); // an empty width keeps the old one
        edit(window, "edbottom")->setText("25");
        // The seventh entry, which is saved as cpcEpson2.
        combo(window, "cbpagecut")->setItemIndex(6);
        // Typed text that need not be in the list; it is saved as the printer name.
        combo(window, "cbprinter")->setText("Balcão");
        pressKey(window, Qt::Key_F2);
    });
    TVJReportCupom cupom;
    cupom.inifile = "cupom_teftarvik.ini";
    cupom.cupom_config();

    EXPECT_EQ(title, QStringLiteral("Configuração de Cupom"));
    EXPECT_EQ(printerItems, platform::spooler::printerNames()) << "the installed printers, in the system's order";
    EXPECT_EQ(shownStyle, "csTextRaw");
    const TVJReportCupom saved = loaded();
    EXPECT_EQ(saved.printername, "Balcão");
    EXPECT_EQ(saved.style, csTextRaw);
    EXPECT_EQ(saved.paperwidth, 48);
    EXPECT_EQ(saved.bottommargim, 25);
    EXPECT_EQ(saved.pagecut, cpcEpson2);
    EXPECT_TRUE(shown.texts.empty());
}

TEST_F(ReceiptSettingsDialog, PrinterNameNoInstalledPrinterHasIsShownAndSavedAsItIs)
{
    const std::vector<std::string> installed = platform::spooler::printerNames();
    // Unlike a bare std::find position, a missing name gives -1 here, to match the ItemIndex of a
    // combo box with nothing selected.
    const auto position = [&](const std::string& name) {
        const auto found = std::find(installed.begin(), installed.end(), name);
        return found == installed.end() ? -1 : static_cast<int>(found - installed.begin());
    };
    const std::string rawQueue = testSpooler().rawQueue;
    const struct {
        std::string stored;
        int selected;
    } cases[] = {
        { rawQueue, position(rawQueue) }, { "/dev/usb/lp0", -1 }, // a device path
        { "Térmica do balcão", -1 }, // written by hand
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.stored);
        installation.write("Configura/cupom_teftarvik.ini", "[cupom]\r\nprintername=" + each.stored + "\r\n");
        std::string shownText;
        // Neither a valid index nor -1, so a callback that never ran cannot look like "nothing
        // selected".
        int selected = -2;
        answers.then([&](QWidget* window) {
            shownText = combo(window, "cbprinter")->Text();
            selected = combo(window, "cbprinter")->ItemIndex();
            pressKey(window, Qt::Key_F2);
        });
        TVJReportCupom cupom;
        cupom.inifile = "cupom_teftarvik.ini";
        cupom.cupom_config();
        EXPECT_EQ(shownText, each.stored);
        EXPECT_EQ(selected, each.selected);
        // F2 was pressed without touching the printer field, so saving must not swap an unknown
        // name for an installed printer.
        EXPECT_EQ(loaded().printername, each.stored);
    }
    EXPECT_TRUE(shown.texts.empty());
}

TEST_F(ReceiptSettingsDialog, EscapeWritesNothing)
{
    answers.then([](QWidget* window) {
        edit(window, "edwidth")->setText("99");
        pressKey(window, Qt::Key_Escape);
    });
    TVJReportCupom cupom;
    cupom.inifile = "cupom_teftarvik.ini";
    cupom.cupom_config();
    // The file did not exist before, so its absence proves that nothing at all was written.
    EXPECT_FALSE(installation.exists("Configura/cupom_teftarvik.ini"));
}

TEST_F(ReceiptSettingsDialog, ANumberTooLargeStopsTheSaving)
{
    answers.then([](QWidget* window) {
        // Beyond the 32-bit maximum of 2147483647, so it cannot be converted to an int.
        edit(window, "edleft")->setText("99999999999");
        pressKey(window, Qt::Key_F2);
    });
    TVJReportCupom cupom;
    cupom.inifile = "cupom_teftarvik.ini";
    cupom.cupom_config();
    // The bad margin must stop the saving before the file is created, not leave it half written.
    EXPECT_FALSE(installation.exists("Configura/cupom_teftarvik.ini"));
    ASSERT_EQ(shown.texts.size(), 1u);
    // Searching backwards from position 0 can only match at the start, so this tests for a prefix;
    // the rest of the message is left open.
    EXPECT_EQ(shown.texts[0].rfind("Erro em \"TVJReportCupom.cupom_config\": ", 0), 0u);
}

} // namespace
