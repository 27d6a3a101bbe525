/*
 * Tests the title bar that the theme puts on a window in place of the system's frame. The fixture
 * loads one theme, and the tests build forms around it, either bare or shown at known bounds
 * through shownWindow, and find the bar's parts by name. Some tests read back layout and colours,
 * others send real mouse events and check the window's state, position or visibility. The theme
 * also holds the dragging state that the mouse tests look at.
 */
#include "framework/libInterface.h"
#include "framework/libInterfaceTheme.h"
#include "platform/lcl/application.h"
#include "platform/lcl/bcControls.h"
#include "platform/lcl/buttons.h"
#include "platform/lcl/stdCtrls.h"
#include "support/modalWindows.h"
#include "support/testInstallation.h"

#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

class TitleBar : public ::testing::Test {
protected:
    // Loads the theme first and then updates its colours from the values just loaded, because the
    // tests compare painted controls with the fields of theme.
    void SetUp() override
    {
        int_loadfile(theme);
        int_updatethemecolor(theme, theme.ThemeColor, theme.ColorStyle);
    }

    // A window of 400 x 300 at (100, 80), shown, with a title bar.
    std::unique_ptr<TForm> shownWindow(TFormBorderStyle style)
    {
        // The border style is set before the bar is created, since the style decides which buttons
        // the bar gets and is itself turned into bsNone by that call.
        auto form = std::make_unique<TForm>();
        form->setBorderStyle(style);
        form->SetBounds(100, 80, 400, 300);
        int_createtitlebar(theme, form.get(), "Relatório", false);
        int_setcontrols(theme, form.get(), false);
        form->Show();
        // An EXPECT and not an ASSERT, which would need a function returning void. If the window
        // is not exposed the test fails but still gets its form.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        return form;
    }

    // Looks through all levels below the form and gives null when no control has the name, so
    // callers that cannot be sure of it must check.
    static TControl* control(TForm& form, const char* name) { return form.findChild<TControl*>(QLatin1String(name)); }

    // Members are destroyed in reverse order, so the installation outlives the theme. Forms are
    // locals of the tests and are gone before all of these.
    TestInstallation installation;
    ShownErrors shown;
    TVJApplyThemeObject theme;
};

// The names come in the order of Controls(), so comparing them checks the order of the controls as
// well as their presence.
std::vector<std::string> namesOf(TWinControl* container)
{
    std::vector<std::string> names;
    for (TControl* child : container->Controls())
        names.push_back(child->Name());
    return names;
}

TEST_F(TitleBar, TakesTheFrameAndShowsTheButtonsTheWindowCanUse)
{
    const struct {
        const char* name;
        TFormBorderStyle style;
        bool withMore;
        std::vector<std::string> controls;
    } cases[] = {
        { "sizeable", bsSizeable, false, { "lbTitleLabel", "btTitleMinimize", "btTitleMaximize", "btTitleClose" } },
        { "dialog", bsDialog, false, { "lbTitleLabel", "btTitleClose" } },
        { "already borderless", bsNone, false, { "lbTitleLabel", "btTitleClose" } },
        { "with the MAIS button", bsSingle, true, { "lbTitleLabel", "btTitlePlus", "btTitleClose" } },
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        TForm form;
        form.setBorderStyle(entry.style);
        form.resize(400, 300);
        // Aligned to the top before the bar exists, to prove that the bar still goes above it and
        // pushes it down to 35, the bar's height.
        auto* band = new TBCPanel(&form);
        band->setAlign(alTop);

        TPanel* bar = int_createtitlebar(theme, &form, "Relatório", entry.withMore);
        // Ends the test here on null, since the bar is dereferenced below.
        ASSERT_NE(bar, nullptr);
        int_themetitlebar(theme, &form);

        EXPECT_EQ(form.BorderStyle(), bsNone);
        EXPECT_EQ(int_findtitlebar(theme, &form), bar);
        EXPECT_EQ(namesOf(bar), entry.controls);
        EXPECT_EQ(bar->geometry(), QRect(0, 0, 400, 35)) << "above the window's own top controls";
        EXPECT_EQ(band->Top(), 35);
        EXPECT_EQ(control(form, "lbTitleLabel")->Caption(), "Relatório");
        EXPECT_EQ(bar->Color(), theme.NormalGradientStart);
        EXPECT_EQ(control(form, "btTitleClose")->Font()->Color(), theme.FontColor);
        // In the cases without this button the lookup gives null, qobject_cast passes null on, and
        // the block is skipped.
        if (auto* more = qobject_cast<TBCButton*>(control(form, "btTitlePlus"))) {
            EXPECT_EQ(more->Tag(), tagOwnTheme) << "kept from the generic dressing";
            EXPECT_EQ(more->StateNormal()->FontEx->Height, 13);
            EXPECT_EQ(more->StateNormal()->Background->Gradient1->StartColor, theme.NormalGradientStart);
        }
    }
    EXPECT_TRUE(shown.texts.empty());
}

TEST_F(TitleBar, AWindowWithoutOneIsLeftAlone)
{
    TForm form;
    EXPECT_EQ(int_findtitlebar(theme, &form), nullptr);
    EXPECT_EQ(int_findtitlebar(theme, nullptr), nullptr);
    // Dressing a form that has no bar must do nothing: its colour keeps the default and no error
    // is shown.
    int_themetitlebar(theme, &form);
    EXPECT_EQ(form.Color(), clDefault);
    EXPECT_TRUE(shown.texts.empty());
}

TEST_F(TitleBar, WindowButtonsShowTheirSymbols)
{
    const std::unique_ptr<TForm> form = shownWindow(bsSizeable);
    for (const char* name : { "btTitleMinimize", "btTitleMaximize", "btTitleClose" }) {
        SCOPED_TRACE(name);
        // Pixels nearer the caption's colour than the bar's: the symbol.
        const QColor ink = toQColor(theme.FontColor);
        const QColor bar = toQColor(theme.NormalGradientStart);
        // Sum of the differences in red, green and blue, from 0 for equal colours to 765 between
        // black and white.
        const auto distance = [](const QColor& a, const QColor& b) {
            return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
        };
        const TControl* button = control(*form, name);
        const QImage painted = form->grab(QRect(button->mapTo(form.get(), QPoint()), button->size())).toImage();
        // Counts pixels strictly nearer to the ink; one equally far from both colours counts as
        // bar. More than 8 must be found, so an empty button fails.
        int inked = 0;
        for (int y = 0; y < painted.height(); ++y) {
            for (int x = 0; x < painted.width(); ++x)
                inked += distance(painted.pixelColor(x, y), ink) < distance(painted.pixelColor(x, y), bar);
        }
        EXPECT_GT(inked, 8);
    }
}

TEST_F(TitleBar, MaximiseThenTheSameButtonAgainRestoresTheWindow)
{
    const std::unique_ptr<TForm> form = shownWindow(bsSizeable);
    // Taken before the first click, as the place the second click must bring the window back to.
    const QRect normal = form->geometry();
    auto* maximize = qobject_cast<TSpeedButton*>(control(*form, "btTitleMaximize"));
    ASSERT_NE(maximize, nullptr);

    QTest::mouseClick(maximize, Qt::LeftButton);
    // The geometry may change after the click has returned, so the test waits for it before
    // reading state and constraints.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->geometry() == Screen().WorkAreaRect(); }));
    EXPECT_EQ(form->WindowState(), wsMaximized);
    EXPECT_EQ(form->Constraints()->MaxWidth(), Screen().WorkAreaWidth()) << "the task bar stays visible";
    EXPECT_EQ(form->Constraints()->MaxHeight(), Screen().WorkAreaHeight());

    QTest::mouseClick(maximize, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->geometry() == normal; }));
    EXPECT_EQ(form->WindowState(), wsNormal);
}

TEST_F(TitleBar, DraggingTheCaptionMovesTheWindowAsDraggingThePanelDoes)
{
    for (const char* grip : { "pnTitlePanel", "lbTitleLabel" }) {
        SCOPED_TRACE(grip);
        const std::unique_ptr<TForm> form = shownWindow(bsDialog);
        TControl* handle = control(*form, grip);
        // The point held by the mouse, in screen coordinates. The window has followed when the
        // same point of the grip, (3, 5), lies under the mouse again.
        const QPoint start = handle->mapToGlobal(QPoint(3, 5));
        // The mouse goes where a person's hand takes it; the window follows.
        const auto moveTo = [&](QPoint global) {
            QTest::mouseMove(handle, handle->mapFromGlobal(global));
            return QTest::qWaitFor([&] { return handle->mapToGlobal(QPoint(3, 5)) == global; });
        };

        QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, QPoint(3, 5));
        EXPECT_TRUE(theme.Dragging);
        EXPECT_TRUE(moveTo(start + QPoint(30, 20)));
        EXPECT_TRUE(moveTo(start + QPoint(-15, 45)));
        // Both moves are measured from the start and do not add up: (100, 80) + (-15, 45) = (85,
        // 125).
        EXPECT_EQ(form->pos(), QPoint(85, 125));
        QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, handle->mapFromGlobal(start + QPoint(-15, 45)));
        EXPECT_FALSE(theme.Dragging);
        EXPECT_EQ(form->size(), QSize(400, 300));
    }
}

TEST_F(TitleBar, OtherButtonsDoNotDrag)
{
    const std::unique_ptr<TForm> form = shownWindow(bsDialog);
    TControl* handle = control(*form, "pnTitlePanel");
    // The same press with the left button starts a drag in the test above; here the button is the
    // one difference.
    QTest::mousePress(handle, Qt::RightButton, Qt::NoModifier, QPoint(3, 5));
    EXPECT_FALSE(theme.Dragging);
    QTest::mouseRelease(handle, Qt::RightButton, Qt::NoModifier, QPoint(3, 5));
}

TEST_F(TitleBar, TheCloseButtonClosesOnlyItsWindow)
{
    // A second window with a bar of its own and the same theme stays open, to show that the click
    // finds the window its button belongs to.
    const std::unique_ptr<TForm> first = shownWindow(bsDialog);
    const std::unique_ptr<TForm> second = shownWindow(bsDialog);
    QTest::mouseClick(control(*second, "btTitleClose"), Qt::LeftButton);
    EXPECT_FALSE(second->isVisible());
    EXPECT_TRUE(first->isVisible());
}

TEST_F(TitleBar, MinimiseMinimisesTheProgram)
{
    const std::unique_ptr<TForm> form = shownWindow(bsSizeable);
    QTest::mouseClick(control(*form, "btTitleMinimize"), Qt::LeftButton);
    EXPECT_EQ(form->WindowState(), wsMinimized);
}

} // namespace
