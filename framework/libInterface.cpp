#include "framework/libInterface.h"

#include "framework/enumNames.h"
#include "framework/libInifile.h"
#include "framework/libString.h"
#include "framework/liblog.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <stdexcept>
#include <string>

namespace {

constexpr std::string_view unit = "libInterface";

// The position in this table is the ordinal of the member, here and in the tables below. The texts
// are also what the settings file holds, so changing one makes files that store the old text fall
// back to the default.
constexpr std::string_view colorStyleNames[] = { "tcsCorPlana", "tcsGelo", "tcsPrata", "tcsEscuro" };

constexpr std::string_view fontNames[] = {
    "trNormal",
    "trSombraPretaPequena",
    "trSombraPretaMedia",
    "trSombraPretaGrande",
    "trSombraBrancaPequena",
    "trSombraBrancaMedia",
    "trSombraBrancaGrande",
};

constexpr std::string_view roundNames[] = {
    "trSemCurva",
    "trCurvaPequena",
    "trCurvaMedia",
    "trCurvaGrande",
    "trCorteEsquerdoInferior",
    "trCorteEsquerdoSuperior",
    "trCorteDireitoInferior",
    "trCorteDireitoSuperior",
};

constexpr std::string_view borderNames[] = {
    "tboSemBorda",
    "tboBordaExterna",
    "tboBordaLuz",
    "tboBordaExternaLarga",
    "tboBordaLuzLarga",
    "tboBordasLargas",
};

constexpr std::string_view backgroundNames[] = {
    "tbPlano",
    "tbRadial1",
    "tbRadial2",
    "tbRadial3",
    "tbRadial4",
    "tbRadial5",
    "tbRadial6",
    "tbRadial7",
    "tbRefletido1",
    "tbRefletido2",
    "tbRefletido3",
    "tbRefletido4",
    "tbRefletido5",
    "tbRefletido6",
    "tbRefletido7",
    "tbRefletido8",
    "tbAngular1",
    "tbAngular2",
    "tbAngular3",
    "tbAngular4",
    "tbDiamante1",
    "tbDiamante2",
    "tbDiamante3",
    "tbDiamante4",
    "tbDiamante5",
    "tbDiamante6",
    "tbDiamante7",
    "tbDiamante8",
    "tbLinear1",
    "tbLinear2",
    "tbLinear3",
    "tbLinear4",
    "tbLinear5",
    "tbDuo1",
};

// Keeps a colour's name and value in one row, so that the two cannot drift apart when rows are
// added or moved.
struct NamedColor {
    std::string_view name;
    std::uint32_t rgb; // as #RRGGBB is written, red in the high byte
};

constexpr NamedColor themeColors[] = {
    { "tcAgua", 0x00FFFF },
    { "tcAzulTurquesa", 0x00A0DC },
    { "tcAzulTurquesaBrilhante", 0x28C8F0 },
    { "tcAzulToquio", 0x2070A0 },
    { "tcAguaMarinha", 0x7FFFD4 },
    { "tcAmarelo", 0xFFFF00 },
    { "tcAmareloBrasilis", 0xC8A028 },
    { "tcAmareloCreme", 0xA08C64 },
    { "tcAmareloEsverdeado", 0xADFF2F },
    { "tcAmareloOuroClaro", 0xFAFAD2 },
    { "tcAmareloQueimado", 0xEEAD2D },
    { "tcAmbar", 0xFFBF00 },
    { "tcAmeixa", 0xDDA0DD },
    { "tcAmetista", 0x9966CC },
    { "tcAmendoa", 0xFFEBCD },
    { "tcAspargo", 0x7BA05B },
    { "tcAzulAlice", 0xF0F8FF },
    { "tcAzulAreado", 0xB8CAD4 },
    { "tcAzulAco", 0x4682B4 },
    { "tcAzulAcoClaro", 0xB0C4DE },
    { "tcAzulCadete", 0x5F9EA0 },
    { "tcAzulCelesteBrilhante", 0x007FFF },
    { "tcAzulClaro", 0xADD8E6 },
    { "tcAzulCobalto", 0x0047AB },
    { "tcAzulFlorDeMilho", 0x6495ED },
    { "tcAzulForcaAerea", 0x5D8AA8 },
    { "tcAzulTaparuere", 0x248EFF },
    { "tcAcafrao", 0xF4C430 },
    { "tcBege", 0xF5F5DC },
    { "tcBordo", 0x800000 },
    { "tcBorgonha", 0x900020 },
    { "tcBrasil", 0x416014 },
    { "tcBronze", 0xCD7F32 },
    { "tcCaramelo", 0x8B5742 },
    { "tcCaqui", 0xF0E68C },
    { "tcCardo", 0xD8BFD8 },
    { "tcCarmesim", 0xDC143C },
    { "tcCarmim", 0x712F26 },
    { "tcCarmimClassico", 0xA03250 },
    { "tcCastanhoAvermelhado", 0x8A0000 },
    { "tcCastanhoClaro", 0xD2B48C },
    { "tcCenoura", 0xED9121 },
    { "tcCereja", 0xDE3163 },
    { "tcChocolate", 0xD2691E },
    { "tcCinza", 0x808080 },
    { "tcCinzaArdosia", 0x708090 },
    { "tcCinzaArdosiaEscuro", 0x2F4F4F },
    { "tcConcha", 0xFFF5EE },
    { "tcCoral", 0xFF7F50 },
    { "tcCoralClaro", 0xF08080 },
    { "tcDouradoPalido", 0xEEE8AA },
    { "tcEsmeralda", 0x50C878 },
    { "tcFandango", 0x471436 },
    { "tcFlerte", 0x40002B },
    { "tcGrena", 0x831D1C },
    { "tcGoiaba", 0x4B2423 },
    { "tcHeliotropio", 0x572D64 },
    { "tcIris", 0x231F51 },
    { "tcJasmine", 0x615731 },
    { "tcLaranja", 0xFFA500 },
    { "tcLilas", 0xC8A2C8 },
    { "tcMadeira", 0xDEB887 },
    { "tcMarromRosado", 0xBC8F8F },
    { "tcMilho", 0xFBEC5D },
    { "tcOlivaEscura", 0x556B2F },
    { "tcPardo", 0xCD853F },
    { "tcPessego", 0xFFDAB9 },
    { "tcQuartz", 0x201C1F },
    { "tcRosa", 0xFFCBDB },
    { "tcRosaDanacao", 0xDA69A1 },
    { "tcSalmaoEscuro", 0xE9967A },
    { "tcVerdeAmarelado", 0x9ACD32 },
    { "tcVerdeFloresta", 0x228B22 },
    { "tcVerdeFluorescente", 0xCCFF33 },
    { "tcVerdeMarClaro", 0x20B2AA },
    { "tcVerdeMarEscuro", 0x8FBC8F },
    { "tcVerdeMilitar", 0x78866B },
    { "tcVerdeOliva", 0x6B8E23 },
    { "tcVermelhoIndiano", 0xCD5C5C },
    { "tcXanadu", 0x738678 },
};

// The names alone, copied out of themeColors at compile time. memberNames returns a span of
// string_view, which cannot be laid over an array of NamedColor.
constexpr auto themeColorNames = [] {
    std::array<std::string_view, std::size(themeColors)> names {};
    std::ranges::transform(themeColors, names.begin(), &NamedColor::name);
    return names;
}();

// These checks catch a member added on one side only. They compare counts, so two rows in swapped
// order still compile and would give the wrong name or colour.
static_assert(std::size(colorStyleNames) == tcsEscuro + 1);
static_assert(std::size(fontNames) == trSombraBrancaGrande + 1);
static_assert(std::size(roundNames) == trCorteDireitoSuperior + 1);
static_assert(std::size(borderNames) == tboBordasLargas + 1);
static_assert(std::size(backgroundNames) == tbDuo1 + 1);
static_assert(std::size(themeColors) == tcXanadu + 1);

constexpr auto colorStyleTable = enumNamesInOrder<TVJThemeColorStyle>(colorStyleNames);
constexpr auto fontTable = enumNamesInOrder<TVJThemeFont>(fontNames);
constexpr auto roundTable = enumNamesInOrder<TVJThemeRound>(roundNames);
constexpr auto borderTable = enumNamesInOrder<TVJThemeBorder>(borderNames);
constexpr auto backgroundTable = enumNamesInOrder<TVJThemeBackground>(backgroundNames);
constexpr auto themeColorTable = enumNamesInOrder<TVJThemeColor>(themeColorNames);

constexpr const auto& memberNames(TVJThemeColorStyle)
{
    return colorStyleTable;
}
constexpr const auto& memberNames(TVJThemeFont)
{
    return fontTable;
}
constexpr const auto& memberNames(TVJThemeRound)
{
    return roundTable;
}
constexpr const auto& memberNames(TVJThemeBorder)
{
    return borderTable;
}
constexpr const auto& memberNames(TVJThemeBackground)
{
    return backgroundTable;
}
constexpr const auto& memberNames(TVJThemeColor)
{
    return themeColorTable;
}

TColor themeColorOf(TVJThemeColor color)
{
    // The sign is tested first because a negative ordinal cast to size_t would become a huge
    // number. The exception leaves through the log_guarded call of the public function that asked
    // for the colour.
    if (color < 0 || static_cast<size_t>(color) >= std::size(themeColors))
        throw std::out_of_range("Cor de tema inexistente: " + std::to_string(static_cast<int>(color)));
    const std::uint32_t rgb = themeColors[color].rgb;
    // The shifts bring the wanted channel into the low byte but leave the higher channels above
    // it: 0x2070A0 gives 0x20, 0x2070 and 0x2070A0. The result is right as long as rgbToColor uses
    // just the low byte of each argument.
    return rgbToColor(static_cast<int>(rgb >> 16), static_cast<int>(rgb >> 8), static_cast<int>(rgb));
}

// The platform's HLS model: hue, lightness and saturation each an integer
// 0..255. A hue of 255 is a whole turn, the same as 0, so the pure colours
// sit at 0, 42.5, 85, 127.5, 170 and 212.5 and half of them round to a
// neighbour: converting back can move such a colour by one step.
constexpr int hlsMax = 255;

struct Hls {
    int hue = 0;
    int lightness = 0;
    int saturation = 0;
};

// numerator / denominator rounded half up, both non-negative.
int roundedQuotient(int numerator, int denominator)
{
    // Doubling both sides adds the half without leaving integers: 255 / 2 becomes (510 + 2) / 4 =
    // 128, where plain division would give 127.
    return (2 * numerator + denominator) / (2 * denominator);
}

// Orange 0xFFA500 as an example: high 255 and low 0 give spread 255 and sum 255, so lightness is
// 127 and saturation 255. Red is the highest channel, so sixths is 165 - 0, and the hue is 165 *
// 255 / 1530 = 27.5, rounded to 28.
Hls toHls(TColor color)
{
    const int red = colorRed(color);
    const int green = colorGreen(color);
    const int blue = colorBlue(color);
    const int high = std::max({ red, green, blue });
    const int low = std::min({ red, green, blue });
    const int spread = high - low;
    const int sum = high + low;

    Hls hls;
    hls.lightness = sum / 2;
    // Greys, black and white leave here with hue and saturation 0. Going on would divide by zero:
    // the spread is the hue's divisor, and for black and white the saturation's divisor is 0 too.
    if (spread == 0)
        return hls;

    // Below mid-lightness the spread is measured against the sum, above it
    // against what is left to white; lightness <= 127 is exactly sum <= 255.
    hls.saturation = roundedQuotient(spread * hlsMax, sum <= hlsMax ? sum : 2 * hlsMax - sum);

    // Position on the colour wheel in sixths of a turn, times the spread so
    // that it stays an integer until the one rounding below.
    int sixths = 0;
    // When two channels share the maximum the first test that fits wins, and the result is the
    // same point of the wheel. Yellow counts as red: sixths is 255 - 0, a hue of 42.5 rounded to
    // 43.
    if (red == high)
        sixths = green - blue;
    else if (green == high)
        sixths = 2 * spread + blue - red;
    else
        sixths = 4 * spread + red - green;
    // Colours between blue and red come out negative and are moved up by a whole turn. Magenta
    // gives 0 - 255 = -255, then 1275, which is hue 212.5 rounded to 213.
    if (sixths < 0)
        sixths += 6 * spread;
    // The remainder folds a hue that rounds up to 255 back to 0. Red 255, green 0, blue 1 gives
    // 1529 * 255 / 1530, about 254.8, which rounds to 255 and is stored as 0.
    hls.hue = roundedQuotient(sixths * hlsMax, 6 * spread) % hlsMax;
    return hls;
}

TColor fromHls(const Hls& hls)
{
    // Without saturation the hue means nothing and the three channels equal the lightness.
    if (hls.saturation == 0)
        return rgbToColor(hls.lightness, hls.lightness, hls.lightness);

    const double lightness = hls.lightness;
    const double saturation = hls.saturation;
    // The value of the strongest channel; the weakest lies as far below the lightness as this lies
    // above it. For hue 28, lightness 127 and saturation 255, upper is 127 * 510 / 255 = 254 and
    // lower is 0.
    const double upper = hls.lightness <= hlsMax / 2 ? lightness * (hlsMax + saturation) / hlsMax
                                                     : lightness + saturation - lightness * saturation / hlsMax;
    const double lower = 2 * lightness - upper;

    // Hues in units of 1/255 turn; the boundaries of the ramps fall at 42.5,
    // 127.5 and 170, hence the doubled comparisons.
    const auto channel = [&](int hue) {
        // C++ remainders keep the sign, so a full turn is added before the second remainder. The
        // blue channel of hue 28 asks for 28 - 85 = -57 and gets 198.
        hue = (hue % hlsMax + hlsMax) % hlsMax;
        double value = lower;
        // Four stretches of the wheel: rising, at the top, falling, and at the bottom, which value
        // starts with. With upper 254 and lower 0, the green channel of hue 28 is on the rise: 254
        // * 28 * 6 / 255 = 167.3, giving 167.
        if (2 * hue < hlsMax / 3)
            value = lower + (upper - lower) * hue * 6 / hlsMax;
        else if (2 * hue < hlsMax)
            value = upper;
        else if (hue < 2 * hlsMax / 3)
            value = lower + (upper - lower) * (2 * hlsMax / 3 - hue) * 6 / hlsMax;
        // The results are fractions of odd denominators, never exactly half
        // way, so rounding cannot tip on floating-point error.
        return std::clamp(static_cast<int>(std::lround(value)), 0, hlsMax);
    };
    // 255 divides by 3 exactly, so red and blue sit precisely 85 units to either side of green.
    const int third = hlsMax / 3;
    return rgbToColor(channel(hls.hue + third), channel(hls.hue), channel(hls.hue - third));
}

std::string loadText(const std::string& key, std::string_view defaultValue)
{
    // The file and the section are fixed here, so a theme setting is identified by its key alone.
    return ini_loadstring("tema.ini", "tema", key, std::string(defaultValue));
}

// A value that names no member of its enumeration (misspelt, or written by
// another version) takes the key's default, as if the key were missing: the
// theme never carries a member that was not asked for.
template <TVJThemeEnumeration Enum> Enum loadMember(const std::string& key, Enum defaultMember)
{
    // The default goes in as its own name, so a missing key and a stored name take the same path
    // through int_findmember. Letter case does not matter: "TCQUARTZ" loads tcQuartz.
    return int_findmember<Enum>(loadText(key, int_membername(defaultMember))).value_or(defaultMember);
}

// The working colours in the order a style's shades give them.
constexpr TColor TVJApplyThemeObject::*workingColors[] = {
    &TVJApplyThemeObject::TextColor,
    &TVJApplyThemeObject::NormalColor,
    &TVJApplyThemeObject::HoverColor,
    &TVJApplyThemeObject::ClickedColor,
    &TVJApplyThemeObject::NormalGradientStart,
    &TVJApplyThemeObject::NormalGradientEnd,
    &TVJApplyThemeObject::HoverGradientStart,
    &TVJApplyThemeObject::HoverGradientEnd,
    &TVJApplyThemeObject::ClickedGradientStart,
    &TVJApplyThemeObject::ClickedGradientEnd,
    &TVJApplyThemeObject::BackColor,
    &TVJApplyThemeObject::BorderColor,
    &TVJApplyThemeObject::ControlColor,
    &TVJApplyThemeObject::ActiveColor,
    &TVJApplyThemeObject::FontColor,
    &TVJApplyThemeObject::ActiveFontColor,
};

// One working colour of a style: a source colour, set to a lightness or
// taken as it is.
struct Shade {
    // The first three are state colours of the theme, set earlier in the
    // same pass.
    enum Source { Normal, Hover, Clicked, Base, Backdrop, Black, White };
    static constexpr int asItIs = -1;

    Source source;
    int lightness = asItIs; // percent
};

constexpr TColor TVJApplyThemeObject::*stateColors[] = {
    &TVJApplyThemeObject::NormalColor,
    &TVJApplyThemeObject::HoverColor,
    &TVJApplyThemeObject::ClickedColor,
};

struct StyleShades {
    TVJThemeColorStyle style;
    TColor backdrop; // the style's fixed background
    Shade shades[std::size(workingColors)];
};

constexpr Shade black { Shade::Black };
constexpr Shade white { Shade::White };
constexpr Shade backdrop { Shade::Backdrop };
constexpr Shade base(int lightness)
{
    return { Shade::Base, lightness };
}

// Columns: text; normal, hover, clicked; the gradients' starts and ends of
// normal, hover, clicked; back, border, control, active; font, active font.
constexpr StyleShades styleShades[] = {
    { tcsCorPlana, clNone,
        { black, base(90), base(70), base(50), { Shade::Normal, 60 }, { Shade::Normal, 90 }, { Shade::Hover, 40 },
            { Shade::Hover, 70 }, { Shade::Clicked, 30 }, { Shade::Clicked, 60 }, base(90), base(30), base(75),
            base(40), black, white } },
    { tcsGelo, rgbToColor(0xFC, 0xFC, 0xFC),
        { black, base(70), base(90), base(50), base(70), backdrop, base(60), base(90), base(40), base(70), backdrop,
            base(40), { Shade::Backdrop, 90 }, base(80), black, black } },
    { tcsPrata, rgbToColor(0xD2, 0xD2, 0xD2),
        { black, base(50), base(70), base(30), base(40), backdrop, base(40), base(80), base(30), base(50), backdrop,
            base(30), { Shade::Backdrop, 60 }, base(40), black, white } },
    { tcsEscuro, rgbToColor(0x30, 0x30, 0x30),
        { white, base(30), base(50), base(10), base(50), backdrop, base(70), base(30), base(40), base(10), backdrop,
            base(30), { Shade::Backdrop, 40 }, base(30), white, white } },
};

} // namespace

template <TVJThemeEnumeration Enum> std::string_view int_membername(Enum member)
{
    return enumNameOf(memberNames(member), member).value_or(std::string_view());
}

// Member names are plain ASCII, so only ASCII letters fold; a value with
// other letters can name no member anyway.
template <TVJThemeEnumeration Enum> std::optional<Enum> int_findmember(std::string_view name)
{
    return enumValueOf(memberNames(Enum {}), name, sameAsciiName);
}

// The template bodies exist in this file alone, so other files can link only to the versions
// instantiated here. A new enumeration needs a line in both groups, a memberNames overload, a name
// table and a place in the TVJThemeEnumeration concept.
template std::string_view int_membername(TVJThemeColorStyle);
template std::string_view int_membername(TVJThemeFont);
template std::string_view int_membername(TVJThemeRound);
template std::string_view int_membername(TVJThemeBorder);
template std::string_view int_membername(TVJThemeBackground);
template std::string_view int_membername(TVJThemeColor);
template std::optional<TVJThemeColorStyle> int_findmember<TVJThemeColorStyle>(std::string_view);
template std::optional<TVJThemeFont> int_findmember<TVJThemeFont>(std::string_view);
template std::optional<TVJThemeRound> int_findmember<TVJThemeRound>(std::string_view);
template std::optional<TVJThemeBorder> int_findmember<TVJThemeBorder>(std::string_view);
template std::optional<TVJThemeBackground> int_findmember<TVJThemeBackground>(std::string_view);
template std::optional<TVJThemeColor> int_findmember<TVJThemeColor>(std::string_view);

TVJApplyThemeObject& int_processtheme()
{
    // Made on first use rather than as a file-level object, so that start-up
    // code of other files can never reach it before it exists; it is freed
    // at exit like any static.
    static TVJApplyThemeObject theme;
    return theme;
}

void int_loadfile(TVJApplyThemeObject& theme)
{
    // Fields are assigned one by one as they are read. If a read throws, the earlier fields hold
    // their new values and the later ones keep what they had.
    log_guarded(unit, "int_loadfile", [&] {
        theme.FontName = loadText("font_name", "Arial");
        theme.ThemeColor = loadMember("themecolor", tcQuartz);
        theme.ColorStyle = loadMember("themecolorstyle", tcsGelo);
        theme.ThemeFont = loadMember("themefont", trSombraBrancaGrande);
        theme.ThemeRound = loadMember("themeround", trCurvaMedia);
        theme.ThemeBorder = loadMember("themeborder", tboBordaLuz);
        theme.ThemeBackground = loadMember("themebackground", tbDiamante7);
        theme.ThemeBackgroundPanel = loadMember("themebackground_panel", tbLinear3);
    });
}

void int_updatethemecolor(TVJApplyThemeObject& theme, TVJThemeColor color, TVJThemeColorStyle style)
{
    log_guarded(unit, "int_updatethemecolor", [&] {
        const TColor base = themeColorOf(color);
        // An unknown style leaves the working colours as they were.
        const auto found = std::ranges::find(styleShades, style, &StyleShades::style);
        if (found == std::end(styleShades))
            return;
        // In the order of Shade::Source from Base on.
        const TColor fixedSources[] = { base, found->backdrop, clBlack, clWhite };
        // Top to bottom: a shade of a state colour takes the one just set.
        for (size_t index = 0; index < std::size(workingColors); ++index) {
            const Shade& shade = found->shades[index];
            const TColor source = shade.source < Shade::Base ? theme.*stateColors[shade.source]
                                                             : fixedSources[shade.source - Shade::Base];
            theme.*workingColors[index]
                = shade.lightness == Shade::asItIs ? source : int_lightness(source, shade.lightness);
        }
    });
}

TColor int_themecolor(TVJThemeColor color)
{
    // Gives the table's colour as it stands, with no style applied.
    return log_guarded(unit, "int_themecolor", [&] { return themeColorOf(color); });
}

TColor int_lightness(TColor color, int percent)
{
    Hls hls = toHls(color);
    // Percentages outside 0..100 are clamped, and the division drops the fraction: 50 gives 127.
    // At 0 the result is black and at 100 white, whatever the hue; a grey stays grey at the new
    // lightness.
    hls.lightness = std::clamp(percent, 0, 100) * hlsMax / 100;
    return fromHls(hls);
}
