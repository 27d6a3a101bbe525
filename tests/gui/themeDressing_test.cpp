/*
 * Applies the theme to small windows and checks the colours, fonts, gradients, borders and spacing
 * their controls end up with. Expected colours are largely read from the theme object that was
 * applied, so those checks hold whatever it computes. Dressing comes directly from int_setcontrols
 * or an int_applytheme function, from int_hookscreen as windows and focus change, or from the
 * dialog functions, whose windows are inspected by a queued answer while open. Two tests go on to
 * sample or count painted pixels. The screen handlers and the program's theme outlive a test, so
 * TearDown has to reset them.
 */
#include "framework/libDialogs.h"
#include "framework/libForms.h"
#include "framework/libInterface.h"
#include "framework/libInterfaceTheme.h"
#include "platform/lcl/application.h"
#include "platform/lcl/bcControls.h"
#include "platform/lcl/extCtrls.h"
#include "platform/lcl/stdCtrls.h"
#include "support/modalWindows.h"
#include "support/testInstallation.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The theme as "tema.ini" leaves it when it has nothing to say, with its
// working colours computed, beside a window to dress.
class Dressing : public ::testing::Test {
protected:
    // The load comes first because it leaves the theme colour and colour style that the next call
    // computes the working colours from.
    void SetUp() override
    {
        int_loadfile(theme);
        int_updatethemecolor(theme, theme.ThemeColor, theme.ColorStyle);
        form = std::make_unique<TForm>();
        form->resize(400, 300);
    }

    // Runs before the members are destroyed. Screen() lives on after the test, so handlers working
    // with this fixture's theme must be gone before the theme is; the program's theme is switched
    // off too, or a test that hooked it would leave it active for the next one.
    void TearDown() override
    {
        Screen().OnActiveFormChange = {};
        Screen().OnActiveControlChange = {};
        int_processtheme().Active = false;
    }

    // For tests that depend on the focus, which a field gets only in the active window. It returns
    // void because ASSERT_TRUE leaves the function with a plain return.
    void showActive()
    {
        form->Show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    TestInstallation installation;
    ShownErrors shown;
    TVJApplyThemeObject theme;
    // Declared last and so destroyed first, while the theme used to dress it still exists.
    std::unique_ptr<TForm> form;
};

TEST_F(Dressing, ALabelKeepsItsColourButTakesTheThemeFont)
{
    auto* label = new TLabel(form.get());
    label->setName("lbNome");
    label->setColor(clWhite);
    label->setTag(tagSize16);
    auto* edit = new TEdit(form.get());
    edit->setName("edNome");

    int_setcontrols(theme, form.get(), false);

    EXPECT_EQ(label->Color(), clWhite);
    EXPECT_EQ(label->Font()->Name(), "Arial");
    EXPECT_EQ(label->Font()->Size(), 16);
    EXPECT_EQ(label->Font()->Color(), theme.FontColor);
    EXPECT_EQ(edit->Color(), theme.ControlColor);
    EXPECT_EQ(edit->Font()->Size(), 10);
    EXPECT_EQ(form->Color(), theme.BackColor) << "a window without title bar wears the back colour";
}

TEST_F(Dressing, TheFocusedControlShowsTheHighlightUntilTheFocusMovesOn)
{
    theme.ColorStyle = tcsCorPlana; // white text on the highlight: the change shows in both colours
    // The style was changed after SetUp, so the working colours are computed again.
    int_updatethemecolor(theme, theme.ThemeColor, theme.ColorStyle);
    // The fields sit inside a panel, so the highlight has to reach controls below the window's
    // first level.
    auto* panel = new TPanel(form.get());
    panel->setAlign(alClient);
    auto* first = new TEdit(panel);
    first->setName("edPrimeiro");
    auto* second = new TEdit(panel);
    second->setName("edSegundo");
    second->setTop(40);
    // No int_setcontrols here: hooked before the window is shown, the theme has to dress it and
    // follow the focus through the screen's events alone.
    int_hookscreen(theme);
    EXPECT_TRUE(theme.Active);
    showActive();

    first->SetFocus();
    EXPECT_EQ(first->Color(), theme.ActiveColor);
    EXPECT_EQ(first->Font()->Color(), theme.ActiveFontColor);
    EXPECT_EQ(second->Color(), theme.ControlColor);

    second->SetFocus();
    EXPECT_EQ(first->Color(), theme.ControlColor);
    EXPECT_EQ(first->Font()->Color(), theme.FontColor);
    EXPECT_EQ(second->Color(), theme.ActiveColor);
    EXPECT_EQ(second->Font()->Color(), theme.ActiveFontColor);
    EXPECT_TRUE(shown.texts.empty());
}

TEST_F(Dressing, UnnamedControlsDoNotShareTheHighlightOfAnUnnamedFocusedOne)
{
    // Neither field gets a name, so a highlight decided by comparing names would light both; it
    // has to go by the control itself.
    auto* focused = new TEdit(form.get());
    auto* other = new TEdit(form.get());
    other->setTop(40);
    int_hookscreen(theme);
    showActive();
    focused->SetFocus();

    EXPECT_EQ(focused->Color(), theme.ActiveColor);
    EXPECT_EQ(other->Color(), theme.ControlColor);
}

TEST_F(Dressing, TagsKeepControlsAndTheirChildrenFromTheDressing)
{
    // Each tag has its own reach. The title bar tag spares the control even with DressTagged set,
    // but not its child; the skip tag spares the control alone; the own theme tag stops the
    // descent, so the child is spared as well. DressTagged lifts the last two.
    const struct {
        const char* name;
        int tag;
        bool dressTagged;
        bool dressed;
        bool childDressed;
    } cases[] = {
        { "no tag", 0, false, true, true },
        { "title bar, always left alone", tagTitleBar, true, false, true },
        { "skipped alone", tagSkipUnlessDressTagged, false, false, true },
        { "skipped alone, dressed when asked", tagSkipUnlessDressTagged, true, true, true },
        { "own theme, children too", tagOwnTheme, false, false, false },
        { "own theme, dressed when asked", tagOwnTheme, true, true, true },
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        TForm window;
        auto* container = new TScrollBox(&window);
        container->setTag(entry.tag);
        auto* child = new TEdit(container);
        theme.DressTagged = entry.dressTagged;

        int_setcontrols(theme, &window, false);

        // Comparing the comparison with the expected flag checks both directions: a spared control
        // must not happen to wear the theme's colour.
        EXPECT_EQ(container->Color() == theme.BackColor, entry.dressed);
        EXPECT_EQ(child->Color() == theme.ControlColor, entry.childDressed);
    }
}

TEST_F(Dressing, TagsChooseTheFontSizeStyleAndColour)
{
    // Tags are bits that int_tags joins. Within a group only one takes effect: the smaller size,
    // italic before bold, grey before red. Without a bit for it, the size falls to 10 and the
    // colour to black, while the style stays as designed.
    const struct {
        const char* name;
        int tag;
        int size;
        int style;
        TColor color;
    } cases[] = {
        { "no bit: size 10, designed style kept", 0, 10, fsUnderline, clBlack },
        { "size 12", tagSize12, 12, fsUnderline, clBlack },
        { "size 20", tagSize20, 20, fsUnderline, clBlack },
        { "the smaller wins: 9 over 12", int_tags({ tagSize12, tagSize9 }), 9, fsUnderline, clBlack },
        { "the smaller wins: 16 over 20", int_tags({ tagSize20, tagSize16 }), 16, fsUnderline, clBlack },
        { "bold", tagBold, 10, fsBold, clBlack },
        { "italic over bold, never both", int_tags({ tagBold, tagItalic }), 10, fsItalic, clBlack },
        { "red", tagColorRed, 10, fsUnderline, rgbToColor(0xFF, 0x5B, 0x5B) },
        { "grey over red", int_tags({ tagColorRed, tagColorGrey }), 10, fsUnderline, rgbToColor(0xC0, 0xC0, 0xC0) },
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        TForm window;
        auto* label = new TLabel(&window);
        // A designed style no tag in the table asks for, so it shows whether the dressing left the
        // style alone or replaced it.
        label->Font()->setStyle(fsUnderline);
        label->setTag(entry.tag);
        auto* band = new TBCPanel(&window);
        band->setTag(entry.tag);

        int_setcontrols(theme, &window, true);

        EXPECT_EQ(label->Font()->Size(), entry.size);
        EXPECT_EQ(label->Font()->Style(), entry.style);
        EXPECT_EQ(label->Font()->Color(), entry.color);
        // For tagSize12 the label gets size 12 and the panel height 13; for tagSize9 with
        // tagSize12 they are 9 and 10.
        EXPECT_EQ(band->FontEx()->Height, entry.size + 1) << "a themed control's font is in pixels, one more";
        EXPECT_EQ(band->FontEx()->Color, entry.color);
    }
}

TEST_F(Dressing, TheDefaultThemeGivesButtonsADiamondGradientALightBorderAndRoundCorners)
{
    auto* button = new TBCButton(form.get());
    auto* panel = new TBCPanel(form.get());

    int_setcontrols(theme, form.get(), false);

    // Each button state owns its background, border and font. Just the three colours differ
    // between the rows; the shape of the gradient, the border and the shadow must be the same in
    // all.
    const struct {
        const char* name;
        TBCButtonState* state;
        TColor color, start, end;
    } states[] = {
        { "normal", button->StateNormal(), theme.NormalColor, theme.NormalGradientStart, theme.NormalGradientEnd },
        { "hover", button->StateHover(), theme.HoverColor, theme.HoverGradientStart, theme.HoverGradientEnd },
        { "clicked", button->StateClicked(), theme.ClickedColor, theme.ClickedGradientStart, theme.ClickedGradientEnd },
    };
    for (const auto& entry : states) {
        SCOPED_TRACE(entry.name);
        const TBCBackground& background = *entry.state->Background;
        EXPECT_EQ(background.Style, bbsGradient);
        EXPECT_EQ(background.Color, entry.color);
        EXPECT_EQ(background.Gradient1->GradientType, gtDiamond);
        EXPECT_EQ(QPointF(background.Gradient1->Point1XPercent, background.Gradient1->Point1YPercent), QPointF(50, 0));
        EXPECT_EQ(
            QPointF(background.Gradient1->Point2XPercent, background.Gradient1->Point2YPercent), QPointF(100, 50));
        EXPECT_EQ(background.Gradient1->StartColor, entry.start);
        EXPECT_EQ(background.Gradient1->EndColor, entry.end);
        const TBCBorder& border = *entry.state->Border;
        EXPECT_EQ(border.Style, bboSolid);
        EXPECT_EQ(border.Width, 1);
        EXPECT_EQ(border.LightWidth, 1);
        EXPECT_EQ(border.Color, theme.BorderColor);
        EXPECT_EQ(border.LightColor, clWhite);
        const TBCFont& font = *entry.state->FontEx;
        EXPECT_TRUE(font.Shadow);
        EXPECT_EQ(font.ShadowColor, clWhite);
        EXPECT_EQ(font.ShadowRadius, 5);
        EXPECT_EQ(font.Style, fsBold);
        EXPECT_EQ(font.Color, theme.TextColor);
    }
    EXPECT_EQ(button->Rounding()->RoundX, 8);
    EXPECT_EQ(button->Rounding()->RoundY, 8);
    EXPECT_EQ(button->Rounding()->RoundOptions, 0);

    const TBCGradient& vertical = *panel->Background()->Gradient1;
    EXPECT_EQ(panel->Background()->Style, bbsGradient);
    EXPECT_EQ(vertical.GradientType, gtLinear);
    EXPECT_EQ(
        QLineF(vertical.Point1XPercent, vertical.Point1YPercent, vertical.Point2XPercent, vertical.Point2YPercent),
        QLineF(0, 0, 0, 100));
}

TEST_F(Dressing, BackgroundsBordersAndCornersFollowTheirTables)
{
    auto* button = new TBCButton(form.get());
    // Read again after each call below, which relies on the theme writing into the existing object
    // instead of replacing it.
    const TBCBackground& background = *button->StateHover()->Background;

    int_applythemebackground(theme, button, tbDiamante1);
    EXPECT_EQ(background.Gradient1->GradientType, gtAngular) << "the first diamond is angular";
    int_applythemebackground(theme, button, tbDuo1);
    EXPECT_EQ(background.Gradient1EndPercent, 50);
    EXPECT_EQ(background.Gradient2->GradientType, gtLinear);
    EXPECT_EQ(QLineF(background.Gradient2->Point1XPercent, background.Gradient2->Point1YPercent,
                  background.Gradient2->Point2XPercent, background.Gradient2->Point2YPercent),
        QLineF(0, 90, 0, 10));
    // Has to follow tbDuo1: the 50 checked afterwards is what that call left behind.
    int_applythemebackground(theme, button, tbPlano);
    EXPECT_EQ(background.Style, bbsColor);
    EXPECT_EQ(background.Gradient1EndPercent, 50) << "a plain background sets no gradient";

    const TBCBorder& border = *button->StateClicked()->Border;
    // Wide borders first, so there are widths of 2 for the borderless case to leave untouched.
    int_applythemeborder(theme, button, tboBordasLargas);
    EXPECT_EQ(std::pair(border.Width, border.LightWidth), std::pair(2, 2));
    int_applythemeborder(theme, button, tboSemBorda);
    EXPECT_EQ(border.Style, bboNone);
    EXPECT_EQ(std::pair(border.Width, border.LightWidth), std::pair(2, 2)) << "no border keeps the widths";

    // A cut corner is one bevel flag with the other three corners squared; the plain curves differ
    // in radius alone.
    const struct {
        TVJThemeRound rounding;
        int radius;
        int options;
    } corners[] = {
        { trSemCurva, 0, 0 },
        { trCurvaPequena, 4, 0 },
        { trCurvaGrande, 12, 0 },
        { trCorteEsquerdoInferior, 12, rrBottomLeftBevel | rrTopLeftSquare | rrTopRightSquare | rrBottomRightSquare },
        { trCorteDireitoSuperior, 12, rrTopRightBevel | rrTopLeftSquare | rrBottomLeftSquare | rrBottomRightSquare },
    };
    for (const auto& entry : corners) {
        SCOPED_TRACE(int_membername(entry.rounding));
        // The same button goes through the rows in order, so options must be replaced, not added:
        // after trCorteEsquerdoInferior, a leftover bottom left bevel would fail the last row.
        int_applythemeround(theme, button, entry.rounding);
        EXPECT_EQ(button->Rounding()->RoundX, entry.radius);
        EXPECT_EQ(button->Rounding()->RoundY, entry.radius);
        EXPECT_EQ(button->Rounding()->RoundOptions, entry.options);
    }
}

TEST_F(Dressing, AWindowWithATitleBarWearsItsColourAndAFrameOfIt)
{
    form->setBorderStyle(bsDialog);
    auto* content = new TPanel(form.get());
    content->setAlign(alClient);
    auto* buttons = new TPanel(form.get());
    buttons->setAlign(alBottom);
    int_createtitlebar(theme, form.get(), "Título", false);
    form->AlignControls();

    int_setcontrols(theme, form.get(), false);

    // With a title bar the window takes the start of the normal gradient instead of BackColor,
    // which makes bar and frame one colour.
    EXPECT_EQ(form->Color(), theme.NormalGradientStart);
    EXPECT_EQ(int_findtitlebar(theme, form.get())->Color(), theme.NormalGradientStart);
    // The window's colour shows as a frame where the children keep 2 pixels away. Of these two
    // panels only the bottom one touches the lower edge, so only it has a bottom gap.
    const TBorderSpacing* client = content->BorderSpacing();
    EXPECT_EQ(std::tuple(client->Left(), client->Top(), client->Right(), client->Bottom()), std::tuple(2, 0, 2, 0))
        << "the content touches the sides only";
    const TBorderSpacing* bottom = buttons->BorderSpacing();
    EXPECT_EQ(std::tuple(bottom->Left(), bottom->Top(), bottom->Right(), bottom->Bottom()), std::tuple(2, 0, 2, 2));
    // The spacing must also have taken effect in the layout: the test does not call AlignControls
    // after the dressing.
    EXPECT_EQ(content->geometry().left(), 2);
}

TEST_F(Dressing, CheckBoxesAndRadioButtonsArePaintedInTheThemeColour)
{
    theme.ColorStyle = tcsEscuro;
    auto* check = new TCheckBox(form.get());
    check->setCaption("Imprime via do cliente");
    check->SetBounds(10, 10, 250, 30);
    auto* radio = new TRadioButton(form.get());
    radio->setCaption("Crédito");
    radio->SetBounds(10, 50, 250, 30);
    const struct {
        const char* name;
        TWrappedControl* control;
        QStyle::SubElement indicator;
    } cases[] = {
        { "check box", check, QStyle::SE_CheckBoxIndicator },
        { "radio button", radio, QStyle::SE_RadioButtonIndicator },
    };
    for (const auto& entry : cases)
        entry.control->setTabStop(false); // unfocused: the back colour, not the highlight
    showActive();

    int_setcontrols(theme, form.get(), false);

    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        EXPECT_EQ(entry.control->Color(), theme.BackColor);
        EXPECT_EQ(entry.control->Font()->Color(), theme.FontColor);
        // The far end of the control, past its caption, shows the back colour.
        const QImage painted = entry.control->grab().toImage();
        EXPECT_EQ(painted.pixelColor(painted.width() - 3, painted.height() / 2), toQColor(theme.BackColor));
        // The box keeps the system's field colour: on the dark window it
        // still shows where to click.
        auto* button = entry.control->findChild<QAbstractButton*>();
        ASSERT_NE(button, nullptr);
        QStyleOptionButton option;
        // initFrom copies the button's rectangle and state, from which the style works out where
        // it draws the indicator, in the button's coordinates.
        option.initFrom(button);
        const QRect box = button->style()->subElementRect(entry.indicator, &option, button);
        // On the 0 to 255 grey scale. Both are unchecked, so the centre holds no mark, only the
        // field colour.
        EXPECT_GT(qGray(painted.pixel(box.center())), 200);
    }
}

// The message box's text stands over its icon. Black text over a black
// picture shows only through its white halo, which must be a solid band
// around the strokes, wider than the strokes themselves, not a faint glow.
TEST_F(Dressing, AMessageTextKeepsAWhiteHaloOverADarkPicture)
{
    const auto countPixels = [](const QImage& image, auto wanted) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                count += wanted(qGray(image.pixel(x, y)));
        }
        return count;
    };
    // Builds a new window each time, so the pictures share nothing but the text and size. The
    // label is transparent, so the panel's grab holds the background, the halo and the strokes
    // together.
    const auto rendered = [&](TColor background, bool halo) {
        TForm window;
        window.resize(300, 60);
        auto* panel = new TPanel(&window);
        panel->setAlign(alClient);
        panel->setColor(background);
        auto* label = new TLabel(panel);
        label->setAlign(alClient);
        label->setTransparent(true);
        label->setCaption("Retire o cartão.");
        label->Font()->setSize(16);
        label->Font()->setColor(clBlack);
        if (halo)
            setThemeTextShadow(label, trSombraBrancaMedia);
        // The window is never shown, so the label's place in it is laid out by hand.
        window.AlignControls();
        return panel->grab().toImage();
    };

    const int ink = countPixels(rendered(clWhite, false), [](int grey) { return grey < 128; });
    const int halo = countPixels(rendered(clBlack, true), [](int grey) { return grey > 200; });
    // Guards the comparison: with no text painted, ink would be 0 and any few light pixels would
    // pass.
    ASSERT_GT(ink, 100);
    EXPECT_GT(halo, ink);
    // The same black picture without the halo has no light pixel, so those counted above are the
    // halo's.
    EXPECT_EQ(countPixels(rendered(clBlack, false), [](int grey) { return grey > 200; }), 0);
}

TEST_F(Dressing, MessageBoxesWearTheirKindsColour)
{
    const struct {
        int kind;
        TVJThemeColor color;
    } cases[] = {
        { dkInformation, tcAzulTurquesa },
        { dkWarning, tcAmareloQueimado },
        { dkError, tcBordo },
        { dkConfirmation, tcVerdeFloresta },
    };
    ModalAnswers answers;
    for (const auto& entry : cases) {
        SCOPED_TRACE(int_membername(entry.color));
        // A separate theme computed from the kind's colour in the tcsGelo style; the box must show
        // the colours of this one, not the fixture's.
        TVJApplyThemeObject expected;
        int_updatethemecolor(expected, entry.color, tcsGelo);
        TColor titleColor = 0;
        TColor buttonStart = 0;
        TColor windowColor = 0;
        // The colours are copied while the box is open; its controls are not to be touched after
        // the call returns.
        answers.then([&](QWidget* window) {
            titleColor = window->findChild<TControl*>(QStringLiteral("pnTitlePanel"))->Color();
            buttonStart = window->findChild<TBCButton*>(QStringLiteral("btok"))
                              ->StateNormal()
                              ->Background->Gradient1->StartColor;
            windowColor = static_cast<TControl*>(window)->Color();
            pressKey(window, Qt::Key_Return);
        });
        dlg_dialog("Mensagem", entry.kind, dbOk);
        EXPECT_EQ(titleColor, expected.NormalGradientStart);
        EXPECT_EQ(buttonStart, expected.NormalGradientStart);
        EXPECT_EQ(windowColor, expected.NormalGradientStart);
    }
}

TEST_F(Dressing, BuiltWindowsWearTheProgramsThemeOnceItIsHooked)
{
    // A reference, not a copy: the dialog functions take their theme from this object, and the
    // fixture's own theme does not stand in for it.
    TVJApplyThemeObject& programTheme = int_processtheme();
    int_loadfile(programTheme);
    int_hookscreen(programTheme);
    ModalAnswers answers;
    TColor fieldColor = 0;
    bool hasTitleBar = false;
    answers.then([&](QWidget* window) {
        // The field holds the focus for real, and wears the highlight, once
        // its window is the active one.
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        fieldColor = window->findChild<TControl*>(QStringLiteral("ctinput"))->Color();
        hasTitleBar = window->findChild<TControl*>(QStringLiteral("pnTitlePanel")) != nullptr;
        pressKey(window, Qt::Key_Escape);
    });
    std::string value;
    dlg_inputstring("Cliente", "Nome:", "Maria", value);

    EXPECT_TRUE(hasTitleBar);
    EXPECT_EQ(fieldColor, programTheme.ActiveColor) << "the focused field";
}

} // namespace
