/*
 * Two kinds of batching are checked here: font changes made between BeginUpdate and EndUpdate
 * raise one changed signal, and a label under a sizing pause keeps its size until the last pause
 * ends. The font cases run from a table, each on a fresh TFont whose signals are counted. The
 * sizing test compares the paused label with a twin that was given the same text and font without
 * a pause, so no pixel size is written down.
 */
#include "platform/lcl/extCtrls.h"
#include "platform/lcl/graphics.h"
#include "platform/lcl/stdCtrls.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Each announcement has a control measure its text again in the font of the
// moment; the changes of one update are announced once.
TEST(FontUpdate, ChangesMadeInOneUpdateAreAnnouncedOnceAtItsEnd)
{
    const struct {
        const char* what;
        // The count comes by reference so that a case can look at it halfway through its changes,
        // as the nested one does.
        std::function<void(TFont&, const int& announced)> change;
        int announced;
    } cases[] = {
        { "one change outside an update", [](TFont& font, const int&) { font.setSize(14); }, 1 },
        { "the whole font in one update",
            [](TFont& font, const int&) {
                font.BeginUpdate();
                font.setName("DejaVu Sans");
                font.setSize(14);
                font.setStyle(fsBold);
                font.setColor(clWhite);
                font.EndUpdate();
            },
            1 },
        { "an update that changes nothing",
            [](TFont& font, const int&) {
                font.BeginUpdate();
                font.setSize(font.Size());
                font.EndUpdate();
            },
            0 },
        { "nested updates, announced at the outer end",
            [](TFont& font, const int& announced) {
                font.BeginUpdate();
                font.BeginUpdate();
                font.setSize(14);
                font.EndUpdate();
                // Two begins and one end leave one update open, so the size change is still held
                // back.
                EXPECT_EQ(announced, 0);
                font.setStyle(fsBold);
                font.EndUpdate();
            },
            1 },
        { "an end without a beginning",
            [](TFont& font, const int&) {
                // The unmatched end must not upset the nesting: the change after it is announced
                // at once, as usual.
                font.EndUpdate();
                font.setSize(14);
            },
            1 },
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        TFont font;
        int announced = 0;
        QObject::connect(&font, &TFont::changed, [&] { ++announced; });
        each.change(font, announced);
        EXPECT_EQ(announced, each.announced);
    }
}

TEST(AutoSizing, APausedControlSizesItselfOnceTheLastPauseEnds)
{
    TPanel window(nullptr);
    window.resize(500, 200);
    const auto design = [](TLabel* label) {
        label->setCaption("Pagamento aprovado");
        label->Font()->setSize(20);
        label->Font()->setStyle(fsBold);
    };
    auto* measuredEachTime = new TLabel(&window);
    design(measuredEachTime);
    auto* label = new TLabel(&window);
    // Taken before any caption or font is set, so a measurement made during the pause would show
    // as a different size.
    const QSize unmeasured = label->size();

    window.DisableAutoSizing();
    window.DisableAutoSizing();
    design(label);
    EXPECT_EQ(label->size(), unmeasured);
    window.EnableAutoSizing();
    EXPECT_EQ(label->size(), unmeasured) << "the outer pause still holds";
    window.EnableAutoSizing();
    EXPECT_EQ(label->size(), measuredEachTime->size());

    {
        // This pause is on the label itself and ends with the block, which is when the longer
        // caption gets measured.
        const AutoSizingPause pause(label);
        label->setCaption("Pagamento aprovado no débito");
        EXPECT_EQ(label->size(), measuredEachTime->size());
    }
    EXPECT_GT(label->width(), measuredEachTime->width());
    label->setCaption("Pagamento");
    EXPECT_LT(label->width(), measuredEachTime->width()) << "measured at every change again";
}

} // namespace
