/*
 * Dresses windows and their controls in the theme, and builds and drives a title bar that stands
 * in for the system one. Screen events start the work: a newly active window is walked in full,
 * while a focus change gives its direct children a light pass and then dresses the focused control
 * completely. A walk recomputes the theme's working colours, dresses the window itself if it
 * starts at one, then goes through the children and down into those that hold controls. For one
 * control, a common step sets colour and font, and a table keyed by class name adds the rest.
 */
#include "framework/libInterfaceTheme.h"

#include "framework/libSystem.h"
#include "framework/liblog.h"
#include "platform/lcl/application.h"
#include "platform/lcl/bcControls.h"
#include "platform/lcl/bgraProgress.h"
#include "platform/lcl/buttons.h"
#include "platform/lcl/qtText.h"
#include "platform/lcl/stdCtrls.h"

#include <QMetaProperty>
#include <QVariant>

#include <algorithm>
#include <array>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

// The guarded and traced routines below report under this unit name, followed by their own routine
// name.
constexpr std::string_view unit = "libInterface";

// The dressing of one control and of a focus change runs on every focus
// change: its failures are written, never shown.
constexpr int writtenOnly = logWrite | logWithTrace;

// Class-name lists. An upper-case class name followed by ";" is searched in
// the text, so the tail of a listed name counts as listed too.
constexpr std::string_view keepsOwnColor
    = "TDBGRID;TLABEL;TPANEL;TGROUPBOX;TRADIOGROUP;TRADIOBUTTON;TRLPREVIEW;TBGRAFLASHPROGRESSBAR;TKMEMO;";
// These classes keep only the font they publish as "Font". The dressing of a published "FontEx"
// does not look at this list.
constexpr std::string_view keepsOwnFont = "TBCRADIALPROGRESSBAR;TKMEMO;";
// The font of these classes takes FontColor even with the focus, where other controls change to
// ActiveFontColor.
constexpr std::string_view fontColorEvenFocused = "TDBGRID;";

// A control's class name in upper case, with the ";" the lists end names with.
std::string listKey(const QObject* control)
{
    // Only the letters a to z are raised, so the result does not depend on the locale: "TBCButton"
    // gives "TBCBUTTON;".
    std::string key = control->metaObject()->className();
    for (char& letter : key) {
        if (letter >= 'a' && letter <= 'z')
            letter = static_cast<char>(letter - 'a' + 'A');
    }
    // The closing ";" keeps the start of a listed name from matching: "TDB;" is not found in
    // "TDBGRID;".
    key += ';';
    return key;
}

// A plain substring search, so the key has to come from listKey. "TBCPANEL;" is not found in a
// list that holds "TLABEL;TPANEL;", because there "TPANEL;" follows a ";" and not "TBC".
bool listed(std::string_view list, const std::string& key)
{
    return list.find(key) != std::string_view::npos;
}

// With several bits given, all of them must be set, not just one.
bool hasTag(int tag, int bits)
{
    return (tag & bits) == bits;
}

// The smallest size whose bit is set wins; 10 without any.
int tagFontSize(int tag)
{
    // The order of this table is the rule: the sizes rise, so the first bit found is the smallest
    // size. A new size has to go in at its place by size, not by bit value.
    constexpr std::pair<int, int> sizes[]
        = { { tagSize9, 9 }, { tagSize10, 10 }, { tagSize12, 12 }, { tagSize16, 16 }, { tagSize20, 20 } };
    // A tag of 0x2800 carries tagSize12 and tagSize20. The loop passes 9 and 10, meets 12 and
    // returns it, so 20 is never tried.
    for (const auto& [bit, size] : sizes) {
        if (hasTag(tag, bit))
            return size;
    }
    return 10;
}

// Grey is tested first, so a tag with both colour bits gives grey. A tag colour also wins over the
// focus colour, since that one arrives here only as the fallback.
TColor tagFontColor(int tag, TColor fallback)
{
    if (hasTag(tag, tagColorGrey))
        return rgbToColor(0xC0, 0xC0, 0xC0);
    if (hasTag(tag, tagColorRed))
        return rgbToColor(0xFF, 0x5B, 0x5B);
    return fallback;
}

// Each style bit replaces the whole style, italic after bold: never both.
std::optional<int> tagFontStyle(int tag)
{
    if (hasTag(tag, tagItalic))
        return fsItalic;
    if (hasTag(tag, tagBold))
        return fsBold;
    // No style bit means that dressFont leaves the style as it is, which differs from setting a
    // plain style.
    return std::nullopt;
}

// A setting an object publishes, looked up by name. Every focus change
// dresses every control of the window, so each class's settings are looked
// up once and remembered, under names of their own: a caller's text may not
// outlive the call.
QMetaProperty published(const QObject* object, std::string_view name)
{
    // Keyed by meta-object, so all objects of one class share an entry. The map has no lock, so
    // the dressing has to stay on one thread.
    static std::unordered_map<const QMetaObject*, std::map<std::string, QMetaProperty, std::less<>>> known;
    const QMetaObject* meta = object->metaObject();
    std::map<std::string, QMetaProperty, std::less<>>& properties = known[meta];
    // The transparent std::less<> lets the string_view be searched as it is, so a hit builds no
    // std::string.
    if (const auto found = properties.find(name); found != properties.end())
        return found->second;
    const std::string owned(name);
    // A setting the class lacks is remembered as well, as an invalid QMetaProperty, so the failed
    // search is not repeated either. Callers test isValid() before they read or write.
    const int index = meta->indexOfProperty(owned.c_str());
    const QMetaProperty property = index >= 0 ? meta->property(index) : QMetaProperty();
    properties.emplace(owned, property);
    return property;
}

// Settings by name through the property system: an object that does not
// publish the setting is simply not given the value. A value it already
// has is not given again, so that nothing repaints for nothing.
void setPublished(QObject* object, std::string_view name, const QVariant& value)
{
    // Null is accepted so that the result of publishedObject or publishedPath can be passed
    // straight in, as dressGrid does with "TitleFont".
    if (!object)
        return;
    const QMetaProperty property = published(object, name);
    if (property.isValid() && property.read(object) != value)
        property.write(object, value);
}

// The object a control publishes under the name (its font, say), or null.
QObject* publishedObject(const QObject* object, std::string_view name)
{
    if (!object)
        return nullptr;
    const QMetaProperty property = published(object, name);
    // value<QObject*>() gives null when the property holds something other than an object, so
    // callers have a single failure to handle.
    return property.isValid() ? property.read(object).value<QObject*>() : nullptr;
}

// An object reached through several published objects ("TabPanelOptions",
// "Colors"), or null where the chain breaks.
QObject* publishedPath(QObject* object, std::initializer_list<std::string_view> names)
{
    // Once a step gives null, publishedObject returns null for the remaining names, so the loop
    // needs no early exit. With no names the object itself comes back.
    for (const std::string_view name : names)
        object = publishedObject(object, name);
    return object;
}

// One field of a themed control's look, set as its published setting would
// set it: the control hears only of a real change.
template <typename Look, typename Field, typename Value> void change(Look* look, Field Look::*field, Value value)
{
    // The value is converted to the field's type before the comparison, so that both sides are
    // compared as the control would store them.
    const auto wanted = static_cast<Field>(value);
    if (look->*field != wanted) {
        look->*field = wanted;
        // The signal is sent per field. A look that gets five new values announces five changes,
        // and one that already has them announces none.
        emit look->changed();
    }
}

// Colours go through the property system as unsigned integers. Every colour handed to setPublished
// is wrapped here, so that the comparison there sees one type of value from this side.
QVariant colorValue(TColor color)
{
    return QVariant::fromValue(static_cast<uint>(color));
}

// Name, size, colour and style of a font object a control publishes: the
// window library's fonts take the size in points ("Size"), the themed
// controls' fonts in pixels ("Height").
void dressFont(QObject* font, const TVJApplyThemeObject& theme, int size, TColor color, std::optional<int> style)
{
    // A null font fails both casts, so a control that publishes no such font passes through here
    // unchanged.
    if (auto* plain = qobject_cast<TFont*>(font)) {
        // One change for the whole font: the control measures its text in
        // the theme's font only, not in each step on the way to it.
        plain->BeginUpdate();
        plain->setName(theme.FontName);
        plain->setSize(size);
        plain->setColor(color);
        if (style)
            plain->setStyle(*style);
        // This must follow every setter above: an update left open would keep the control from
        // hearing of its new font.
        plain->EndUpdate();
    } else if (auto* themed = qobject_cast<TBCFont*>(font)) {
        // There is no update bracket for these fonts; change() keeps fields that already have the
        // wanted value quiet.
        change(themed, &TBCFont::Name, toQString(theme.FontName));
        change(themed, &TBCFont::Height, size);
        change(themed, &TBCFont::Color, color);
        if (style)
            change(themed, &TBCFont::Style, *style);
    }
}

// The looks of the themed kinds: the three states of a button, the one
// look of a panel.
std::vector<TBCButtonState*> buttonStates(TControl* control)
{
    // The order normal, hover, clicked is a contract: int_applythemecolor pairs these states with
    // its colours by index.
    if (auto* button = qobject_cast<TBCButton*>(control))
        return { button->StateNormal(), button->StateHover(), button->StateClicked() };
    if (auto* button = qobject_cast<TBCButtonFocus*>(control))
        return { button->StateNormal(), button->StateHover(), button->StateClicked() };
    // Any other control, null included, has no states. The loops over the result then simply do
    // not run.
    return {};
}

// Gives three backgrounds for a button, one for a panel and none for any other control, so
// int_applythemebackground can treat them all in one loop. The pointers still belong to the
// control.
std::vector<TBCBackground*> backgroundsOf(TControl* control)
{
    std::vector<TBCBackground*> backgrounds;
    for (TBCButtonState* state : buttonStates(control))
        backgrounds.push_back(state->Background);
    if (auto* panel = qobject_cast<TBCPanel*>(control))
        backgrounds.push_back(panel->Background());
    return backgrounds;
}

// Collected as in backgroundsOf. A button's three states get the same border, because
// int_applythemeborder makes no difference between them.
std::vector<TBCBorder*> bordersOf(TControl* control)
{
    std::vector<TBCBorder*> borders;
    for (TBCButtonState* state : buttonStates(control))
        borders.push_back(state->Border);
    if (auto* panel = qobject_cast<TBCPanel*>(control))
        borders.push_back(panel->Border());
    return borders;
}

// These are the fonts of the themed kinds only. Controls that publish a "Font" or text settings by
// name are handled apart in int_applythemefont.
std::vector<TBCFont*> fontsOf(TControl* control)
{
    std::vector<TBCFont*> fonts;
    for (TBCButtonState* state : buttonStates(control))
        fonts.push_back(state->FontEx);
    if (auto* panel = qobject_cast<TBCPanel*>(control))
        fonts.push_back(panel->FontEx());
    return fonts;
}

// A button has one rounding for all its states, unlike its backgrounds and borders, so a single
// pointer is enough. A null control fails every cast and gives null.
TBCRounding* roundingOf(TControl* control)
{
    if (auto* button = qobject_cast<TBCButton*>(control))
        return button->Rounding();
    if (auto* button = qobject_cast<TBCButtonFocus*>(control))
        return button->Rounding();
    if (auto* panel = qobject_cast<TBCPanel*>(control))
        return panel->Rounding();
    return nullptr;
}

// Both gradients get the same pair of colours. With tbDuo1 the second one runs the opposite way,
// which makes the colours mirror each other instead of repeating.
void setGradientColors(TBCBackground* background, TColor start, TColor end)
{
    for (TBCGradient* gradient : { background->Gradient1, background->Gradient2 }) {
        change(gradient, &TBCGradient::StartColor, start);
        change(gradient, &TBCGradient::EndColor, end);
    }
}

// Shadow of the text effects: none for trNormal (and for a value outside
// the enumeration, which is never used); black or white, 1, 3 or 5 wide.
struct TextShadow {
    TColor color;
    // Used as the shadow's radius or size. In int_applythemefont the offset stays 1 in both
    // directions, whatever the size.
    int size;
};

// An empty result is also the on/off answer: callers use has_value() for the shadow switch and
// read colour and size only when there is one.
std::optional<TextShadow> textShadow(TVJThemeFont effect)
{
    switch (effect) {
    case trSombraPretaPequena:
        return TextShadow { clBlack, 1 };
    case trSombraPretaMedia:
        return TextShadow { clBlack, 3 };
    case trSombraPretaGrande:
        return TextShadow { clBlack, 5 };
    case trSombraBrancaPequena:
        return TextShadow { clWhite, 1 };
    case trSombraBrancaMedia:
        return TextShadow { clWhite, 3 };
    case trSombraBrancaGrande:
        return TextShadow { clWhite, 5 };
    default:
        return std::nullopt;
    }
}

// Gradient geometry of the backgrounds, by ordinal from tbRadial1.
struct GradientGeometry {
    TGradientType type;
    // How far the first gradient reaches. It is 100 for every background but tbDuo1, where it is
    // 50 and leaves room for the second gradient.
    double endPercent;
    // Start point and end point of the gradient, in percent and not in pixels, so they hold for
    // any control size.
    double x1, y1, x2, y2;
};

// The row for a background is its ordinal minus one, since tbPlano has ordinal 0 and no row.
// tbAngular1 has ordinal 16 and so uses row 15. Rows must keep the order of the enumeration.
constexpr GradientGeometry gradientGeometries[] = {
    { gtRadial, 100, 100, 100, 100, 0 }, // tbRadial1
    { gtRadial, 100, 100, 100, 0, 0 }, { gtRadial, 100, 100, 50, 100, 100 }, { gtRadial, 100, 100, 0, 100, 70 },
    { gtRadial, 100, 85, 0, 10, 100 }, { gtRadial, 100, 50, 50, 0, 100 }, { gtRadial, 100, 20, 50, 28, 10 },
    { gtReflected, 100, 50, 0, 100, 100 }, // tbRefletido1
    { gtReflected, 100, 60, 100, 100, 0 }, { gtReflected, 100, 30, 30, 0, 100 },
    { gtReflected, 100, 50, 100, 100, 100 }, { gtReflected, 100, 10, 0, 0, 30 }, { gtReflected, 100, 50, 50, 50, 100 },
    { gtReflected, 100, 70, 60, 60, 100 }, { gtReflected, 100, 50, 0, 0, 100 },
    { gtAngular, 100, 0, 20, 20, 100 }, // tbAngular1
    { gtAngular, 100, 26, 100, 0, 0 }, { gtAngular, 100, 69, 0, 95, 100 }, { gtAngular, 100, 0, 80, 10, 80 },
    { gtAngular, 100, 100, 0, 50, 0 }, // tbDiamante1 is angular, not diamond
    { gtDiamond, 100, 100, 50, 50, 100 }, { gtDiamond, 100, 100, 0, 80, 60 }, { gtDiamond, 100, 80, 50, 75, 85 },
    { gtDiamond, 100, 50, 100, 100, 100 }, { gtDiamond, 100, 50, 90, 100, 40 }, { gtDiamond, 100, 50, 0, 100, 50 },
    { gtDiamond, 100, 0, 100, 100, 100 }, { gtLinear, 100, 100, 50, 100, 0 }, // tbLinear1
    { gtLinear, 100, 0, 0, 50, 100 }, { gtLinear, 100, 0, 0, 0, 100 }, { gtLinear, 100, 0, 0, 0, 50 },
    { gtLinear, 100, 0, 60, 0, 90 }, { gtLinear, 50, 0, 10, 0, 90 }, // tbDuo1
};
// tbDuo1 is the last member, and its ordinal, 33, equals the number of rows without tbPlano. The
// check catches a missing or extra row, but not two rows that have changed places.
static_assert(std::size(gradientGeometries) == tbDuo1);

// Takes a single gradient rather than a background, so that tbDuo1 can give Gradient2 a geometry
// of its own.
void setGeometry(TBCGradient* gradient, TGradientType type, double x1, double y1, double x2, double y2)
{
    change(gradient, &TBCGradient::GradientType, type);
    change(gradient, &TBCGradient::Point1XPercent, x1);
    change(gradient, &TBCGradient::Point1YPercent, y1);
    change(gradient, &TBCGradient::Point2XPercent, x2);
    change(gradient, &TBCGradient::Point2YPercent, y2);
}

// Style, width and light width of each border kind; nullopt keeps the width.
struct BorderLook {
    TBCBorderStyle style;
    // Empty leaves the control's present width alone, which is different from a width of 0.
    std::optional<int> width;
    std::optional<int> lightWidth;
};

// Indexed directly by the border's ordinal. tboBordaLuzLarga has ordinal 4 and so gets a solid
// line of width 1 with a light line of width 2.
constexpr BorderLook borderLooks[] = {
    { bboNone, std::nullopt, std::nullopt }, // tboSemBorda
    { bboSolid, 1, 0 },
    { bboSolid, 1, 1 },
    { bboSolid, 2, 0 },
    { bboSolid, 1, 2 },
    { bboSolid, 2, 2 },
};
// Here the first member has a row too, so the number of rows is the last ordinal plus one.
static_assert(std::size(borderLooks) == tboBordasLargas + 1);

// The corners of a rounding: one bevelled corner for the cut kinds, the
// other three square; all rounded otherwise.
int roundOptions(TVJThemeRound rounding)
{
    // The flags cover all four corners for a cut kind: trCorteEsquerdoInferior bevels the bottom
    // left and squares the other three. Leaving out a flag would make that corner round.
    switch (rounding) {
    case trCorteEsquerdoInferior:
        return rrBottomLeftBevel | rrTopLeftSquare | rrTopRightSquare | rrBottomRightSquare;
    case trCorteEsquerdoSuperior:
        return rrTopLeftBevel | rrTopRightSquare | rrBottomRightSquare | rrBottomLeftSquare;
    case trCorteDireitoInferior:
        return rrBottomRightBevel | rrTopLeftSquare | rrTopRightSquare | rrBottomLeftSquare;
    case trCorteDireitoSuperior:
        return rrTopRightBevel | rrTopLeftSquare | rrBottomRightSquare | rrBottomLeftSquare;
    default:
        // No flag set means no corner is bevelled or squared.
        return 0;
    }
}

// Gives a step from 0 to 3, which int_applythemeround multiplies by 4 to get the radius.
int roundLevel(TVJThemeRound rounding)
{
    switch (rounding) {
    case trSemCurva:
        return 0;
    case trCurvaPequena:
        return 1;
    case trCurvaMedia:
        return 2;
    // trCurvaGrande and the four cut kinds share the largest step. A cut kind needs a radius above
    // 0, as that gives the bevel its extent.
    default:
        return 3;
    }
}

// What one control's full dressing adds for its class, by exact class name.
struct Dressing {
    // A plain reference rather than a const one, because the int_applytheme routines take the
    // theme that way.
    TVJApplyThemeObject& theme;
    TControl* control;
    // True only if the control itself has the focus. textColor below may also be the highlighted
    // one because of a matching name, see isActiveControl.
    bool focused;
    TColor textColor;
};

// For check boxes and radio buttons. The native visual style is switched off first, so that the
// background colour set afterwards can show.
void dressCheck(const Dressing& dressing)
{
    if (auto* wrapped = qobject_cast<TWrappedControl*>(dressing.control))
        wrapped->SwitchOffVisualStyle();
    const TVJApplyThemeObject& theme = dressing.theme;
    setPublished(dressing.control, "Color", colorValue(dressing.focused ? theme.ActiveColor : theme.BackColor));
}

void dressScrollBox(const Dressing& dressing)
{
    setPublished(dressing.control, "Color", colorValue(dressing.theme.BackColor));
    setPublished(dressing.control, "BorderStyle", 0);
}

// TPANEL is in keepsOwnColor, so a light pass leaves a panel's colour alone and the full dressing
// gives it here.
void dressPanel(const Dressing& dressing)
{
    setPublished(dressing.control, "Color", colorValue(dressing.theme.BackColor));
}

// The grid is in keepsOwnColor as well, so its colours change only in the full dressing and do not
// follow the focus. Odd and even rows get BackColor and ControlColor.
void dressGrid(const Dressing& dressing)
{
    const TVJApplyThemeObject& theme = dressing.theme;
    setPublished(dressing.control, "Color", colorValue(theme.BackColor));
    setPublished(dressing.control, "AlternateColor", colorValue(theme.ControlColor));
    setPublished(dressing.control, "FixedColor", colorValue(theme.ActiveColor));
    setPublished(dressing.control, "FixedHotColor", colorValue(theme.ControlColor));
    // A grid without a title font gives null here, and setPublished then does nothing.
    setPublished(publishedObject(dressing.control, "TitleFont"), "Color", colorValue(theme.ActiveFontColor));
    setPublished(dressing.control, "Flat", true);
}

void dressMaterialButton(const Dressing& dressing)
{
    setPublished(dressing.control, "RoundBorders", 10);
    setPublished(dressing.control, "ShadowSize", 2);
    // Set here and not in int_applythemecolor, since that routine receives no focus state and so
    // cannot tell which text colour applies.
    setPublished(dressing.control, "TextColor", colorValue(dressing.textColor));
    int_applythemecolor(dressing.theme, dressing.control);
    int_applythemefont(dressing.theme, dressing.control, dressing.theme.ThemeFont);
}

// For classes whose font int_applythemefont has no branch for, so only the colour step has an
// effect.
void dressColorOnly(const Dressing& dressing)
{
    int_applythemecolor(dressing.theme, dressing.control);
}

// Runs after the common step of dressControl and overrides it where both reach the same font: the
// themed kinds end up with TextColor and bold. The height agrees in both, the tag's size plus 1.
void dressColorAndFont(const Dressing& dressing)
{
    int_applythemecolor(dressing.theme, dressing.control);
    int_applythemefont(dressing.theme, dressing.control, dressing.theme.ThemeFont);
}

// Panels have a background choice of their own, ThemeBackgroundPanel, and take neither the theme's
// border nor its rounding.
void dressThemedPanel(const Dressing& dressing)
{
    dressColorAndFont(dressing);
    int_applythemebackground(dressing.theme, dressing.control, dressing.theme.ThemeBackgroundPanel);
}

// The only dressing that uses all of the theme's choices: colours, text effect, background, border
// and rounding.
void dressThemedButton(const Dressing& dressing)
{
    dressColorAndFont(dressing);
    int_applythemebackground(dressing.theme, dressing.control, dressing.theme.ThemeBackground);
    int_applythemeborder(dressing.theme, dressing.control, dressing.theme.ThemeBorder);
    int_applythemeround(dressing.theme, dressing.control, dressing.theme.ThemeRound);
}

struct ClassDressing {
    std::string_view key; // upper-case class name and ";"
    // Called only in the full dressing, after the common colour, font and bevel steps.
    void (*dress)(const Dressing&);
    // Gives the control's Color its final value in the full dressing.
    bool setsColor;
};

// The whole key must match, so a class derived from one of these under another name gets no
// dressing from this table. When adding a class, set setsColor only if its dressing does write
// "Color"; otherwise the full dressing would leave the colour unset.
constexpr ClassDressing classDressings[] = {
    { "TCHECKBOX;", dressCheck, true },
    { "TRADIOBUTTON;", dressCheck, true },
    { "TDBCHECKBOX;", dressCheck, true },
    { "TSCROLLBOX;", dressScrollBox, true },
    { "TPANEL;", dressPanel, true },
    { "TDBGRID;", dressGrid, true },
    { "TBCMATERIALDESIGNBUTTON;", dressMaterialButton, false },
    { "TBGRAFLASHPROGRESSBAR;", dressColorOnly, false },
    { "TBCRADIALPROGRESSBAR;", dressColorAndFont, false },
    { "TBCPANEL;", dressThemedPanel, false },
    { "TBCBUTTON;", dressThemedButton, false },
    { "TBCBUTTONFOCUS;", dressThemedButton, false },
    { "TKPAGECONTROL;", dressColorOnly, false },
};

// How the dressing treats a class: its place in the class-name lists and
// its own dressing, worked out from its name once.
struct ClassTraits {
    bool keepsOwnColor = false;
    bool keepsOwnFont = false;
    bool fontColorEvenFocused = false;
    // Null when the class has no row in classDressings. It points into that constant table, so it
    // stays valid for the whole run.
    const ClassDressing* dressing = nullptr;
};

// The returned reference stays valid when more classes are added later, because an unordered_map
// does not move its elements.
const ClassTraits& traitsOf(const QObject* control)
{
    static std::unordered_map<const QMetaObject*, ClassTraits> known;
    const QMetaObject* meta = control->metaObject();
    // One call both searches and inserts. Only a class met for the first time comes back as added,
    // so its name is built and searched once.
    const auto [entry, added] = known.try_emplace(meta);
    if (added) {
        const std::string key = listKey(control);
        ClassTraits& traits = entry->second;
        traits.keepsOwnColor = listed(keepsOwnColor, key);
        traits.keepsOwnFont = listed(keepsOwnFont, key);
        traits.fontColorEvenFocused = listed(fontColorEvenFocused, key);
        const auto dressing = std::ranges::find(classDressings, key, &ClassDressing::key);
        traits.dressing = dressing != std::end(classDressings) ? &*dressing : nullptr;
    }
    return entry->second;
}

bool isActiveControl(const TControl* control)
{
    // A control without a name is no match for another one without a name:
    // otherwise, while such a control had the focus, every unnamed control
    // of the window would wear the focus colours.
    const TControl* active = Screen().ActiveControl();
    // The match is by name and not by pointer, so a control that shares the name of the active one
    // counts as active too.
    return active && !control->objectName().isEmpty() && active->objectName() == control->objectName();
}

// The working colours are computed before each control is dressed, unless
// the walk that reached it has just computed them from the same theme.
void dressControl(TVJApplyThemeObject& theme, TControl* control, bool lightPass, bool colorsComputed)
{
    if (!control)
        return;
    const int tag = control->Tag();
    // Either tag is enough to skip a control, and DressTagged lifts both. It does not lift
    // tagTitleBar, which is tested separately below.
    const bool skipped = hasTag(tag, tagOwnTheme) || hasTag(tag, tagSkipUnlessDressTagged);
    // Windows are turned away here because dressForm gives them their colours during the walk.
    if ((skipped && !theme.DressTagged) || hasTag(tag, tagTitleBar) || qobject_cast<TForm*>(control))
        return;

    // Must come before any theme colour is read below, as those fields are working values that may
    // be left from an earlier choice.
    if (!colorsComputed)
        int_updatethemecolor(theme, theme.ThemeColor, theme.ColorStyle);
    // Only a windowed control can hold the focus. For others, labels for example, the name
    // comparison alone decides the highlight.
    const auto* windowed = qobject_cast<TWinControl*>(control);
    const bool focused = windowed && windowed->Focused();
    const bool highlighted = focused || isActiveControl(control);
    const TColor background = highlighted ? theme.ActiveColor : theme.ControlColor;
    const TColor textColor = highlighted ? theme.ActiveFontColor : theme.FontColor;

    const ClassTraits& traits = traitsOf(control);
    // Where the full dressing gives the colour its final value, the colour
    // is given once, and the control repaints once.
    const bool colorLater = !lightPass && traits.dressing && traits.dressing->setsColor;
    if (!traits.keepsOwnColor && !colorLater)
        setPublished(control, "Color", colorValue(background));
    // The same tag size serves both fonts below. Without a size bit it is 10, which gives "Font"
    // 10 and "FontEx" 11.
    const int size = tagFontSize(tag);
    if (!traits.keepsOwnFont) {
        // The order of preference is the tag's colour, then FontColor for the classes in
        // fontColorEvenFocused, then the colour for the focus state.
        const TColor fontColor = tagFontColor(tag, traits.fontColorEvenFocused ? theme.FontColor : textColor);
        dressFont(publishedObject(control, "Font"), theme, size, fontColor, tagFontStyle(tag));
    }
    dressFont(publishedObject(control, "FontEx"), theme, size + 1, tagFontColor(tag, textColor), tagFontStyle(tag));
    // A light pass ends here: it carries colour and font, which is what a change of focus alters,
    // and leaves bevels and class settings alone.
    if (lightPass)
        return;

    // Controls that publish no bevels ignore these two, so no test of the class is needed.
    setPublished(control, "BevelInner", bvNone);
    setPublished(control, "BevelOuter", bvNone);
    if (traits.dressing)
        traits.dressing->dress({ theme, control, focused, textColor });
}

// A window with a title bar takes the bar's colour, and the aligned
// controls along its edges leave a thin frame of it around the window.
void dressForm(TVJApplyThemeObject& theme, TForm* form)
{
    // The bar has to be coloured first, because the window copies the bar's colour further down.
    int_themetitlebar(theme, form);
    const TControl* title = int_findtitlebar(theme, form);
    if (!title) {
        // Without a title bar the window takes the theme's background directly, and the spacing of
        // its controls is left alone.
        form->setColor(theme.BackColor);
        form->Font()->setColor(theme.FontColor);
        return;
    }
    form->setColor(title->Color());
    form->Font()->setColor(title->Font()->Color());
    // A control counts as lying on an edge up to 10 pixels away from it. The tolerance exceeds the
    // frame of 2, so a control already moved in by an earlier dressing is recognised again.
    constexpr int edge = 10;
    constexpr int frame = 2;
    for (TControl* child : form->Controls()) {
        // Border spacing is changed only for windowed controls that are aligned; one placed by
        // hand keeps its position.
        if (!qobject_cast<TWinControl*>(child) || child->Align() == alNone)
            continue;
        TBorderSpacing* spacing = child->BorderSpacing();
        if (child->Left() <= edge)
            spacing->setLeft(frame);
        if (child->Top() <= edge)
            spacing->setTop(frame);
        // The gap on the far side is what remains of the width. In a window 800 wide, a control at
        // 600 with width 195 leaves 5, which is within 10, so its right spacing becomes 2.
        if (form->Width() - child->Left() - child->Width() <= edge)
            spacing->setRight(frame);
        if (form->Height() - child->Top() - child->Height() <= edge)
            spacing->setBottom(frame);
    }
}

// int_setcontrol, for a control whose walk may have computed the colours.
void setControl(TVJApplyThemeObject& theme, TControl* control, bool lightPass, bool colorsComputed)
{
    // Runs for each control at every focus change, hence writtenOnly: a message shown at this
    // point could itself move the focus.
    log_guarded(
        unit, "int_setcontrol", [&] { dressControl(theme, control, lightPass, colorsComputed); }, writtenOnly);
}

// Looks at direct children only. It spares the walk, and the recomputing of the colours that comes
// with it, for windowed controls without controls inside.
bool holdsControls(const QObject* container)
{
    const QObjectList& children = container->children();
    return std::any_of(
        children.begin(), children.end(), [](const QObject* child) { return qobject_cast<const TControl*>(child); });
}

void dressTree(TVJApplyThemeObject& theme, TControl* control, bool lightPass)
{
    // tagOwnTheme shuts out the control with everything in it. tagSkipUnlessDressTagged is not
    // tested here, so a control with that tag is skipped itself while its children are still
    // dressed.
    if (!control || (hasTag(control->Tag(), tagOwnTheme) && !theme.DressTagged))
        return;
    // Computed once for the whole list of children, and before dressForm, which reads the colours
    // for the window and its title bar.
    int_updatethemecolor(theme, theme.ThemeColor, theme.ColorStyle);
    if (auto* form = qobject_cast<TForm*>(control))
        dressForm(theme, form);
    // The starting control is not dressed by the walk unless it is a window; only its children
    // are. Call int_setcontrol for the control itself.
    const auto* container = qobject_cast<TWinControl*>(control);
    if (!container)
        return;
    for (TControl* child : container->Controls()) {
        // The last argument says that the colours are ready. Walks into nested containers
        // recompute them from the same theme, so they still hold for the next child.
        setControl(theme, child, lightPass, true);
        // lightPass reaches the direct children only: a child that holds controls has its contents
        // dressed in full. The call goes through int_setcontrols, so each nested walk is guarded
        // on its own.
        if (qobject_cast<TWinControl*>(child) && holdsControls(child))
            int_setcontrols(theme, child, false);
    }
}

// The window whose title bar was used: the one the control sits on, or the
// active one for a control that sits on none.
TForm* windowOf(TObject* sender)
{
    // A null or non-widget sender falls through to the active window. That can be null as well, so
    // callers test the result.
    auto* widget = qobject_cast<QWidget*>(sender);
    auto* form = widget ? qobject_cast<TForm*>(widget->window()) : nullptr;
    return form ? form : Screen().ActiveForm();
}

// The panel and the caption label both need these handlers, because the label covers part of the
// bar and receives the mouse there. The theme is captured by reference, so it has to outlive the
// control.
void handleMouseOf(TVJApplyThemeObject& theme, TControl* control)
{
    control->OnMouseDown = [&theme](TObject* sender, TMouseButton button, TShiftState shift, int x, int y) {
        int_panelmousedown(theme, sender, button, shift, x, y);
    };
    control->OnMouseMove = [&theme](TObject* sender, TShiftState shift, int x, int y) {
        int_panelmousemove(theme, sender, shift, x, y);
    };
    control->OnMouseUp = [&theme](TObject* sender, TMouseButton button, TShiftState shift, int x, int y) {
        int_panelmouseup(theme, sender, button, shift, x, y);
    };
}

} // namespace

// For a control dressed on its own. No walk has prepared the colours, so they are computed on the
// way.
void int_setcontrol(TVJApplyThemeObject& theme, TControl* control, bool lightPass)
{
    setControl(theme, control, lightPass, false);
}

// Dresses what is inside the control, and the control itself only if it is a window. A null
// control is allowed and does nothing.
void int_setcontrols(TVJApplyThemeObject& theme, TControl* control, bool lightPass)
{
    log_guarded(unit, "int_setcontrols", [&] { dressTree(theme, control, lightPass); });
}

void int_applythemecolor(TVJApplyThemeObject& theme, TControl* control)
{
    // Takes the working colours as they are, so int_updatethemecolor must have run for this theme
    // before. The first branch that fits is the only one used.
    log_guarded(unit, "int_applythemecolor", [&] {
        if (!control)
            return;
        const std::vector<TBCButtonState*> states = buttonStates(control);
        if (!states.empty()) {
            // The rows follow the order of buttonStates: normal, hover, clicked. Changing the
            // order in one place needs the same change in the other.
            const struct {
                TColor color, start, end;
            } looks[] = {
                { theme.NormalColor, theme.NormalGradientStart, theme.NormalGradientEnd },
                { theme.HoverColor, theme.HoverGradientStart, theme.HoverGradientEnd },
                { theme.ClickedColor, theme.ClickedGradientStart, theme.ClickedGradientEnd },
            };
            for (size_t index = 0; index < states.size(); ++index) {
                change(states[index]->Background, &TBCBackground::Color, looks[index].color);
                setGradientColors(states[index]->Background, looks[index].start, looks[index].end);
                change(states[index]->FontEx, &TBCFont::Color, theme.TextColor);
            }
        } else if (auto* panel = qobject_cast<TBCPanel*>(control)) {
            change(panel->Background(), &TBCBackground::Color, theme.NormalColor);
            setGradientColors(panel->Background(), theme.NormalGradientStart, theme.NormalGradientEnd);
            change(panel->FontEx(), &TBCFont::Color, theme.TextColor);
        } else if (auto* bar = qobject_cast<TBGRAFlashProgressBar*>(control)) {
            bar->setBackgroundColor(theme.ControlColor);
            bar->setColor(theme.ActiveColor);
            // Keeps the bar on the plain background colour set above.
            bar->setBackgroundRandomize(false);
        } else if (control->inherits("TBCRadialProgressBar")) {
            setPublished(control, "Color", colorValue(theme.BackColor));
            setPublished(control, "LineBkgColor", colorValue(theme.ControlColor));
            setPublished(control, "LineColor", colorValue(theme.ActiveColor));
        } else if (control->inherits("TBCMaterialDesignButton")) {
            // The two light styles get a shadow worked out from the background; with tcsPrata and
            // tcsEscuro it is black.
            const bool light = theme.ColorStyle == tcsCorPlana || theme.ColorStyle == tcsGelo;
            setPublished(control, "NormalColor", colorValue(theme.ControlColor));
            setPublished(control, "NormalColorEffect", colorValue(theme.ActiveColor));
            setPublished(control, "ShadowColor", colorValue(light ? int_lightness(theme.BackColor, 50) : clBlack));
        } else if (control->inherits("TKPageControl")) {
            // If either step of the path is missing, colors is null and every setPublished below
            // does nothing.
            QObject* colors = publishedPath(control, { "TabPanelOptions", "Colors" });
            const std::pair<const char*, TColor> tabColors[] = {
                { "HotTop", theme.HoverGradientStart },
                { "HotBottom", theme.BackColor },
                { "NormalTop", theme.ControlColor },
                { "NormalBottom", theme.BackColor },
                { "NormalText", theme.TextColor },
                { "SelectedTop", theme.ClickedGradientStart },
                { "SelectedBottom", theme.BackColor },
                { "SelectedText", theme.TextColor },
                { "TabBorder", theme.BackColor },
            };
            for (const auto& [name, color] : tabColors)
                setPublished(colors, name, colorValue(color));
        }
    });
}

void int_applythemefont(TVJApplyThemeObject& theme, TControl* control, TVJThemeFont effect)
{
    log_guarded(unit, "int_applythemefont", [&] {
        if (!control)
            return;
        const std::optional<TextShadow> shadow = textShadow(effect);
        // One more than the tag's size, as dressControl gives "FontEx". A control tagged tagSize12
        // gets 13, one without a size bit 11.
        const int height = tagFontSize(control->Tag()) + 1;
        const QString fontName = toQString(theme.FontName);
        for (TBCFont* font : fontsOf(control)) {
            // The switch is written in both cases, so choosing trNormal turns off a shadow set
            // earlier. Colour, offset and radius then keep their old values unused.
            change(font, &TBCFont::Shadow, shadow.has_value());
            change(font, &TBCFont::FontQuality, fqFineAntialiasing);
            // Bold regardless of the control's tag: a tagItalic or tagBold style that the common
            // step gave to the same font is replaced here.
            change(font, &TBCFont::Style, fsBold);
            change(font, &TBCFont::Height, height);
            change(font, &TBCFont::Name, fontName);
            if (shadow) {
                change(font, &TBCFont::ShadowColor, shadow->color);
                change(font, &TBCFont::ShadowOffsetX, 1);
                change(font, &TBCFont::ShadowOffsetY, 1);
                change(font, &TBCFont::ShadowRadius, shadow->size);
            }
        }
        if (control->inherits("TBCRadialProgressBar")) {
            QObject* font = publishedObject(control, "Font");
            setPublished(font, "Style", fsBold);
            setPublished(font, "Name", fontName);
            if (shadow) {
                setPublished(control, "FontShadowColor", colorValue(shadow->color));
                setPublished(control, "FontShadowOffsetX", 1);
                setPublished(control, "FontShadowOffsetY", 1);
                setPublished(control, "FontShadowRadius", shadow->size);
            }
        } else if (control->inherits("TBCMaterialDesignButton")) {
            setPublished(control, "TextQuality", fqFineAntialiasing);
            setPublished(control, "TextFont", fontName);
            setPublished(control, "TextStyle", fsBold);
            setPublished(control, "TextSize", height);
            setPublished(control, "TextShadow", shadow.has_value());
            if (shadow) {
                setPublished(control, "TextShadowColor", colorValue(shadow->color));
                setPublished(control, "TextShadowOffsetX", 1);
                setPublished(control, "TextShadowOffsetY", 1);
                setPublished(control, "TextShadowSize", shadow->size);
            }
        }
    });
}

void int_applythemebackground(TVJApplyThemeObject&, TControl* control, TVJThemeBackground background)
{
    log_guarded(unit, "int_applythemebackground", [&] {
        if (!control)
            return;
        // A value outside the enumeration is never used: it paints plain.
        const bool gradient = background > tbPlano && background <= tbDuo1;
        for (TBCBackground* look : backgroundsOf(control)) {
            // For a plain background only the style changes. The gradient settings stay as they
            // were and are not used.
            change(look, &TBCBackground::Style, gradient ? bbsGradient : bbsColor);
            if (!gradient)
                continue;
            const GradientGeometry& geometry = gradientGeometries[background - 1];
            change(look, &TBCBackground::Gradient1EndPercent, geometry.endPercent);
            setGeometry(look->Gradient1, geometry.type, geometry.x1, geometry.y1, geometry.x2, geometry.y2);
            // Gradient2 is needed by tbDuo1 alone. The first gradient runs from 10 to 90 down to
            // the halfway mark, and this one from 90 to 10, so the colours return the way they
            // came.
            if (background == tbDuo1)
                setGeometry(look->Gradient2, gtLinear, 0, 90, 0, 10);
        }
    });
}

void int_applythemeborder(TVJApplyThemeObject& theme, TControl* control, TVJThemeBorder border)
{
    log_guarded(unit, "int_applythemeborder", [&] {
        // Both ends are checked before the lookup, since the enumeration can hold any integer. An
        // unknown border leaves the control as it is, rather than removing its border.
        if (!control || border < 0 || static_cast<size_t>(border) >= std::size(borderLooks))
            return;
        const BorderLook& look = borderLooks[border];
        for (TBCBorder* line : bordersOf(control)) {
            change(line, &TBCBorder::Color, theme.BorderColor);
            change(line, &TBCBorder::LightColor, clWhite);
            // With tboSemBorda the style is none and both widths are empty, so the line disappears
            // while the control keeps its widths.
            change(line, &TBCBorder::Style, look.style);
            if (look.width)
                change(line, &TBCBorder::Width, *look.width);
            if (look.lightWidth)
                change(line, &TBCBorder::LightWidth, *look.lightWidth);
        }
    });
}

void int_applythemeround(TVJApplyThemeObject&, TControl* control, TVJThemeRound rounding)
{
    log_guarded(unit, "int_applythemeround", [&] {
        // A null control or one without rounding gives null here, so one test covers both.
        TBCRounding* corners = roundingOf(control);
        if (!corners)
            return;
        // The levels 0 to 3 give radii of 0, 4, 8 and 12. A cut kind such as
        // trCorteDireitoSuperior has level 3 and is cut with 12.
        const int radius = 4 * roundLevel(rounding);
        change(corners, &TBCRounding::RoundX, radius);
        change(corners, &TBCRounding::RoundY, radius);
        change(corners, &TBCRounding::RoundOptions, roundOptions(rounding));
    });
}

// Gives a plain label the same effects as the themed controls. trNormal passes clNone and size 0,
// which clears a shadow set before.
void setThemeTextShadow(TLabel* label, TVJThemeFont effect)
{
    if (!label)
        return;
    const std::optional<TextShadow> shadow = textShadow(effect);
    label->setShadow(shadow ? shadow->color : clNone, shadow ? shadow->size : 0);
}

// Each event has one handler, so this replaces whatever was set there. The handlers keep a
// reference to the theme, which must live as long as the screen can raise events.
void int_hookscreen(TVJApplyThemeObject& theme)
{
    Screen().OnActiveFormChange = [&theme](TObject* sender) { int_formchange(theme, sender); };
    Screen().OnActiveControlChange = [&theme](TObject* sender) { int_controlchange(theme, sender); };
    theme.Active = true;
}

void int_formchange(TVJApplyThemeObject& theme, TObject*)
{
    log_guarded(unit, "int_formchange", [&] {
        // No window is active while the focus is in another program, and then nothing is dressed.
        // Otherwise the window is dressed in full each time it becomes active.
        if (TForm* form = Screen().ActiveForm())
            int_setcontrols(theme, form, false);
    });
}

void int_controlchange(TVJApplyThemeObject& theme, TObject*)
{
    log_guarded(
        unit, "int_controlchange",
        [&] {
            TControl* active = Screen().ActiveControl();
            if (!active)
                return;
            // The walk over the whole window is what takes the focus colours off the control that
            // had them before, as nothing records which one it was.
            int_setcontrols(theme, Screen().ActiveForm(), true);
            // Comes last, so that the focused control ends with its full dressing and not the
            // light one.
            int_setcontrol(theme, active, false);
        },
        writtenOnly);
}

TPanel* int_createtitlebar(TVJApplyThemeObject& theme, TForm* form, const std::string& caption, bool withMore)
{
    // Declared outside the guarded body so that it can be returned. It stays null when there is no
    // window to put a bar on.
    TPanel* panel = nullptr;
    log_guarded(unit, "int_createtitlebar", [&] {
        if (!form)
            return;
        bool sizeable = false;
        if (form->BorderStyle() != bsNone) {
            // Read before the border is removed, because afterwards the style would be bsNone. A
            // window that has no border from the start counts as not sizeable and gets only the
            // close button.
            sizeable = form->BorderStyle() == bsSizeable;
            form->setBorderStyle(bsNone);
        }

        panel = new TPanel(form);
        // int_findtitlebar finds the bar by this name, and int_themetitlebar knows its children by
        // theirs, so the names must be changed together.
        panel->setName("pnTitlePanel");
        panel->setCaption("");
        // Keeps the generic dressing away from the bar; its colours come from int_themetitlebar.
        panel->setTag(tagTitleBar);
        panel->setHeight(35);
        // Above the top-aligned controls the window already has, as the
        // window library places a control newly aligned to the top.
        panel->lower();
        panel->setAlign(alTop);
        panel->setBevelOuter(bvNone);
        handleMouseOf(theme, panel);
        // The caption is measured once, in its own font.
        const AutoSizingPause building(panel);

        auto* label = new TLabel(panel);
        label->setName("lbTitleLabel");
        label->setCaption(caption);
        label->setLayout(tlCenter);
        label->BorderSpacing()->setAround(4);
        label->setTag(tagTitleBar);
        label->Font()->setName(theme.FontName);
        label->Font()->setSize(12);
        label->Font()->setStyle(fsBold);
        label->setAlign(alLeft);
        handleMouseOf(theme, label);

        // No click handler is set for this button here. int_themetitlebar dresses it and replaces
        // its tag.
        if (withMore) {
            auto* more = new TBCButton(panel);
            more->setName("btTitlePlus");
            more->BorderSpacing()->setAround(4);
            more->setCaption("   MAIS...");
            more->setDropDownArrow(true);
            more->setDropDownWidth(25);
            more->setAlign(alLeft);
            more->setWidth(80);
            more->setTag(tagTitleBar);
        }

        // The window buttons share the right edge in the order they are made.
        const auto windowButton = [&](const char* name, const char* symbol, auto action) {
            auto* button = new TSpeedButton(panel);
            button->setName(name);
            button->setWidth(40);
            button->setAlign(alRight);
            button->setCaption(symbol);
            button->BorderSpacing()->setAround(4);
            button->setTag(tagTitleBar);
            button->setFlat(true);
            // In this font "0", "1" and "r" are the minimise, maximise and
            // close symbols; the button draws them where the font is missing.
            button->Font()->setName("Webdings");
            button->OnClick = [&theme, action](TObject* sender) { action(theme, sender); };
        };
        // Only a window that could be resized offers minimise and maximise. The close button is
        // always made, and made last.
        if (sizeable) {
            windowButton("btTitleMinimize", "0", int_actminimize);
            windowButton("btTitleMaximize", "1", int_actmaximize);
        }
        windowButton("btTitleClose", "r", int_actclose);
    });
    return panel;
}

TControl* int_findtitlebar(TVJApplyThemeObject&, TForm* form)
{
    return log_guarded(unit, "int_findtitlebar", [&]() -> TControl* {
        if (!form)
            return nullptr;
        // Searches the window's direct children only and returns the first match; null means that
        // the window has no bar of this kind.
        for (TControl* child : form->Controls()) {
            if (child->objectName() == QLatin1String("pnTitlePanel"))
                return child;
        }
        return nullptr;
    });
}

void int_themetitlebar(TVJApplyThemeObject& theme, TForm* form)
{
    // Reported under the name of the routine that made the bar.
    log_guarded(unit, "int_createtitlebar", [&] {
        auto* title = qobject_cast<TWinControl*>(int_findtitlebar(theme, form));
        if (!title)
            return;
        // dressForm reads this colour back for the window, so the bar and the frame around the
        // window match.
        title->setColor(theme.NormalGradientStart);
        for (TControl* child : title->Controls()) {
            const QString name = child->objectName();
            if (name == QLatin1String("btTitlePlus")) {
                // Dressed once here at size 12, then kept from the generic dressing.
                child->setTag(tagSize12);
                // These routines read the size from the tag, so the tag set just above has to be
                // in place: the text gets a height of 13. The same steps run again whenever the
                // window is dressed.
                int_applythemecolor(theme, child);
                int_applythemefont(theme, child, theme.ThemeFont);
                int_applythemebackground(theme, child, theme.ThemeBackground);
                int_applythemeborder(theme, child, theme.ThemeBorder);
                int_applythemeround(theme, child, theme.ThemeRound);
                child->setTag(tagOwnTheme);
            } else if (name == QLatin1String("lbTitleLabel") || name == QLatin1String("btTitleMinimize")
                || name == QLatin1String("btTitleMaximize") || name == QLatin1String("btTitleClose")) {
                // The size and style chosen in int_createtitlebar stay; only the colour follows
                // the theme.
                child->Font()->setColor(theme.FontColor);
            }
        }
    });
}

void int_panelmousedown(TVJApplyThemeObject& theme, TObject*, TMouseButton button, TShiftState, int x, int y)
{
    log_guarded(unit, "int_panelmousedown", [&] {
        if (button != mbLeft)
            return;
        // The state is kept in the theme, so there is one drag at a time for all windows that
        // share it. DragX and DragY hold the point where the control was pressed.
        theme.Dragging = true;
        theme.DragX = x;
        theme.DragY = y;
    });
}

void int_panelmousemove(TVJApplyThemeObject& theme, TObject* sender, TShiftState, int x, int y)
{
    log_guarded(unit, "int_panelmousemove", [&] {
        if (!theme.Dragging)
            return;
        TForm* form = windowOf(sender);
        if (!form)
            return;
        // The coordinates are relative to the control, which moves with the window. Pressed at
        // (30, 10) and now at (35, 12), the window moves by 5 and 2, and the pointer is over (30,
        // 10) again. DragX and DragY therefore stay unchanged during the drag.
        form->SetBounds(form->Left() + x - theme.DragX, form->Top() + y - theme.DragY, form->Width(), form->Height());
    });
}

void int_panelmouseup(TVJApplyThemeObject& theme, TObject*, TMouseButton, TShiftState, int, int)
{
    // The release of any button ends the drag, although only the left one starts it.
    log_guarded(unit, "int_panelmouseup", [&] { theme.Dragging = false; });
}

void int_actclose(TVJApplyThemeObject&, TObject* sender)
{
    log_traced(unit, "int_actclose", [&] {
        // Closes the window that the button sits on, which need not be the active one.
        if (TForm* form = windowOf(sender))
            form->Close();
    });
}

void int_actmaximize(TVJApplyThemeObject&, TObject* sender)
{
    log_traced(unit, "int_actmaximize", [&] {
        TForm* form = windowOf(sender);
        if (!form)
            return;
        if (form->WindowState() == wsNormal) {
            // The limit has to be in place before the state changes, as the window takes its
            // maximised size at that moment.
            sys_limittomaximize(form);
            form->setWindowState(wsMaximized);
        } else {
            // Any state other than normal leads back to normal, so the same button maximises and
            // restores.
            form->setWindowState(wsNormal);
        }
    });
}

void int_actminimize(TVJApplyThemeObject&, TObject*)
{
    // Minimises the whole program and not just the window of the button, so the sender is not
    // needed.
    log_traced(unit, "int_actminimize", [&] { Application().Minimize(); });
}
