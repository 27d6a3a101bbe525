/*
 * Drives the report preview with its print and save dialogs as an operator would, and examines
 * what comes out. A test builds a report with TVJReport, queues answers in ModalAnswers for the
 * windows to come, and calls rep_preview() or rep_print(), which block while those answers run.
 * Results are then read from outside: PDFs from the print queue, saved files through separate
 * readers, folder listings for leftovers. Some failure cases call printReport() or saveReport()
 * directly, so that the exception reaches the test. The spreadsheet save also runs as a process of
 * its own, so that it can be killed.
 */
#include "framework/libFiles.h"
#include "framework/libReport.h"
#include "framework/libReportPreview.h"
#include "framework/libSystem.h"
#include "platform/lcl/bcControls.h"
#include "platform/lcl/stdCtrls.h"
#include "platform/report/reportExport.h"
#include "platform/report/reportPrinter.h"
#include "spoolerSupport.h"
#include "support/testInstallation.h"

#include <QComboBox>
#include <QFileDialog>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPainter>
#include <QProcess>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <regex>

#include <sys/resource.h>

namespace {

namespace report = platform::report;

// Runs the work from the event loop once the answer returns: a window the
// work opens can then be answered in its turn.
void afterThisAnswer(std::function<void()> work)
{
    QTimer::singleShot(0, qApp, std::move(work));
}

// Presses the preview's button, then closes the preview.
void pressThenClose(QWidget* window, const char* button)
{
    // The first click returns only after a dialog it opens has been answered, so the close comes
    // last. Window and button name are kept as bare pointers until then: the window must still
    // exist and the name must live on, as a literal does.
    afterThisAnswer([window, button] {
        clickButton(window, button);
        clickButton(window, "btClose");
    });
}

std::string caption(QWidget* window, const char* name)
{
    // A missing control gives text such as "(sem lbZoom)", which fails the comparison with a
    // readable message instead of crashing on null.
    auto* control = window->findChild<TControl*>(QLatin1String(name));
    return control ? control->Caption() : std::string("(sem ") + name + ")";
}

// Adds one-line bands until the report lays out on that many pages.
void fillPages(TVJReport& builder, int pages)
{
    // Needs rep_create() first. The layout runs again after each band, so filling stops at the
    // first line that reaches the page count. At most 999 lines are tried; if the count is not
    // reached, the function just returns and the test's own checks have to notice.
    for (int line = 1; line < 1000; ++line) {
        builder.rep_band(btDetail, false, 0);
        builder.rep_line({ "Linha " + std::to_string(line) }, { 0 }, { 100 }, 1, { 0 });
        builder.rlreport->prepare();
        if (builder.rlreport->pageCount() == pages)
            return;
    }
}

// One line of text on an A4 page, at that many design units from the top
// of the page.
void lineAt(TVJReport& builder, int top)
{
    // The body starts 38 units down, after the margin of 10 mm, so a line wanted at 600 goes to
    // 562 within its band. The band then runs from 38 to 658, which leaves the text room below its
    // top.
    builder.rep_band(btDetail, false, top + 20);
    builder.rep_line({ "Conteúdo" }, { 0 }, { 100 }, top - 38, { 0 });
}

class ReportPreview : public ::testing::Test {
protected:
    TestInstallation installation;
    ShownErrors shown;
};

TEST_F(ReportPreview, ButtonsPagesAndZoomAsTheOperatorSeesThem)
{
    TVJReport builder;
    ASSERT_TRUE(builder.rep_create());
    fillPages(builder, 3);

    // The answer runs inside rep_preview(), so it copies the texts out and they are compared once
    // the window is closed.
    std::vector<std::string> names;
    std::vector<std::string> hints;
    std::vector<std::string> labels;
    ModalAnswers answers;
    answers.then([&](QWidget* window) {
        EXPECT_EQ(window->objectName(), QStringLiteral("frPreview"));
        EXPECT_EQ(caption(window, "pnTitle"), "PRÉ-VISUALIZANDO");
        std::vector<TBCButton*> buttons;
        for (TBCButton* button : window->findChildren<TBCButton*>())
            buttons.push_back(button);
        // findChildren() follows the object tree, not the screen, so the buttons are sorted by
        // their horizontal place in the window.
        std::sort(buttons.begin(), buttons.end(), [](TBCButton* a, TBCButton* b) {
            return a->mapTo(a->window(), QPoint()).x() < b->mapTo(b->window(), QPoint()).x();
        });
        for (TBCButton* button : buttons) {
            names.push_back(button->Name());
            hints.push_back(button->Hint());
            EXPECT_TRUE(button->Caption().empty());
        }
        const auto step = [&](const char* button) {
            if (button)
                clickButton(window, button);
            labels.push_back(caption(window, "lbPagina") + " / " + caption(window, "lbZoom"));
        };
        step(nullptr);
        // Next on the last page and prior on the first change nothing, which is why pages 3 and 1
        // each come twice in a row in the labels below.
        for (const char* button :
            { "btNext", "btNext", "btNext", "btPrior", "btFirst", "btPrior", "btLast", "btZoomPlus" })
            step(button);
        // In steps of 10, eleven presses from 110% would come to 0%; the zoom has to stop at 10%.
        for (int press = 0; press < 11; ++press)
            clickButton(window, "btZoomMinus");
        step(nullptr);
        // The robot presses a button by name with Enter or Space.
        QTest::keyClick(window->findChild<QWidget*>(QStringLiteral("btFirst")), Qt::Key_Return);
        // The label goes from page 3 to page 1 only if the key worked like a click.
        step(nullptr);
        pressKey(window, Qt::Key_Escape);
    });
    builder.rep_preview("");
    EXPECT_EQ(answers.answered(), 1);
    EXPECT_FALSE(builder.busy);

    EXPECT_EQ(names,
        (std::vector<std::string> { "btFirst", "btPrior", "btNext", "btLast", "btZoomPlus", "btZoomMinus", "btPrint",
            "btDouble", "btMail", "btSave", "btClose" }));
    EXPECT_EQ(hints,
        (std::vector<std::string> { "PRIMEIRA", "ANTERIOR", "PRÓXIMA", "ÚLTIMA", "ZOOM +", "ZOOM -", "IMPRIME",
            "2 VIAS", "E-MAIL", "SALVAR", "FECHAR" }));
    EXPECT_EQ(labels,
        (std::vector<std::string> { "Página 1 de 3 / Zoom: 100%", "Página 2 de 3 / Zoom: 100%",
            "Página 3 de 3 / Zoom: 100%", "Página 3 de 3 / Zoom: 100%", "Página 2 de 3 / Zoom: 100%",
            "Página 1 de 3 / Zoom: 100%", "Página 1 de 3 / Zoom: 100%", "Página 3 de 3 / Zoom: 100%",
            "Página 3 de 3 / Zoom: 110%", "Página 3 de 3 / Zoom: 10%", "Página 1 de 3 / Zoom: 10%" }));
    EXPECT_TRUE(shown.texts.empty());
}

// The last case turns on the middle of the page: A4 is about 1123 units high, so the middle lies
// near 561 and a line at 600 is in the lower half.
TEST_F(ReportPreview, TwoCopiesOnOneSheetAreRefusedForWhatCannotFit)
{
    const std::string landscape = "Não é possível imprimir relatórios em 2 vias na mesma página caso a orientação da "
                                  "página esteja em paisagem!";
    const std::string pages = "Só é possível imprimir relatórios em 2 vias na mesma página caso o relatório só tenha 1 "
                              "página!";
    const std::string half = "O relatório ultrapassa a metade da página, não é possível imprimir duas vias numa "
                             "mesma página!";
    const struct {
        const char* name;
        int kind;
        std::function<void(TVJReport&)> fill;
        std::string refusal;
    } cases[] = {
        { "paisagem", rkLandscape, [](TVJReport& b) { fillPages(b, 1); }, landscape },
        // the orientation is looked at before the pages
        { "paisagem de 2 páginas", rkLandscape, [](TVJReport& b) { fillPages(b, 2); }, landscape },
        { "2 páginas", rkPortrait, [](TVJReport& b) { fillPages(b, 2); }, pages },
        { "texto abaixo da metade", rkPortrait, [](TVJReport& b) { lineAt(b, 600); }, half },
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        TVJReport builder;
        builder.kind = each.kind;
        ASSERT_TRUE(builder.rep_create());
        each.fill(builder);
        ModalAnswers answers;
        // The first answer belongs to the preview, the second to the refusal. Return closes that
        // message, and the click on btClose still pending then ends the preview.
        answers.then([](QWidget* window) { pressThenClose(window, "btDouble"); }).then([](QWidget* message) {
            pressKey(message, Qt::Key_Return);
        });
        builder.rep_preview("");
        EXPECT_EQ(answers.answered(), 2);
        EXPECT_TRUE(wasShown(answers, each.refusal));
        builder.rep_free();
    }
}

// A report its before-print handler declines has no pages: saving it,
// sending it and printing it twice on a sheet are refused with a word, and
// no dialog opens after it.
TEST_F(ReportPreview, AReportWithoutPagesIsRefusedForSavingMailAndTwoCopies)
{
    const struct {
        const char* button;
        std::string refusal;
    } cases[] = {
        { "btSave", "O relatório está vazio, não há o que salvar!" },
        { "btMail", "O relatório está vazio, não há o que enviar por e-mail!" },
        { "btDouble", "O relatório está vazio, não há o que imprimir em 2 vias!" },
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.button);
        TVJReport builder;
        ASSERT_TRUE(builder.rep_create());
        // The report has a page of content, so it is empty only because the handler declines it.
        // Filling must come before the handler is set: with it in place no layout would reach one
        // page and fillPages() would run through all its lines.
        fillPages(builder, 1);
        builder.rlreport->beforePrint = [](report::Report&, bool& printIt) { printIt = false; };
        std::string pageLabel;
        ModalAnswers answers;
        answers.then([&](QWidget* window) {
            pageLabel = caption(window, "lbPagina");
            pressThenClose(window, each.button);
        });
        // The refusal, and whatever else would open after it (the dialogs
        // of a save, a send or a print), each closed by Escape.
        for (int window = 0; window < 4; ++window)
            answers.then([](QWidget* next) { pressKey(next, Qt::Key_Escape); });
        builder.rep_preview("gerente@padaria.com.br");
        EXPECT_EQ(pageLabel, "Página 0 de 0");
        // Five answers were queued and two used, for the preview and the refusal, so no further
        // dialog opened.
        EXPECT_EQ(answers.answered(), 2);
        EXPECT_TRUE(wasShown(answers, each.refusal));
        builder.rep_free();
    }
    EXPECT_FALSE(installation.exists("Configura/email.ini")) << "no account was asked for";
    EXPECT_TRUE(shown.texts.empty()) << shown.texts.front();
}

// For tests that print for real. Each starts under the spooler lock with an empty PDF folder,
// which lets printed() take the one file it finds for this test's job.
class ReportPreviewOnSpooler : public ReportPreview {
protected:
    void SetUp() override
    {
        REQUIRE_SPOOLER();
        lock = std::make_unique<SpoolerLock>();
        for (const std::string& file : filesIn(testSpooler().pdfFolder, ".pdf"))
            std::remove(file.c_str());
    }

    // The one PDF the PDF printer made, its page count and size in mm.
    struct Printed {
        int pages = 0;
        double width = 0;
        double height = 0;
    };
    Printed printed()
    {
        EXPECT_TRUE(waitUntilIdle(testSpooler().pdfQueue));
        const auto made = filesIn(testSpooler().pdfFolder, ".pdf");
        if (made.size() != 1) {
            ADD_FAILURE() << made.size() << " PDF files came out of " << testSpooler().pdfQueue;
            return {};
        }
        const std::string info = commandOutput("pdfinfo '" + made.front() + "'");
        std::smatch size;
        std::smatch pages;
        // If the size or the page count is missing, the result is all zeros and the caller's
        // comparisons fail.
        if (!std::regex_search(info, size, std::regex(R"(Page size:\s+([\d.]+) x ([\d.]+) pts)"))
            || !std::regex_search(info, pages, std::regex(R"(Pages:\s+(\d+))")))
            return {};
        // Points of 1/72 inch become millimetres: 595.28 pts are 210 mm.
        return { std::stoi(pages[1]), std::stod(size[1]) * 25.4 / 72, std::stod(size[2]) * 25.4 / 72 };
    }

    std::unique_ptr<SpoolerLock> lock;
};

TEST_F(ReportPreviewOnSpooler, TwoCopiesOfAReceiptFillHalfThePrintersA4PaperEach)
{
    // Set before rep_create(), which needs the geometry, and cleared by hand after the preview,
    // because the value is global and this fixture does not reset it.
    cupom_geometry = { 80, -1, 1, 1, 10, false };
    TVJReport builder;
    builder.kind = rkReceipt;
    builder.printerindex = sys_printerindex(testSpooler().pdfQueue);
    ASSERT_TRUE(builder.rep_create());
    // A receipt is accepted however far down its text runs.
    for (int line = 0; line < 40; ++line) {
        builder.rep_band(btSummary, false, 0);
        builder.rep_line({ "Linha " + std::to_string(line) }, { 2 }, { 100 }, 1, { 0 });
    }
    ModalAnswers answers;
    answers.then([](QWidget* window) { pressThenClose(window, "btDouble"); }).then([](QWidget* dialog) {
        auto* copies = dialog->findChild<QSpinBox*>(QStringLiteral("copies"));
        ASSERT_NE(copies, nullptr);
        // The dialog's copies multiply the sheets, and each sheet already carries the receipt
        // twice, so 2 here gives 2 pages.
        copies->setValue(2);
        pressKey(dialog, Qt::Key_Return);
    });
    builder.rep_preview("");
    cupom_geometry = {};
    EXPECT_EQ(answers.answered(), 2);
    EXPECT_TRUE(shown.texts.empty()) << shown.texts.front();
    // The A4-high sheet at the receipt's width is stretched over the PDF
    // printer's own paper, A4.
    const Printed sheet = printed();
    EXPECT_EQ(sheet.pages, 2) << "a sheet per copy";
    EXPECT_NEAR(sheet.width, 210, 0.5);
    EXPECT_NEAR(sheet.height, 297, 0.5);
}

// An office printer takes A4 paper and no paper of other sizes: two copies
// of a receipt ask for its own paper and are stretched over the part of it
// that it prints on, not left as a strip of the receipt's width.
TEST_F(ReportPreviewOnSpooler, TwoCopiesAskTheOfficePrinterForItsOwnPaperAndFillWhatItPrints)
{
    const std::string queue = testSpooler().officeQueue;
    ASSERT_FALSE(queue.empty()) << "scripts/spooler.sh made no office queue";
    clearFile(testSpooler().officeCapture);
    cupom_geometry = { 80, -1, 1, 1, 10, false };
    TVJReport builder;
    builder.kind = rkReceipt;
    builder.printerindex = sys_printerindex(queue);
    ASSERT_TRUE(builder.rep_create());
    for (int line = 0; line < 10; ++line) {
        builder.rep_band(btSummary, false, 0);
        builder.rep_line({ "Linha " + std::to_string(line) }, { 2 }, { 100 }, 1, { 0 });
    }
    ModalAnswers answers;
    answers.then([](QWidget* window) { pressThenClose(window, "btDouble"); }).then([](QWidget* dialog) {
        pressKey(dialog, Qt::Key_Return);
    });
    builder.rep_preview("");
    cupom_geometry = {};
    EXPECT_EQ(answers.answered(), 2);
    EXPECT_TRUE(shown.texts.empty()) << shown.texts.front();
    ASSERT_TRUE(waitUntilIdle(queue));
    // The job has to ask for the printer's A4, not for paper of the receipt's 80 mm.
    EXPECT_EQ(lastJobAttribute(queue, "media"), "iso_a4_210x297mm");

    // What the printer got: one A4 page, whose ink (the cutting line from
    // a fifth to four fifths of the sheet's width) spans most of the paper.
    const std::string capture = testSpooler().officeCapture;
    const std::string info = commandOutput("pdfinfo '" + capture + "'");
    EXPECT_NE(info.find("Pages:           1"), std::string::npos) << info;
    EXPECT_NE(info.find("(A4)"), std::string::npos) << info;
    const std::string picture = installation.path("folha");
    // Fifty dots per inch make the A4 page about 413 pixels wide, enough to find the ink. pdftoppm
    // adds the .pgm to the name itself.
    commandOutput("pdftoppm -r 50 -gray -singlefile '" + capture + "' '" + picture + "'");
    const QImage page(QString::fromStdString(picture + ".pgm"));
    ASSERT_FALSE(page.isNull());
    // Start values that make a blank page fail: without ink, right - left is negative.
    int left = page.width();
    int right = -1;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            // The limit is 250 and not 128, because a thin line turns pale at this low resolution
            // and must still count.
            if (qGray(page.pixel(x, y)) < 250) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    // The cutting line covers three fifths of the width, about 248 of 413 pixels, and passes. A
    // strip of 80 mm on paper of 210 mm could reach no more than about 38% and fails.
    EXPECT_GT(right - left, page.width() / 2) << "ink from " << left << " to " << right << " of " << page.width();
}

TEST_F(ReportPreviewOnSpooler, ThePrintDialogSendsTheChosenPagesToTheReportsPrinter)
{
    TVJReport builder;
    builder.printerindex = sys_printerindex(testSpooler().pdfQueue);
    ASSERT_TRUE(builder.rep_create());
    fillPages(builder, 3);
    QString offered;
    ModalAnswers answers;
    answers.then([&](QWidget* dialog) {
        offered = dialog->findChild<QComboBox*>(QStringLiteral("printer"))->currentText();
        // Chooses a range instead of the whole report; pages 2 to 3 are the two pages expected in
        // the PDF.
        dialog->findChild<QRadioButton*>(QStringLiteral("pageRange"))->setChecked(true);
        dialog->findChild<QSpinBox*>(QStringLiteral("fromPage"))->setValue(2);
        dialog->findChild<QSpinBox*>(QStringLiteral("toPage"))->setValue(3);
        pressKey(dialog, Qt::Key_Return);
    });
    builder.rep_print();
    EXPECT_EQ(answers.answered(), 1);
    // The dialog must open with the report's printer already selected, since the answer does not
    // touch the list.
    EXPECT_EQ(offered.toStdString(), testSpooler().pdfQueue);
    EXPECT_TRUE(shown.texts.empty()) << shown.texts.front();
    EXPECT_EQ(printed().pages, 2);
}

TEST_F(ReportPreviewOnSpooler, APrinterTheSpoolerDoesNotKnowIsOfferedAndItsRefusalReported)
{
    TVJReport builder;
    ASSERT_TRUE(builder.rep_create());
    fillPages(builder, 1);
    QString offered;
    ModalAnswers answers;
    answers.then([&](QWidget* dialog) {
        offered = dialog->findChild<QComboBox*>(QStringLiteral("printer"))->currentText();
        pressKey(dialog, Qt::Key_Return);
    });
    const int jobs = jobCount(testSpooler().pdfQueue);
    // Called without TVJReport, so the exception reaches the test. The dialog is confirmed with
    // the unknown name still selected, and the refusal comes back as a runtime_error, with no job
    // added to the known queue.
    EXPECT_THROW(report::printReport(*builder.rlreport, QStringLiteral("impressora_removida")), std::runtime_error);
    EXPECT_EQ(offered, QStringLiteral("impressora_removida"));
    EXPECT_EQ(jobCount(testSpooler().pdfQueue), jobs);
}

TEST_F(ReportPreviewOnSpooler, TwoCopiesOfAPageWrittenInItsUpperHalfPrint)
{
    TVJReport builder;
    builder.printerindex = sys_printerindex(testSpooler().pdfQueue);
    ASSERT_TRUE(builder.rep_create());
    // A line at 500 lies above the middle near 561, and its band ends at 38 + 520 = 558, so the
    // page passes the check that refuses a line at 600.
    lineAt(builder, 500);
    ModalAnswers answers;
    answers.then([](QWidget* window) { pressThenClose(window, "btDouble"); }).then([](QWidget* dialog) {
        pressKey(dialog, Qt::Key_Return);
    });
    builder.rep_preview("");
    EXPECT_EQ(answers.answered(), 2);
    const Printed sheet = printed();
    EXPECT_EQ(sheet.pages, 1);
    EXPECT_NEAR(sheet.width, 210, 0.5);
    EXPECT_NEAR(sheet.height, 297, 0.5);
}

TEST_F(ReportPreviewOnSpooler, PreviewSettingShowsTheReceiptAndPrintsItFromTheWindow)
{
    {
        // Written by an object that ends with this block, so the receipt below gets its settings
        // from the file and not from memory.
        TVJReportCupom settings;
        settings.inifile = "cupom_teftarvik.ini";
        settings.cupom_loadconfig();
        settings.style = csVisual;
        settings.printername = testSpooler().pdfQueue;
        settings.paperwidth = 80;
        settings.pagebreak = false;
        settings.preview = true;
        settings.cupom_saveconfig();
    }
    TVJReportCupom cupom;
    cupom.inifile = "cupom_teftarvik.ini";
    cupom.cupom_loadconfig();
    ASSERT_TRUE(cupom.preview);
    ASSERT_TRUE(cupom.cupom_start());
    cupom.linewrap = true;
    for (const char* line : { "COMPROVANTE DE TRANSAÇÃO", "VALOR APROVADO: R$ 12,34", "Obrigado!" })
        cupom.cupom_line(line, 2);
    std::string pageLabel;
    ModalAnswers answers;
    // btPrint opens the print dialog, Return confirms it, and only then does the pending close end
    // the preview.
    answers
        .then([&](QWidget* window) {
            pageLabel = caption(window, "lbPagina");
            pressThenClose(window, "btPrint");
        })
        .then([](QWidget* dialog) { pressKey(dialog, Qt::Key_Return); });
    cupom.cupom_finish();
    EXPECT_EQ(answers.answered(), 2) << "the preview, then the print dialog";
    EXPECT_EQ(pageLabel, "Página 1 de 1");
    EXPECT_FALSE(cupom.report);
    EXPECT_TRUE(shown.texts.empty()) << shown.texts.front();
    const Printed receipt = printed();
    EXPECT_EQ(receipt.pages, 1);
    EXPECT_NEAR(receipt.width, 80, 0.5);
    // Three lines without page break: the paper ends soon after the text instead of at 297 mm.
    EXPECT_LT(receipt.height, 100);
}

// ---- saving

class ReportSaving : public ReportPreview {
protected:
    // A small sales report: a bold title and a table of three columns.
    void SetUp() override
    {
        // A fatal failure here makes gtest skip the test body, so the tests can rely on a report
        // being there.
        ASSERT_TRUE(builder.rep_create());
        builder.rep_font(1 << 8);
        builder.rep_band(btTitle, true, 0);
        builder.rep_line({ "Relatório de Vendas" }, { 0 }, { 100 }, 1, { 0 });
        // Set back before the table, or its rows would be added in the title's font.
        builder.rep_font(0);
        for (const auto& row : std::vector<std::vector<std::string>> {
                 { "Produto", "Qtd", "Valor" }, { "Pão francês", "10", "R$ 5,00" }, { "Café", "2", "R$ 8,50" } }) {
            builder.rep_band(btDetail, false, 0);
            builder.rep_line(row, { 0, 1, 1 }, { 50, 20, 30 }, 1, { 0, 0, 0 });
        }
    }
    void TearDown() override { builder.rep_free(); }

    // Saves through the preview's save dialog, with the type chosen in its
    // list when one is given; an empty name cancels it.
    void saveAs(const std::string& path, const QString& type = QString())
    {
        ModalAnswers answers;
        // The lambda for the dialog holds path and type by reference. That works because
        // rep_preview() returns only after both answers have run, while saveAs() is still active.
        answers.then([](QWidget* window) { pressThenClose(window, "btSave"); }).then([&](QWidget* dialog) {
            auto* files = static_cast<QFileDialog*>(dialog);
            if (path.empty()) {
                files->reject();
                return;
            }
            // Typed into the name field: selectFile() leaves the field
            // alone once it has the focus, which on a busy machine it gets
            // only after this answer, and the dialog then waited.
            if (!type.isEmpty()) {
                ASSERT_TRUE(files->nameFilters().contains(type)) << type.toStdString();
                files->selectNameFilter(type);
            }
            // The name field of Qt's own file dialog; a native dialog of the platform would have
            // no such child.
            auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            name->setText(QString::fromStdString(path));
            // accept() is protected in QFileDialog, so it is called by name as a slot.
            QMetaObject::invokeMethod(files, "accept");
        });
        builder.rep_preview("");
        EXPECT_EQ(answers.answered(), 2);
    }

    // A separate Python script reads the file back, so the exporters are not checked with their
    // own code. Its errors are mixed into the output, which then is no JSON: the object comes back
    // empty and the comparison fails.
    static QJsonObject read(const char* kind, const std::string& path)
    {
        return QJsonDocument::fromJson(QByteArray::fromStdString(commandOutput("/usr/bin/python3 '" TEF_READ_EXPORT "' "
                                           + std::string(kind) + " '" + path + "' 2>&1")))
            .object();
    }

    static std::vector<std::vector<std::string>> rowsOf(const QJsonObject& sheet)
    {
        std::vector<std::vector<std::string>> rows;
        for (const auto& row : sheet[QStringLiteral("rows")].toArray()) {
            rows.emplace_back();
            for (const auto& cell : row.toArray())
                rows.back().push_back(cell.toString().toStdString());
        }
        return rows;
    }

    TVJReport builder;
};

TEST_F(ReportSaving, EachFormatOpensInAReaderOfItsOwn)
{
    // What both spreadsheet formats have to give back, the title being a row of a single cell.
    const std::vector<std::vector<std::string>> table = { { "Relatório de Vendas" }, { "Produto", "Qtd", "Valor" },
        { "Pão francês", "10", "R$ 5,00" }, { "Café", "2", "R$ 8,50" } };

    // The extension of the typed name picks the format here and in the saves below.
    saveAs(installation.path("vendas.pdf"));
    EXPECT_NE(commandOutput("pdfinfo '" + installation.path("vendas.pdf") + "'").find("Pages:           1"),
        std::string::npos);
    const std::string pdfText = commandOutput("pdftotext -layout '" + installation.path("vendas.pdf") + "' -");
    // With -layout the cells of a row stay on one line, so the row can be matched across its gaps.
    EXPECT_TRUE(std::regex_search(pdfText, std::regex("Pão francês +10 +R\\$ 5,00"))) << pdfText;

    saveAs(installation.path("vendas.rtf"));
    // unrtf writes the text in the document's code page.
    const std::string rtfText
        = commandOutput("unrtf --text '" + installation.path("vendas.rtf") + "' 2>&1 | iconv -f CP1252 -t UTF-8");
    for (const char* text : { "Relatório de Vendas", "Pão francês", "R$ 8,50" })
        EXPECT_NE(rtfText.find(text), std::string::npos) << text << " in\n" << rtfText;

    saveAs(installation.path("vendas.xls"));
    const QJsonObject xls = read("xls", installation.path("vendas.xls"));
    EXPECT_EQ(rowsOf(xls), table) << QJsonDocument(xls).toJson().toStdString();
    EXPECT_EQ(xls[QStringLiteral("sheet")].toString(), QStringLiteral("Relatório"));

    saveAs(installation.path("vendas.xlsx"));
    // An .xlsx file is a zip archive, and the sheet has to be in it under its usual name.
    EXPECT_NE(commandOutput("unzip -l '" + installation.path("vendas.xlsx") + "'").find("xl/worksheets/sheet1.xml"),
        std::string::npos);
    EXPECT_EQ(rowsOf(read("xlsx", installation.path("vendas.xlsx"))), table);

    saveAs(installation.path("vendas.htm"));
    const QJsonObject html = read("html", installation.path("vendas.htm"));
    EXPECT_TRUE(html[QStringLiteral("balanced")].toBool());
    QStringList texts;
    for (const auto& text : html[QStringLiteral("texts")].toArray())
        texts << text.toString();
    EXPECT_EQ(texts,
        QStringList({ QStringLiteral("Relatório de Vendas"), QStringLiteral("Produto"), QStringLiteral("Qtd"),
            QStringLiteral("Valor"), QStringLiteral("Pão francês"), QStringLiteral("10"), QStringLiteral("R$ 5,00"),
            QStringLiteral("Café"), QStringLiteral("2"), QStringLiteral("R$ 8,50") }));

    // Any other extension: the engine's page file, which gives the pages back.
    saveAs(installation.path("vendas.pag"));
    report::PageFile pages = report::loadPageFile(QString::fromStdString(installation.path("vendas.pag")));
    EXPECT_EQ(pages.title, QStringLiteral("Relatório"));
    ASSERT_EQ(pages.pages.size(), 1u);
    EXPECT_NEAR(pages.pageSize.width(), 210, 0.01);
    // A4 at 96 pixels per inch: 210 / 25.4 x 96 = 793.7 across and 1122.5 down, rounded up.
    QImage page(794, 1123, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    pages.pages[0].play(&painter);
    painter.end();
    bool ink = false;
    // The title stands near the top, so 200 rows are enough; the search ends at the first dark
    // pixel.
    for (int y = 0; y < 200 && !ink; ++y) {
        for (int x = 0; x < page.width() && !ink; ++x)
            ink = qGray(page.pixel(x, y)) < 128;
    }
    EXPECT_TRUE(ink) << "the page file draws its text";
    // A file of another format is refused, not read as an empty set of pages.
    EXPECT_THROW(report::loadPageFile(QString::fromStdString(installation.path("vendas.htm"))), std::runtime_error);

    EXPECT_TRUE(shown.texts.empty()) << shown.texts.front();
    // Nothing but the saved files is left beside them.
    for (const std::string& entry : installation.list(""))
        EXPECT_NE(entry.front(), '.') << entry;
}

// A name typed without an extension is saved in the type chosen in the
// dialog's list, under that type's extension.
TEST_F(ReportSaving, ANameWithoutAnExtensionTakesTheChosenType)
{
    const struct {
        QString type;
        const char* extension;
        std::string start;
    } cases[] = {
        { QStringLiteral("Documento PDF (*.pdf)"), "pdf", "%PDF" },
        { QStringLiteral("Documento RTF (*.rtf)"), "rtf", "{\\rtf1" },
        { QStringLiteral("Planilha do Excel 97-2003 (*.xls)"), "xls", "\xD0\xCF\x11\xE0" },
        { QStringLiteral("Planilha do Excel (*.xlsx)"), "xlsx", "PK\x03\x04" },
        { QStringLiteral("Página HTML (*.htm)"), "htm", "<!DOCTYPE html>" },
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.extension);
        // A fresh folder for each type, so the listing below can demand exactly one file.
        std::filesystem::remove_all(installation.path("saida"));
        std::filesystem::create_directories(installation.path("saida"));
        saveAs(installation.path("saida/vendas"), each.type);
        const std::string saved = std::string("vendas.") + each.extension;
        EXPECT_EQ(installation.list("saida"), std::vector<std::string> { saved });
        // The first bytes show that the content follows the chosen type too, not just the name.
        EXPECT_EQ(readBytes(installation.path("saida/" + saved)).rfind(each.start, 0), 0U);
    }
    EXPECT_TRUE(shown.texts.empty()) << shown.texts.front();
}

// A disk that fills up midway (a file size limit of the process stands in
// for it): the operator's file keeps its old content, and nothing of the
// export is left beside it.
TEST_F(ReportSaving, AnExportThatFailsMidwayLeavesTheOldFileWhole)
{
    // In alphabetical order, because the folder's listing is compared with it as a whole at the
    // end.
    const std::vector<std::string> names
        = { "vendas.htm", "vendas.pag", "vendas.pdf", "vendas.rtf", "vendas.xls", "vendas.xlsx" };
    const std::string before = "conteúdo anterior";
    // Writing past the limit raises SIGXFSZ, which by default ends the process. Ignored, it makes
    // the write fail with an error the export can report.
    std::signal(SIGXFSZ, SIG_IGN);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        installation.write("saida/" + name, before);
        rlimit saved {};
        ::getrlimit(RLIMIT_FSIZE, &saved);
        rlimit small = saved;
        // Lowers just the soft limit, which the process may raise again as long as the hard limit
        // is unchanged. Each export must need more than these 256 bytes, or it would not fail.
        small.rlim_cur = 256;
        ::setrlimit(RLIMIT_FSIZE, &small);
        // Only the export runs under the limit. It is lifted right after, before the next file is
        // written.
        EXPECT_THROW(report::saveReport(*builder.rlreport, QString::fromStdString(installation.path("saida/" + name))),
            std::runtime_error);
        ::setrlimit(RLIMIT_FSIZE, &saved);
        EXPECT_EQ(installation.read("saida/" + name), before);
    }
    EXPECT_EQ(installation.list("saida"), names);
}

// A spreadsheet save killed at each of the calls that make, move or remove
// its files (strace's fault injection) leaves at worst its working folder
// beside the chosen file; the next save into that folder takes it away, and
// only the saved file is left.
TEST(KilledSave, LeavesNothingAfterTheNextSaveIntoTheFolder)
{
    if (!std::filesystem::exists("/usr/bin/strace"))
        GTEST_SKIP() << "/usr/bin/strace não está instalado";
    TestInstallation installation;
    std::filesystem::create_directories(installation.path("saida"));
    const QString calls = QStringLiteral("mkdir,rename,renameat,renameat2,unlink,unlinkat,rmdir");
    // Saved is a normal end with code 0, Killed an end by a signal, and Failed another exit code
    // or a save that took over a minute.
    enum class Ended { Saved, Killed, Failed };
    // The save, killed at that call of the kinds above, or untouched with 0.
    const auto save = [&](int killedAt) {
        QStringList commandLine;
        if (killedAt > 0)
            commandLine << QStringLiteral("/usr/bin/strace") << QStringLiteral("-f") << QStringLiteral("-qq")
                        << QStringLiteral("-o") << QStringLiteral("/dev/null") << QStringLiteral("-e")
                        << QStringLiteral("trace=") + calls << QStringLiteral("-e")
                        << QStringLiteral("inject=%1:signal=KILL:when=%2").arg(calls).arg(killedAt);
        // A program of its own does the save, since the kill must not hit the test process. With 0
        // the same command runs without strace in front.
        commandLine << QStringLiteral(TEF_SAVE_SPREADSHEET)
                    << QString::fromStdString(installation.path("saida/vendas.xlsx"));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // A sanitized build's leak checker cannot work under a tracer.
        if (killedAt > 0 && environment.contains(QStringLiteral("ASAN_OPTIONS")))
            environment.insert(QStringLiteral("ASAN_OPTIONS"),
                environment.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":detect_leaks=0"));
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::MergedChannels);
        // takeFirst() removes the program from the list, and start() gets the list by reference,
        // so it reads only the arguments that are left.
        process.start(commandLine.takeFirst(), commandLine);
        if (!process.waitForFinished(60000)) {
            ADD_FAILURE() << "the save did not end";
            process.kill();
            process.waitForFinished();
            return Ended::Failed;
        }
        // strace ends itself with the signal that killed the program it ran, so a crash exit means
        // the kill went through.
        if (process.exitStatus() == QProcess::CrashExit)
            return Ended::Killed;
        if (process.exitCode() != 0)
            ADD_FAILURE() << process.readAll().toStdString();
        return process.exitCode() == 0 ? Ended::Saved : Ended::Failed;
    };
    int kills = 0;
    int leftovers = 0;
    // A higher number moves the kill later, until no call is left to match it and the save runs to
    // its end, which stops the loop.
    for (int call = 1; call < 100; ++call) {
        SCOPED_TRACE(call);
        const Ended traced = save(call);
        if (traced == Ended::Saved)
            break;
        ASSERT_EQ(traced, Ended::Killed);
        ++kills;
        for (const std::string& entry : installation.list("saida"))
            leftovers += entry.rfind(".xlsx-", 0) == 0;
        // Also gives the next round a folder without remains, so each kill is judged alone.
        ASSERT_EQ(save(0), Ended::Saved);
        EXPECT_EQ(installation.list("saida"), std::vector<std::string> { "vendas.xlsx" });
        EXPECT_EQ(readBytes(installation.path("saida/vendas.xlsx")).rfind("PK\x03\x04", 0), 0U);
    }
    // Guards against a loop that tested nothing because its first save was not killed.
    EXPECT_GT(kills, 0);
    EXPECT_GT(leftovers, 0) << "no kill left the working folder behind";
}

TEST_F(ReportSaving, CancellingTheSaveDialogSavesNothing)
{
    // The preview's icons come from the pictures folder, made on first use.
    file_imagesfolder();
    // Taken after the pictures exist, so that a difference can only come from the preview and its
    // cancelled save.
    const std::vector<std::string> before = installation.list("");
    saveAs("");
    EXPECT_EQ(installation.list(""), before);
    EXPECT_TRUE(shown.texts.empty());
}

TEST_F(ReportSaving, AFileThatCannotBeWrittenFailsAndLeavesNothingOfItsOwn)
{
    // A folder stands where the file should go.
    for (const char* name : { "vendas.pdf", "vendas.rtf", "vendas.htm", "vendas.xls", "vendas.xlsx", "vendas.pag" }) {
        SCOPED_TRACE(name);
        const std::string target = installation.path(std::string("saida/") + name);
        // A file cannot take the place of a folder, so the export fails at the latest when it puts
        // its result there.
        std::filesystem::create_directories(target);
        EXPECT_THROW(report::saveReport(*builder.rlreport, QString::fromStdString(target)), std::runtime_error);
        EXPECT_TRUE(std::filesystem::is_directory(target));
    }
    // The six folders and nothing else: a working file left by a failed export would show up here.
    EXPECT_EQ(installation.list("saida"),
        (std::vector<std::string> {
            "vendas.htm", "vendas.pag", "vendas.pdf", "vendas.rtf", "vendas.xls", "vendas.xlsx" }));
}

} // namespace
