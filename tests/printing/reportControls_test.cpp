/*
 * Places controls through TVJReport::rep_control and checks the class, settings and geometry of
 * what lands on the band. The fixture builds a report with one detail band of known width, so that
 * percentages turn into exact pixels. The tests then cover the kinds one by one, the image box's
 * fixed size and the answer to unknown kinds.
 */
#include "framework/libReport.h"
#include "platform/report/report.h"
#include "support/testInstallation.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

namespace report = platform::report;

class ReportControls : public ::testing::Test {
protected:
    void SetUp() override
    {
        builder.kind = rkHalfSheet;
        ASSERT_TRUE(builder.rep_create());
        // a band of exactly 400 pixels between the 10 mm margins
        builder.rlreport->paperWidth = 400 / report::pixelsPerMillimetre + 20;
        builder.rep_band(btDetail, false, 0);
        // The expected positions rest on this width: with 400 pixels, one per cent is 4 pixels. It
        // is asserted first so that a change in page or margin arithmetic stops the test here.
        ASSERT_EQ(builder.band->width(), 400);
        // These three settings differ in what they reach: the mask goes to ckFormula, the barcode
        // height to the barcodes and the image height to the images checked by imageOf.
        builder.numbermask = "0.000";
        builder.barcodeheight = 40;
        builder.imageheight = 30;
    }

    TestInstallation installation;
    TVJReport builder;
};

// Null when the control is not a Kind. The cast also accepts classes derived from Kind, so rows
// that need the exact class compare typeid as well.
template <typename Kind> const Kind* as(const report::Control& control)
{
    return dynamic_cast<const Kind*>(&control);
}

// The height of 30 is the imageheight set in SetUp, so this check does not fit the image box,
// which ignores that setting.
bool imageOf(const report::Control& control, bool center, bool stretch, bool scaled)
{
    const auto* image = as<report::Image>(control);
    return image && image->center == center && image->stretch == stretch && image->scaled == scaled
        && control.height() == 30;
}

// A vertical line has no draw kind of its own: it is a Line with an angle of 90, and its height is
// 6 like the others'.
bool drawOf(const report::Control& control, report::DrawKind kind, int angle)
{
    const auto* draw = as<report::Draw>(control);
    return draw && draw->kind == kind && draw->angle == angle && control.height() == 6;
}

TEST_F(ReportControls, EachKindMakesItsControlFromTheTextAndTheReportsSettings)
{
    // Each row gives a kind, the word wrap setting in force and a predicate over the control made.
    // Kinds that change class with word wrap appear twice.
    const struct {
        int kind;
        bool wordwrap;
        std::function<bool(const report::Control&)> made;
    } cases[] = {
        { ckLabel, false,
            [](const report::Control& made) {
                return typeid(made) == typeid(report::Label) && as<report::Label>(made)->caption == QStringLiteral("x1")
                    && !made.font.bold;
            } },
        { ckLabel, true,
            [](const report::Control& made) {
                // With word wrap on, the same label kind gives a Memo, and the text becomes its
                // only line.
                const auto* memo = as<report::Memo>(made);
                return typeid(made) == typeid(report::Memo) && memo->lines == QStringList { QStringLiteral("x1") }
                && memo->wordWrap && memo->autoSize;
            } },
        { ckBoldLabel, false,
            [](const report::Control& made) { return typeid(made) == typeid(report::Label) && made.font.bold; } },
        { ckDataText, false,
            [](const report::Control& made) {
                // For data kinds the text names the field, so the caption must stay empty.
                const auto* data = as<report::DataText>(made);
                return data && data->dataField == QStringLiteral("x1") && data->caption.isEmpty();
            } },
        { ckDataText, true,
            [](const report::Control& made) {
                const auto* data = as<report::DataMemo>(made);
                return data && data->dataField == QStringLiteral("x1") && data->lines.isEmpty() && data->wordWrap;
            } },
        { ckFormula, false,
            [](const report::Control& made) {
                const auto* result = as<report::DataResult>(made);
                return result && result->formula == QStringLiteral("x1")
                    && result->displayMask == QStringLiteral("0.000");
            } },
        { ckMoneyFormula, false,
            [](const report::Control& made) {
                // The money formula has its own mask, whatever numbermask the builder holds; here
                // that is 0.000.
                const auto* result = as<report::DataResult>(made);
                return result && result->displayMask == QStringLiteral(",0.00");
            } },
        { ckBarcode, false,
            [](const report::Control& made) {
                const auto* barcode = as<report::Barcode>(made);
                return barcode && barcode->code() == QStringLiteral("X1") && !barcode->showText && made.height() == 40;
            } },
        { ckBarcodeWithCode, false,
            [](const report::Control& made) {
                const auto* barcode = as<report::Barcode>(made);
                return barcode && barcode->showText;
            } },
        { ckImage, false, [](const report::Control& made) { return imageOf(made, false, false, false); } },
        { ckImageCentred, false, [](const report::Control& made) { return imageOf(made, true, false, false); } },
        { ckImageStretched, false, [](const report::Control& made) { return imageOf(made, false, true, false); } },
        { ckImageStretchedCentred, false,
            [](const report::Control& made) { return imageOf(made, true, true, false); } },
        { ckImageScaled, false, [](const report::Control& made) { return imageOf(made, false, false, true); } },
        { ckImageScaledCentred, false, [](const report::Control& made) { return imageOf(made, true, false, true); } },
        { ckAngleLabel, false,
            [](const report::Control& made) {
                const auto* label = as<report::AngleLabel>(made);
                return label && label->caption == QStringLiteral("x1");
            } },
        { ckLine, false, [](const report::Control& made) { return drawOf(made, report::DrawKind::Line, 0); } },
        { ckRectangle, false,
            [](const report::Control& made) { return drawOf(made, report::DrawKind::Rectangle, 0); } },
        { ckVerticalLine, false, [](const report::Control& made) { return drawOf(made, report::DrawKind::Line, 90); } },
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE("kind " + std::to_string(entry.kind) + (entry.wordwrap ? ", word-wrapped" : ""));
        // The setting stays on the builder between calls, so each row must set it, or a wrapped
        // row would alter the next one.
        builder.wordwrap = entry.wordwrap;
        // The barcode predicate compares the code with X1 in capitals, while the other rows look
        // for x1.
        const std::string text = entry.kind == ckBarcode || entry.kind == ckBarcodeWithCode ? "X1" : "x1";
        const report::Control* made = builder.rep_control(text, 2, 3, 10, 50, entry.kind);
        ASSERT_NE(made, nullptr);
        EXPECT_TRUE(entry.made(*made));
        // Left is 10 % of 400 and the width below is 50 % of it, 200. Top is taken in pixels as
        // given.
        EXPECT_EQ(made->left, 40);
        EXPECT_EQ(made->top, 3);
        EXPECT_EQ(made->width(), 200);
        EXPECT_EQ(made->alignment, report::Alignment::Center);
        EXPECT_TRUE(made->transparent);
    }
}

TEST_F(ReportControls, TheImageBoxKeepsItsSizeWhereOtherControlsAreNarrowedToTheBand)
{
    // From 90 % of the band on, half its width: past its right edge.
    const report::Control* image = builder.rep_control("", 0, 1, 90, 50, ckImageStretched);
    ASSERT_NE(image, nullptr);
    // Left is 90 % of 400, or 360. Half the band would be 200 pixels and end at 560, so the width
    // is cut to the 40 that remain less 4, giving 36.
    EXPECT_EQ(image->width(), 400 - 360 - 4);

    const report::Control* box = builder.rep_control("", 0, 1, 90, 50, ckImageBox);
    ASSERT_NE(box, nullptr);
    const auto* boxImage = as<report::Image>(*box);
    ASSERT_NE(boxImage, nullptr);
    EXPECT_TRUE(!boxImage->center && boxImage->stretch && boxImage->scaled);
    // The box ignores both the requested 50 % and the imageheight of 30. Starting at 360, it runs
    // to 497, past the band's edge at 400.
    EXPECT_EQ(box->width(), 137);
    EXPECT_EQ(box->height(), 73);
    // The band must have grown to hold the box: top 1, height 73 and 2 more make at least 76.
    EXPECT_GE(builder.band->height(), 1 + 73 + 2);
}

TEST_F(ReportControls, AnUnknownKindPlacesNothingAndAnswersThePreviousControl)
{
    const report::Control* label = builder.rep_control("um", 0, 1, 0, 100, ckLabel);
    const size_t placed = builder.band->controls().size();
    // Takes ckBoldLabel as the highest kind; a kind added right after it would no longer be
    // unknown and this list would have to change.
    for (const int kind : { -1, ckBoldLabel + 1, 99 }) {
        SCOPED_TRACE(kind);
        // The answer is the earlier label, not null, so a caller cannot tell from the pointer that
        // nothing was placed; the count below shows it.
        EXPECT_EQ(builder.rep_control("dois", 0, 1, 0, 100, kind), label);
        EXPECT_EQ(builder.band->controls().size(), placed);
    }
}

} // namespace
