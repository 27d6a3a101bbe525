/*
 * Checks how receipts are laid out and printed, from the width test in rep_create() to the PDF a
 * print queue produces. The VisualReceipt tests set the global cupom_geometry where a receipt
 * needs it, create a report and inspect its controls, its page size or the pixels of a drawn page.
 * The VisualReceiptOnSpooler tests run cupom_start(), cupom_line() and cupom_finish() in that
 * order and read the outcome from the queue and its PDF folder. Dialogs are modal, so their
 * answers are queued in ModalAnswers before the call that opens them.
 */
#include "framework/libReport.h"
#include "platform/report/report.h"
#include "spoolerSupport.h"
#include "support/testInstallation.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <regex>

namespace {

namespace report = platform::report;

// The width is in millimetres. The offset is added to the base font of 10 points, so -1 gives text
// of 9. Without a page break the page is as long as its bands need; with one it is 297 mm high.
TVJCupomGeometry receiptGeometry(double width, int offset, bool pagebreak)
{
    return { width, offset, 1, 1, 10, pagebreak };
}

// A TEF receipt of 30 lines, as the payment provider hands it over.
const std::vector<std::string> sampleReceipt = {
    "TARVIK PAGAMENTOS",
    "COMPROVANTE DE TRANSAÇÃO",
    "",
    "Padaria Pão de Açúcar Ltda.",
    "CNPJ: 11.222.333/0001-81",
    "Av. São João, 1.234 - Centro",
    "São Paulo - SP",
    "",
    "VIA ESTABELECIMENTO",
    "",
    "CRÉDITO À VISTA",
    "MASTERCARD ************1234",
    "",
    "DATA: 15/12/2026  HORA: 10:30:00",
    "TERMINAL: PDV001  ESTAB: 000123456",
    "NSU: 000987654  AUTORIZAÇÃO: A1B2C3",
    "",
    "VALOR APROVADO: R$ 1.234,56",
    "PARCELAMENTO: 3 x R$ 411,52 sem juros",
    "",
    "Operação aprovada mediante uso de senha pessoal do portador, "
    "que reconhece a dívida e se compromete a pagá-la.",
    "",
    "________________________________",
    "Assinatura do cliente",
    "",
    "Obrigado pela preferência!",
    "Volte sempre.",
    "",
    "*** FIM DO COMPROVANTE ***",
    "",
};

class VisualReceipt : public ::testing::Test {
protected:
    // The geometry is global and outlives the test; without the reset the next test would start
    // with this one's receipt.
    void TearDown() override { cupom_geometry = TVJCupomGeometry {}; }

    TestInstallation installation;
    ShownErrors shown;
};

// The limit itself is accepted: 53.9 mm is refused, 54.0 passes. A refusal shows one message,
// makes rep_create() return false and leaves rlreport null, so the result must be checked before
// bands are added.
TEST_F(VisualReceipt, ReceiptNarrowerThan54MillimetresIsRefused)
{
    for (const auto& [width, accepted] : { std::pair { 53.9, false }, { 54.0, true } }) {
        SCOPED_TRACE(width);
        cupom_geometry = receiptGeometry(width, -1, true);
        TVJReport receipt;
        receipt.kind = rkReceipt;
        ModalAnswers answers;
        // Queued for both widths, since an unanswered message would block rep_create(). When 54.0
        // passes, the answer stays unused and answered() is 0.
        answerWithKey(answers, true);
        EXPECT_EQ(receipt.rep_create(), accepted);
        EXPECT_EQ(receipt.rlreport != nullptr, accepted);
        EXPECT_EQ(answers.answered(), accepted ? 0 : 1);
        EXPECT_EQ(wasShown(answers, "A largura do cupom não pode ser inferior a 54 mm!"), !accepted);
    }
    // Only the receipt kind has a minimum width.
    cupom_geometry = receiptGeometry(20, -1, true);
    TVJReport page;
    EXPECT_TRUE(page.rep_create());
}

TEST_F(VisualReceipt, ColumnsArePlacedByPercentAndFitTheBand)
{
    TVJReport builder;
    builder.kind = rkHalfSheet;
    ASSERT_TRUE(builder.rep_create());
    // a band of exactly 400 pixels between the 10 mm margins
    builder.rlreport->paperWidth = 400 / report::pixelsPerMillimetre + 20;
    // The 20 mm added to the paper width are the two margins, which the band leaves out. The paper
    // is set before rep_band(), so that the band is made with the 400 pixels the percentages are
    // taken of.
    builder.rep_band(btDetail, false, 0);
    ASSERT_EQ(builder.band->width(), 400);

    // A column of 100% starts at 1 and is 395 wide, so it ends at 396. The fourth argument becomes
    // the control's top.
    builder.rep_line({ "um" }, { 0 }, { 100 }, 1, { ckLabel });
    const report::Control* alone = builder.control;
    EXPECT_EQ(alone->left, 1);
    EXPECT_EQ(alone->top, 1);
    EXPECT_EQ(alone->width(), 400 - 5);
    EXPECT_GE(builder.band->height(), alone->height() + 3);

    builder.rep_band(btDetail, true, 0);
    builder.rep_line({ "a", "b", "c" }, { 0, 1, 2 }, { 20, 30, 50 }, 4, { ckLabel, ckLabel, ckLabel });
    const auto& controls = builder.band->controls();
    ASSERT_EQ(controls.size(), 3u);
    // Of 400 pixels, 20, 30 and 50 percent are 80, 120 and 200, so the columns start at 0, 80 and
    // 200, the first moved in to 1. The first two give up 2 pixels of width, 80 - 2 = 78 and 120 -
    // 2 = 118. The last gives up 4 and ends at 396, like the single column above.
    const int lefts[] = { 1, 80, 200 };
    const int widths[] = { 78, 118, 196 };
    for (size_t index = 0; index < 3; ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(controls[index]->left, lefts[index]);
        EXPECT_EQ(controls[index]->width(), widths[index]);
        EXPECT_EQ(controls[index]->top, 4);
    }
    EXPECT_EQ(builder.column, 0);
    EXPECT_EQ(builder.bandcount, 2);
    EXPECT_EQ(builder.band->groupIndex, 1);
}

// The offset applies to the text alone: 10 - 1 = 9, 10 - 2 = 8 and 10 - 3 = 7 points. The band's
// font and the builder's fontsize stay at 10.
TEST_F(VisualReceipt, SmallStylesShrinkTheTextButNotTheBands)
{
    for (const auto& [offset, points] : { std::pair { -1, 9.0 }, { -2, 8.0 }, { -3, 7.0 } }) {
        SCOPED_TRACE(offset);
        cupom_geometry = receiptGeometry(80, offset, true);
        TVJReport receipt;
        receipt.kind = rkReceipt;
        ASSERT_TRUE(receipt.rep_create());
        receipt.rep_band(btSummary, false, 0);
        receipt.rep_line({ "texto" }, { 2 }, { 100 }, 1, { ckLabel });
        EXPECT_EQ(receipt.control->font.pointSize, points);
        EXPECT_EQ(receipt.band->font.pointSize, 10);
        EXPECT_EQ(receipt.fontsize, 10);
    }
}

// Ten bands of 38 pixels are 380, about 100.5 mm at 3.78 pixels per millimetre. Another 10 + 10 +
// 1 mm for paper feed and margins bring the page to about 121.5 mm. With page break the height is
// the fixed 297 mm.
TEST_F(VisualReceipt, PageIsAsLongAsTheBandsPlusMarginsOr297WithPageBreak)
{
    for (bool pagebreak : { false, true }) {
        SCOPED_TRACE(pagebreak);
        cupom_geometry = receiptGeometry(74, -1, pagebreak);
        TVJReport receipt;
        receipt.kind = rkReceipt;
        ASSERT_TRUE(receipt.rep_create());
        const double factor = receipt.rep_fator();
        EXPECT_NEAR(factor, 3.78, 0.005);
        for (int band = 0; band < 10; ++band)
            receipt.rep_band(btSummary, false, 36); // 10 x (36 + 2) = 380 pixels

        receipt.rlreport->prepare();
        const QSizeF page = receipt.rlreport->preparedPageSize();
        EXPECT_DOUBLE_EQ(page.width(), 74);
        EXPECT_NEAR(page.height(), pagebreak ? 297 : 380 / factor + 10 + 10 + 1, 1e-9);
        EXPECT_EQ(receipt.rlreport->pageCount(), 1);
        // the paper feed, once, however often the receipt is laid out
        receipt.rlreport->prepare();
        // Ten bands plus the feed. The second prepare() must not append another feed band, or each
        // layout would make the receipt 10 mm longer.
        ASSERT_EQ(receipt.rlreport->bands().size(), 11u);
        EXPECT_EQ(receipt.rlreport->bands().back()->height(), std::lround(factor * 10));
        // the same height again, but for the rounding of the page to pixels
        EXPECT_NEAR(receipt.rlreport->preparedPageSize().height(), page.height(), 0.2);
    }
}

// The lowest row with ink of a page drawn at 96 per inch, -1 for a blank page.
int lowestInk(const report::Report& laidOut, int page)
{
    QImage image(laidOut.widthPixels(), laidOut.heightPixels(), QImage::Format_RGB32);
    // 3780 dots per metre are 96 per inch, so a layout pixel falls on an image pixel and the row
    // found can be compared with band heights.
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    image.fill(Qt::white);
    QPainter painter(&image);
    laidOut.renderPage(painter, page);
    painter.end();
    // Scans upwards and stops at the first row with a dark pixel. Only a grey below 128 counts as
    // ink, so the pale edges of smoothed letters do not.
    for (int y = image.height() - 1; y >= 0; --y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < 128)
                return y;
        }
    }
    return -1;
}

TEST_F(VisualReceipt, ReceiptWithoutPageBreakIsOnePageOfTextThenThePaperFeed)
{
    const struct {
        size_t lines;
        bool pagebreak;
        int pages; // at least, with page break
    } cases[] = { { 1, false, 1 }, { 2, false, 1 }, { 30, false, 1 }, { 300, false, 1 }, { 300, true, 5 } };
    for (const auto& each : cases) {
        SCOPED_TRACE(std::to_string(each.lines) + (each.pagebreak ? " com quebra" : " sem quebra"));
        cupom_geometry = receiptGeometry(74, -1, each.pagebreak);
        TVJReport receipt;
        receipt.kind = rkReceipt;
        ASSERT_TRUE(receipt.rep_create());
        receipt.wordwrap = true;
        for (size_t line = 0; line < each.lines; ++line) {
            receipt.rep_band(btSummary, false, 0);
            receipt.rep_line({ "Linha " + std::to_string(line + 1) + " ÁÉÇ" }, { 2 }, { 100 }, 1, { ckLabel });
        }
        receipt.rlreport->prepare();
        const report::Report& laidOut = *receipt.rlreport;
        if (each.pagebreak)
            ASSERT_GE(laidOut.pageCount(), each.pages);
        else
            ASSERT_EQ(laidOut.pageCount(), each.pages);
        const int last = lowestInk(laidOut, laidOut.pageCount() - 1);
        const double feed = 10 * report::pixelsPerMillimetre;
        EXPECT_LE(last, laidOut.heightPixels() - feed) << "at least the paper feed is left blank";
        if (!each.pagebreak) {
            // Starts with the top margin of 10 mm and adds the bands except the last, which is the
            // feed. The sum is where the text ends, and the lowest ink must lie less than 20
            // pixels above it. With page breaks the bands spread over several pages, so the sum
            // would not fit the last one.
            double content = 10 * report::pixelsPerMillimetre;
            for (size_t band = 0; band + 1 < laidOut.bands().size(); ++band)
                content += laidOut.bands()[band]->height();
            EXPECT_GT(last, content - 20) << "the last line is printed";
        }
    }
}

class VisualReceiptOnSpooler : public VisualReceipt {
protected:
    void SetUp() override
    {
        // Comes before the lock, since without a spooler there is nothing to lock.
        REQUIRE_SPOOLER();
        lock = std::make_unique<SpoolerLock>();
    }

    // Prints the sample receipt and returns the PDF the PDF printer made.
    std::string printSample(TVJCupomStyle style, bool pagebreak)
    {
        // the PDF printer names its files after the job and replaces them
        for (const std::string& file : filesIn(testSpooler().pdfFolder, ".pdf"))
            std::remove(file.c_str());
        TVJReportCupom cupom;
        cupom.inifile = "cupom_teftarvik.ini";
        // Loaded first, because the assignments after it have to replace what the configuration
        // gave.
        cupom.cupom_loadconfig();
        cupom.style = style;
        cupom.pagebreak = pagebreak;
        cupom.paperwidth = 80;
        EXPECT_TRUE(cupom.cupom_start());
        cupom.linewrap = true;
        for (const std::string& line : sampleReceipt)
            cupom.cupom_line(line, 2);
        ModalAnswers answers;
        answerWithKey(answers, true);
        cupom.cupom_finish();
        EXPECT_EQ(answers.answered(), 1) << "the print dialog";
        // The PDF is there only once the queue has worked off the job, so the folder is read after
        // the wait. It was emptied above, so it must now hold exactly one file; the result is that
        // file's path, or an empty string after a failure.
        EXPECT_TRUE(waitUntilIdle(testSpooler().pdfQueue));
        const auto made = filesIn(testSpooler().pdfFolder, ".pdf");
        if (made.size() == 1)
            return made.front();
        ADD_FAILURE() << "no PDF came out of " << testSpooler().pdfQueue;
        return {};
    }

    // pdfinfo gives points of 1/72 inch: 226.77 pts x 25.4 / 72 is 80 mm. Output without a size
    // gives 0 by 0, which fails the caller's comparison.
    static std::pair<double, double> pageSizeInMillimetres(const std::string& pdf)
    {
        const std::string info = commandOutput("pdfinfo '" + pdf + "'");
        std::smatch match;
        if (!std::regex_search(info, match, std::regex(R"(Page size:\s+([\d.]+) x ([\d.]+) pts)")))
            return { 0, 0 };
        return { std::stod(match[1]) * 25.4 / 72, std::stod(match[2]) * 25.4 / 72 };
    }

    std::unique_ptr<SpoolerLock> lock;
};

TEST_F(VisualReceiptOnSpooler, PrintedReceiptIsAsWideAsThePaperAndAsLongAsItsText)
{
    for (TVJCupomStyle style : { csVisual, csVisualSmall, csVisualExtraSmall }) {
        SCOPED_TRACE(cupom_stylename(style));
        const std::string pdf = printSample(style, false);
        ASSERT_FALSE(pdf.empty());
        const auto [width, height] = pageSizeInMillimetres(pdf);
        EXPECT_NEAR(width, 80, 0.5);
        // 30 lines, one wrapped over several: about 5 mm a line plus margins
        EXPECT_GT(height, 100);
        EXPECT_LT(height, 200);
        EXPECT_TRUE(std::regex_search(commandOutput("pdfinfo '" + pdf + "'"), std::regex(R"(Pages:\s+1\n)")));
    }
    const auto [width, height] = pageSizeInMillimetres(printSample(csVisual, true));
    EXPECT_NEAR(width, 80, 0.5);
    EXPECT_NEAR(height, 297, 0.5);
    EXPECT_TRUE(shown.texts.empty());
}

TEST_F(VisualReceiptOnSpooler, CancelledPrintDialogPrintsNothingAndReportsNothing)
{
    const int jobs = jobCount(testSpooler().pdfQueue);
    TVJReportCupom cupom;
    cupom.style = csVisual;
    cupom.printername = testSpooler().pdfQueue;
    cupom.paperwidth = 74;
    ASSERT_TRUE(cupom.cupom_start());
    cupom.cupom_line("não imprime", 2);
    ModalAnswers answers;
    answerWithKey(answers, false);
    // A spare answer: a message after the cancelled dialog would use it and raise answered() to 2,
    // instead of blocking the test.
    answerWithKey(answers, true);
    cupom.cupom_finish();
    EXPECT_EQ(answers.answered(), 1) << "the print dialog, and no message after it";
    EXPECT_FALSE(cupom.report);
    EXPECT_EQ(jobCount(testSpooler().pdfQueue), jobs);
    EXPECT_TRUE(shown.texts.empty());
    EXPECT_FALSE(installation.exists("Logs/log_libreport.txt"));
}

// The queue refuses new jobs for the life of the object.
class RefusingJobs {
public:
    // The queue is closed here and opened again by the destructor, so it recovers also when an
    // ASSERT leaves the test early.
    explicit RefusingJobs(const std::string& queue)
        : queue_(queue)
    {
        commandOutput("cupsreject '" + queue_ + "' 2>&1");
    }
    ~RefusingJobs() { commandOutput("cupsaccept '" + queue_ + "' 2>&1"); }
    // A copy would open the queue on its own destruction, while the original still needs it
    // closed.
    RefusingJobs(const RefusingJobs&) = delete;
    RefusingJobs& operator=(const RefusingJobs&) = delete;

private:
    std::string queue_;
};

TEST_F(VisualReceiptOnSpooler, RefusedJobIsReportedWithTheSpoolersReasonLikeATextOne)
{
    const std::string queue = testSpooler().pdfQueue;
    const RefusingJobs refusing(queue);
    const int jobs = jobCount(queue);
    // A raw text receipt meets the refusal in cupom_start(), a visual one only in rep_print(),
    // after its lines were added and the print dialog was confirmed. Both have to report it in the
    // same form.
    const struct {
        TVJCupomStyle style;
        const char* routine; // where the refusal surfaces
    } cases[] = { { csTextRaw, "TVJReportCupom.cupom_start" }, { csVisual, "TVJReport.rep_print" } };
    for (const auto& each : cases) {
        SCOPED_TRACE(cupom_stylename(each.style));
        shown.texts.clear();
        TVJReportCupom cupom;
        cupom.style = each.style;
        cupom.printername = queue;
        cupom.paperwidth = 74;
        ModalAnswers answers;
        if (each.style == csVisual)
            answerWithKey(answers, true);
        if (cupom.cupom_start()) {
            cupom.cupom_line("recusado", 2);
            cupom.cupom_finish();
        }
        EXPECT_EQ(answers.answered(), each.style == csVisual ? 1 : 0) << "the print dialog";
        ASSERT_EQ(shown.texts.size(), 1u);
        // rfind() from position 0 can match only at the very start, so this tests the prefix.
        EXPECT_EQ(shown.texts[0].rfind("Erro em \"" + std::string(each.routine) + "\": ", 0), 0u) << shown.texts[0];
        EXPECT_NE(shown.texts[0].find("A impressora \"" + queue + "\" não aceitou o trabalho: "), std::string::npos)
            << shown.texts[0];
        EXPECT_NE(installation.read("Logs/log_libreport.txt").find(each.routine), std::string::npos);
        EXPECT_FALSE(cupom.report);
    }
    EXPECT_EQ(jobCount(queue), jobs);
}

TEST_F(VisualReceiptOnSpooler, StartNeedsAWideEnoughReceipt)
{
    for (const auto& [width, accepted] : { std::pair { 53, false }, { 54, true } }) {
        SCOPED_TRACE(width);
        TVJReportCupom cupom;
        cupom.style = csVisualSmall;
        cupom.printername = testSpooler().pdfQueue;
        cupom.paperwidth = width;
        ModalAnswers answers;
        answerWithKey(answers, true);
        EXPECT_EQ(cupom.cupom_start(), accepted);
        EXPECT_EQ(wasShown(answers, "A largura do cupom não pode ser inferior a 54 mm!"), !accepted);
        EXPECT_EQ(cupom.report != nullptr, accepted);
        // The geometry is filled in before the width is checked, so even the refused 53 is found
        // here. csVisualSmall gives the offset -2.
        EXPECT_EQ(cupom_geometry.width, width);
        EXPECT_EQ(cupom_geometry.fontoffset, -2);
    }
}

} // namespace
