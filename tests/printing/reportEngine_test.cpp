/*
 * Tests the report engine directly, without the receipt and preview classes. Numbers and formulas
 * are compared as values. For layout, a test fills a Report with bands, calls prepare() and then
 * counts the pages, or draws one with drawn() and probes it with inkAt(). box() puts solid black
 * where a band should show, so those probes do not depend on fonts. Exported PDFs are measured by
 * a separate tool, pdfinfo.
 */
#include "platform/report/formula.h"
#include "platform/report/report.h"
#include "platform/report/reportPrinter.h"
#include "spoolerSupport.h"
#include "support/testInstallation.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <map>
#include <regex>

namespace {

using namespace platform::report;

// A data source over rows in memory: first() and next() move through them until eof(). An empty
// list is at its end at once, and field() must not be called there, as rows_.at() throws.
class Records : public DataSource {
public:
    explicit Records(std::vector<std::map<QString, QVariant>> rows)
        : rows_(std::move(rows))
    {
    }
    void first() override { current_ = 0; }
    void next() override { ++current_; }
    bool eof() const override { return current_ >= rows_.size(); }
    // Tells two cases apart: a name the row does not have throws, a field that is there but null
    // gives nullopt.
    std::optional<QVariant> field(const QString& name) const override
    {
        const auto& row = rows_.at(current_);
        const auto found = row.find(name);
        if (found == row.end())
            throw std::out_of_range("campo desconhecido");
        if (found->second.isNull())
            return std::nullopt;
        return found->second;
    }

private:
    std::vector<std::map<QString, QVariant>> rows_;
    size_t current_ = 0;
};

QImage drawn(const Report& report, int page)
{
    QImage image(report.widthPixels(), report.heightPixels(), QImage::Format_RGB32);
    // 96 dots per inch, so the tests can probe the image at the pixel positions of the layout.
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    image.fill(Qt::white);
    QPainter painter(&image);
    report.renderPage(painter, page);
    return image;
}

bool inkAt(const QImage& image, int x, int y)
{
    return qGray(image.pixel(x, y)) < 128;
}

// A solid black box: its ink is easy to find on a drawn page.
Image& box(Band& band, int top, int height)
{
    auto image = std::make_unique<Image>(&band);
    // Four by four pixels are enough, because stretch spreads them over the whole control.
    image->picture = QImage(4, 4, QImage::Format_RGB32);
    image->picture.fill(Qt::black);
    image->stretch = true;
    image->left = 0;
    image->top = top;
    image->setWidth(band.width());
    image->setHeight(height);
    return band.add(std::move(image));
}

// Masks use a point for decimals and a comma for thousands, and the output has them the Brazilian
// way round. A value that rounds to zero loses its sign, so -0.004 gives 0,00. The # leaves out
// digits that are not needed, so 1000 shows no decimals, and % is added without multiplying by
// 100.
TEST(ReportEngine, NumbersFollowTheMaskAndTheLocale)
{
    const struct {
        const char* mask;
        double value;
        const char* text;
    } cases[] = {
        { ",0.00", 1234.5, "1.234,50" },
        { ",0.00", -1234567.891, "-1.234.567,89" },
        { "0.00", -0.004, "0,00" },
        { "#,##0.##", 1000, "1.000" },
        { "R$ ,0.00", 0.5, "R$ 0,50" },
        { "0%", 100, "100%" },
        { "000", 7, "007" },
        { "", 2.5, "2,5" },
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.mask);
        EXPECT_EQ(formatNumber(QString::fromUtf8(each.mask), each.value).toStdString(), each.text);
    }
}

TEST(ReportEngine, FormulasReadTheCurrentRecord)
{
    Records records({ { { u"preco"_qs, 2.5 }, { u"quantidade"_qs, 4 }, { u"nome"_qs, u"Café"_qs } } });
    records.first();
    // Multiplication goes first: 2.5 x 4 + 1 = 11, where adding first would give 12.5.
    EXPECT_DOUBLE_EQ(evaluateFormula(u"preco * quantidade + 1"_qs, &records).toDouble(), 11);
    EXPECT_DOUBLE_EQ(evaluateFormula(u"-(preco - 0.5) / 2"_qs, &records).toDouble(), -1);
    EXPECT_EQ(evaluateFormula(u"'Produto: ' + nome"_qs, &records).toString(), u"Produto: Café"_qs);
    // A missing operand, an open bracket, a division by zero, an unknown field and an open quote:
    // each has to throw instead of yielding a value.
    for (const char* invalid : { "preco *", "(1 + 2", "1 / 0", "custo + 1", "'aberto" }) {
        SCOPED_TRACE(invalid);
        EXPECT_ANY_THROW(evaluateFormula(QString::fromUtf8(invalid), &records));
    }
}

// On the first page the header runs from 38 to 48, the title to 68 and the details to 168 and 268.
// A third detail would end at 368, past the footer's start at 330, so it opens page two and runs
// there from 48 to 148. The title is added before the header yet printed below it: the type
// decides the place, not the order of adding.
TEST(ReportEngine, TopBandsTitleOnceFooterAtTheBottomDetailsPerRecord)
{
    Report report;
    report.setPaperSize(PaperSize::Custom);
    report.paperWidth = 100;
    report.paperHeight = 100; // 378 pixels, body from 38 to 340 less the footer
    Band& title = report.addBand();
    title.type = BandType::Title;
    title.setHeight(20);
    box(title, 0, 20);
    Band& header = report.addBand();
    header.type = BandType::Header;
    header.setHeight(10);
    box(header, 0, 10);
    Band& footer = report.addBand();
    footer.type = BandType::Footer;
    footer.setHeight(10);
    box(footer, 0, 10);
    Band& detail = report.addBand();
    detail.type = BandType::Detail;
    detail.setHeight(100);
    auto memo = std::make_unique<DataMemo>(&detail);
    memo->dataField = u"texto"_qs;
    memo->setWidth(detail.width());
    detail.add(std::move(memo));
    // Covers 50 to 90 of the detail, below the memo's text, so a probe at 60 hits the box.
    box(detail, 50, 40);
    Records records(
        { { { u"texto"_qs, u"um"_qs } }, { { u"texto"_qs, u"dois"_qs } }, { { u"texto"_qs, u"três"_qs } } });
    report.dataSource = &records;

    report.prepare();
    ASSERT_EQ(report.pageCount(), 2) << "two details fit the first page, the third goes to the next";
    const QImage first = drawn(report, 0);
    const QImage second = drawn(report, 1);
    const int top = 38; // 10 mm
    EXPECT_TRUE(inkAt(first, 60, top + 5)) << "header";
    EXPECT_TRUE(inkAt(first, 60, top + 15)) << "title under the header";
    EXPECT_TRUE(inkAt(first, 60, top + 30 + 60)) << "first detail";
    EXPECT_TRUE(inkAt(first, 60, top + 130 + 60)) << "second detail";
    EXPECT_TRUE(inkAt(first, 60, 340 - 5)) << "footer above the bottom margin";
    EXPECT_TRUE(inkAt(second, 60, top + 5)) << "header again";
    EXPECT_TRUE(inkAt(second, 60, top + 10 + 60)) << "third detail, without the title";
    // Row 153 lies just under the detail, which ends at 148; nothing follows it before the footer.
    EXPECT_FALSE(inkAt(second, 60, top + 10 + 100 + 5));
    EXPECT_TRUE(inkAt(second, 60, 340 - 5));
}

// The filler takes 120 of the 151 pixels and leaves 31, too few for the tail's 50. An optimistic
// band is judged by its ink: none or 20 pixels fit and it stays, 60 do not and it moves. Without
// the flag even an empty tail moves.
TEST(ReportEngine, OptimisticBandStaysWhenItsInkFitsOthersMoveToTheNextPage)
{
    const struct {
        bool optimistic;
        int inkHeight;
        int pages;
    } cases[] = { { true, 0, 1 }, { true, 20, 1 }, { true, 60, 2 }, { false, 0, 2 } };
    for (const auto& each : cases) {
        SCOPED_TRACE(std::to_string(each.optimistic) + " " + std::to_string(each.inkHeight));
        Report report;
        report.setPaperSize(PaperSize::Custom);
        report.paperWidth = 60;
        report.paperHeight = 60; // body of 40 mm, 151 pixels
        Band& filler = report.addBand();
        filler.type = BandType::Summary;
        filler.setHeight(120);
        Band& tail = report.addBand();
        tail.type = BandType::Summary;
        tail.setHeight(50);
        tail.optimisticPageBreak = each.optimistic;
        if (each.inkHeight > 0)
            box(tail, 0, each.inkHeight);
        report.prepare();
        EXPECT_EQ(report.pageCount(), each.pages);
    }
}

TEST(ReportEngine, BandsGrowWithWrappedText)
{
    Report report;
    Band& band = report.addBand();
    band.autoSize = true;
    band.autoExpand = true;
    auto memo = std::make_unique<Memo>(&band);
    memo->setWidth(100);
    Memo& text = band.add(std::move(memo));
    text.lines = QStringList { u"curto"_qs };
    // Read without a prepare() in between, so the band has to measure its text when it is asked
    // for its height.
    const int oneLine = band.height();
    text.lines = QStringList { QString(40, u'x') + u" palavra outra palavra ainda mais palavras"_qs };
    EXPECT_GE(band.height(), 3 * oneLine);
    text.wordWrap = false;
    EXPECT_EQ(band.height(), oneLine);
}

TEST(ReportEngine, Code39BarsOfEveryCharacter)
{
    Report report;
    Band& band = report.addBand();
    band.setHeight(60);
    auto barcode = std::make_unique<Barcode>(&band);
    barcode->setWidth(band.width());
    barcode->setHeight(40);
    barcode->setCode(u"TEF123"_qs);
    band.add(std::move(barcode));
    report.prepare();
    const QImage page = drawn(report, 0);
    int bars = 0;
    bool inBar = false;
    for (int x = 0; x < page.width(); ++x) {
        // Row 58 cuts through the middle of the barcode: 38 pixels of margin plus half of its 40.
        // A bar is counted where paper turns to ink, so its thickness does not matter.
        const bool ink = inkAt(page, x, 38 + 20);
        bars += ink && !inBar;
        inBar = ink;
    }
    EXPECT_EQ(bars, 8 * 5) << "start, six characters and stop, five bars each";

    Barcode invalid(&band);
    // Code 39 keeps the asterisk for its start and stop character, so it cannot be part of the
    // code.
    EXPECT_THROW(invalid.setCode(u"a*b"_qs), std::invalid_argument);
}

TEST(ReportEngine, PdfPagesHaveTheReportsPaperAndOrientation)
{
    TestInstallation installation;
    const struct {
        PaperSize size;
        Orientation orientation;
        double width;
        double height;
    } cases[] = {
        { PaperSize::A4, Orientation::Portrait, 210, 297 },
        { PaperSize::A4, Orientation::Landscape, 297, 210 },
        { PaperSize::Custom, Orientation::Portrait, 58, 123.4 },
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(std::to_string(each.width) + " x " + std::to_string(each.height));
        Report report;
        report.setPaperSize(each.size);
        // Set in the A4 cases too, where the expected 210 x 297 shows that these two must not
        // count. Landscape swaps the sides.
        report.paperWidth = 58;
        report.paperHeight = 123.4;
        report.orientation = each.orientation;
        report.addBand().setHeight(30);
        const std::string file = installation.path("pagina.pdf");
        exportPdf(report, QString::fromStdString(file));
        std::smatch match;
        const std::string info = commandOutput("pdfinfo '" + file + "'");
        ASSERT_TRUE(std::regex_search(info, match, std::regex(R"(Page size:\s+([\d.]+) x ([\d.]+) pts)"))) << info;
        EXPECT_NEAR(std::stod(match[1]) * 25.4 / 72, each.width, 0.3);
        EXPECT_NEAR(std::stod(match[2]) * 25.4 / 72, each.height, 0.3);
    }
}

} // namespace
