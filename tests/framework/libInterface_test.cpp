/*
 * Checks the theme model: the enumerations and their names, the colours derived from a base colour
 * and a style, and the loading of a theme from tema.ini. int_loadfile turns the names in the file
 * into enumeration members, and int_updatethemecolor fills the sixteen working colours of a
 * TVJApplyThemeObject from a colour and a style. Colours are mostly compared as #RRGGBB text, to
 * make a failure readable, because a TColor keeps red in its low byte.
 */
#include "framework/libInterface.h"
#include "support/testInstallation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

// Colours as the tables write them, #RRGGBB.
constexpr TColor hex(std::uint32_t rgb)
{
    // Red is shifted but not masked, so the argument has to stay within 0xFFFFFF. For 0x201C1F the
    // three parts are 32, 28 and 31; the argument itself is not a TColor, whose bytes run the
    // other way round.
    return rgbToColor(static_cast<int>(rgb >> 16), static_cast<int>((rgb >> 8) & 0xFF), static_cast<int>(rgb & 0xFF));
}

// A grey keeps saturation 0 through the HLS model, so its colour at a
// lightness percent is simply the level trunc(percent * 255 / 100).
constexpr TColor grey(int percent)
{
    // Integer division drops the fraction: 90 gives 22950 / 100 = 229, or E5, and 50 gives 127, or
    // 7F.
    const int level = percent * 255 / 100;
    return rgbToColor(level, level, level);
}

std::string asHex(TColor color)
{
    // Seven characters and the closing zero fill the buffer exactly, which holds as long as a
    // channel is at most 255.
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", colorRed(color), colorGreen(color), colorBlue(color));
    return text;
}

// Ties a name to a pointer to member, so that one loop can read the same colour from different
// theme objects and say which one failed.
struct WorkingColor {
    const char* name;
    TColor TVJApplyThemeObject::*field;
};

// The order is a contract with EachStyleDerivesItsWorkingColorsFromTheBase, whose expected rows
// are matched by position: moving an entry here means moving its colour in the row of each style.
constexpr WorkingColor workingColors[16] = {
    { "TextColor", &TVJApplyThemeObject::TextColor },
    { "NormalColor", &TVJApplyThemeObject::NormalColor },
    { "HoverColor", &TVJApplyThemeObject::HoverColor },
    { "ClickedColor", &TVJApplyThemeObject::ClickedColor },
    { "NormalGradientStart", &TVJApplyThemeObject::NormalGradientStart },
    { "NormalGradientEnd", &TVJApplyThemeObject::NormalGradientEnd },
    { "HoverGradientStart", &TVJApplyThemeObject::HoverGradientStart },
    { "HoverGradientEnd", &TVJApplyThemeObject::HoverGradientEnd },
    { "ClickedGradientStart", &TVJApplyThemeObject::ClickedGradientStart },
    { "ClickedGradientEnd", &TVJApplyThemeObject::ClickedGradientEnd },
    { "BackColor", &TVJApplyThemeObject::BackColor },
    { "BorderColor", &TVJApplyThemeObject::BorderColor },
    { "ControlColor", &TVJApplyThemeObject::ControlColor },
    { "ActiveColor", &TVJApplyThemeObject::ActiveColor },
    { "FontColor", &TVJApplyThemeObject::FontColor },
    { "ActiveFontColor", &TVJApplyThemeObject::ActiveFontColor },
};

TEST(ThemeModel, EnumerationMembersSitAtTheirOrdinalsUnderTheirNames)
{
    // The rows mix members of several enumerations, so each is stored already converted, as its
    // ordinal and the name int_membername gives. The ordinals catch a member inserted or moved
    // within a list, which would shift the ones after it.
    const struct {
        int ordinal;
        std::string_view name;
        int expectedOrdinal;
        const char* expectedName;
    } cases[] = {
        { tcsEscuro, int_membername(tcsEscuro), 3, "tcsEscuro" },
        { trSombraBrancaGrande, int_membername(trSombraBrancaGrande), 6, "trSombraBrancaGrande" },
        { trCorteDireitoSuperior, int_membername(trCorteDireitoSuperior), 7, "trCorteDireitoSuperior" },
        { tboBordasLargas, int_membername(tboBordasLargas), 5, "tboBordasLargas" },
        { tbRadial7, int_membername(tbRadial7), 7, "tbRadial7" },
        { tbRefletido1, int_membername(tbRefletido1), 8, "tbRefletido1" },
        { tbAngular1, int_membername(tbAngular1), 16, "tbAngular1" },
        { tbDiamante7, int_membername(tbDiamante7), 26, "tbDiamante7" },
        { tbLinear1, int_membername(tbLinear1), 28, "tbLinear1" },
        { tbDuo1, int_membername(tbDuo1), 33, "tbDuo1" },
        { tcAzulTaparuere, int_membername(tcAzulTaparuere), 26, "tcAzulTaparuere" },
        { tcCastanhoClaro, int_membername(tcCastanhoClaro), 40, "tcCastanhoClaro" },
        { tcQuartz, int_membername(tcQuartz), 67, "tcQuartz" },
        { tcXanadu, int_membername(tcXanadu), 79, "tcXanadu" },
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.expectedName);
        EXPECT_EQ(entry.ordinal, entry.expectedOrdinal);
        EXPECT_EQ(entry.name, entry.expectedName);
    }
    // 80 is one past tcXanadu at 79, and -1 lies before the first background; both must give an
    // empty name.
    EXPECT_EQ(int_membername(static_cast<TVJThemeColor>(80)), "");
    EXPECT_EQ(int_membername(static_cast<TVJThemeBackground>(-1)), "");
}

TEST(ThemeModel, NamesAreFoundInTheirOwnEnumerationRegardlessOfCase)
{
    // The template argument picks the list of names, and the whole name must match, letter case
    // aside. The list matters because round and font members share the prefix tr, and a name of
    // one must not be taken for the other.
    EXPECT_EQ(int_findmember<TVJThemeColor>("TCAGUA"), tcAgua);
    EXPECT_EQ(int_findmember<TVJThemeColor>("tcxanadu"), tcXanadu);
    EXPECT_EQ(int_findmember<TVJThemeBackground>("TbDuO1"), tbDuo1);
    EXPECT_EQ(int_findmember<TVJThemeRound>("trCurvaMedia"), trCurvaMedia);
    EXPECT_EQ(int_findmember<TVJThemeFont>("trCurvaMedia"), std::nullopt) << "a member of the other tr enumeration";
    EXPECT_EQ(int_findmember<TVJThemeRound>("trNormal"), std::nullopt);
    EXPECT_EQ(int_findmember<TVJThemeBackground>("tbRadial"), std::nullopt) << "a prefix is no name";
    EXPECT_EQ(int_findmember<TVJThemeBackground>("tbRadial10"), std::nullopt);
    EXPECT_EQ(int_findmember<TVJThemeColorStyle>(""), std::nullopt);
    // Letter case is ignored, accents are not: the accented capital does not stand for a plain A.
    EXPECT_EQ(int_findmember<TVJThemeColor>("tcÁgua"), std::nullopt);
}

TEST(ThemeModel, ThemeColorsKeepRedInTheLowByte)
{
    // Expected values are plain TColor numbers, 0xBBGGRR, and do not pass through hex, so a
    // swapped channel order cannot cancel itself out in the helper. tcQuartz as 0x1F1C20 is blue
    // 1F, green 1C and red 20, the same colour as #201C1F.
    const struct {
        TVJThemeColor color;
        TColor expected;
    } cases[] = {
        { tcAgua, 0xFFFF00 },
        { tcAzulTurquesa, 0xDCA000 },
        { tcAzulToquio, 0xA07020 },
        { tcAcafrao, 0x30C4F4 },
        { tcCastanhoAvermelhado, 0x00008A },
        { tcCastanhoClaro, 0x8CB4D2 },
        { tcFlerte, 0x2B0040 },
        { tcQuartz, 0x1F1C20 },
        { tcXanadu, 0x788673 },
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(int_membername(entry.color));
        EXPECT_EQ(int_themecolor(entry.color), entry.expected);
    }
}

TEST(ThemeModel, LightnessReplacesLightnessKeepingHueAndSaturation)
{
    // Expected values worked by hand on the byte HLS model. The hue is kept
    // in 1/255 turns, so pure yellow (42.5) rounds to 43 and loses a step of
    // red on the way back.
    const struct {
        TColor color;
        int percent;
        TColor expected;
    } cases[] = {
        { hex(0x808080), 50, hex(0x7F7F7F) }, { hex(0x000000), 50, hex(0x7F7F7F) },
        { hex(0xFFFFFF), 50, hex(0x7F7F7F) }, { hex(0xFCFCFC), 90, hex(0xE5E5E5) },
        { hex(0x808080), -10, hex(0x000000) }, { hex(0x808080), 150, hex(0xFFFFFF) },
        { hex(0xFF0000), 50, hex(0xFE0000) }, { hex(0xFF0000), 25, hex(0x7E0000) },
        { hex(0xFF0000), 100, hex(0xFFFFFF) }, { hex(0xFF0000), 0, hex(0x000000) },
        { hex(0xFFFF00), 90, hex(0xFEFFCB) }, { hex(0x228B22), 50, hex(0x32CC32) }, // green highest
        { hex(0x0047AB), 50, hex(0x006CFE) }, // blue highest
        { hex(0xF0E68C), 50, hex(0xE1CC1D) }, // saturation measured above mid-lightness
        { hex(0x201C1F), 70, hex(0xB7ADB5) }, // red highest, hue past magenta
    };
    // Pure red at 50 % shows the rounding: the lightness is trunc(127.5) = 127, and full
    // saturation puts the highest channel at 127 + 127 = 254 and the lowest at 0, hence FE0000. At
    // 25 % it is 63 + 63 = 126, or 7E. Percents outside 0 to 100 are clamped, so -10 gives black
    // and 150 gives white.
    for (const auto& entry : cases) {
        SCOPED_TRACE(asHex(entry.color) + " at " + std::to_string(entry.percent));
        EXPECT_EQ(asHex(int_lightness(entry.color, entry.percent)), asHex(entry.expected));
    }
}

TEST(ThemeModel, EachStyleDerivesItsWorkingColorsFromTheBase)
{
    // On a grey base every L(base, p) is grey(p), which exposes any field
    // that takes the wrong percent or the wrong fixed colour.
    const TColor black = hex(0x000000);
    const TColor white = hex(0xFFFFFF);
    // Each row lists its colours in the order of workingColors. The grey(p) entries follow the
    // base colour; black, white and the hex entries stand for the colours a style fixes.
    const struct {
        TVJThemeColorStyle style;
        TColor expected[16];
    } cases[] = {
        { tcsCorPlana,
            { black, grey(90), grey(70), grey(50), grey(60), grey(90), grey(40), grey(70), grey(30), grey(60), grey(90),
                grey(30), grey(75), grey(40), black, white } },
        { tcsGelo,
            { black, grey(70), grey(90), grey(50), grey(70), hex(0xFCFCFC), grey(60), grey(90), grey(40), grey(70),
                hex(0xFCFCFC), grey(40), grey(90), grey(80), black, black } },
        { tcsPrata,
            { black, grey(50), grey(70), grey(30), grey(40), hex(0xD2D2D2), grey(40), grey(80), grey(30), grey(50),
                hex(0xD2D2D2), grey(30), grey(60), grey(40), black, white } },
        { tcsEscuro,
            { white, grey(30), grey(50), grey(10), grey(50), hex(0x303030), grey(70), grey(30), grey(40), grey(10),
                hex(0x303030), grey(30), grey(40), grey(30), white, white } },
    };
    for (const auto& entry : cases) {
        TVJApplyThemeObject theme;
        // The level of tcCinza itself does not matter, since lightness is replaced and not scaled.
        // What a grey cannot show is whether a colour comes from the base or from another working
        // colour, as both give the same grey; ColoredBasesThroughTheDerivation covers that.
        int_updatethemecolor(theme, tcCinza, entry.style);
        for (int index = 0; index < 16; ++index) {
            SCOPED_TRACE(std::string(int_membername(entry.style)) + " " + workingColors[index].name);
            EXPECT_EQ(asHex(theme.*workingColors[index].field), asHex(entry.expected[index]));
        }
    }
}

TEST(ThemeModel, ColoredBasesThroughTheDerivation)
{
    const struct {
        TVJThemeColor color;
        TVJThemeColorStyle style;
        TColor TVJApplyThemeObject::*field;
        TColor expected;
        const char* why;
    } cases[] = {
        { tcAmarelo, tcsCorPlana, &TVJApplyThemeObject::BackColor, hex(0xFEFFCB), "yellow at 90 %" },
        { tcAmarelo, tcsCorPlana, &TVJApplyThemeObject::ActiveFontColor, hex(0xFFFFFF), "white on the focus" },
        { tcQuartz, tcsGelo, &TVJApplyThemeObject::NormalColor, hex(0xB7ADB5), "quartz at 70 %" },
        { tcQuartz, tcsCorPlana, &TVJApplyThemeObject::NormalColor, hex(0xE7E3E6), "quartz at 90 %" },
        // Quartz at 90 % comes back more saturated (20 against 17), so the
        // flat gradient differs from quartz at 60 % (#A0929C).
        { tcQuartz, tcsCorPlana, &TVJApplyThemeObject::NormalGradientStart, hex(0xA1919D),
            "derived from NormalColor, not from the base" },
    };
    // The gradient row in numbers: NormalColor #E7E3E6 has 231 and 227 as its highest and lowest
    // channels, so its saturation is 4 * 255 / 52, about 20. At 60 % the lightness is 153 and the
    // highest channel 153 + 20 - 12 = 161, or A1. The base, with 17, would give 153 + 17 - 10 =
    // 160, or A0.
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.why);
        TVJApplyThemeObject theme;
        int_updatethemecolor(theme, entry.color, entry.style);
        EXPECT_EQ(asHex(theme.*entry.field), asHex(entry.expected));
    }
}

TEST(ThemeModel, UnknownStyleOrColorLeavesTheWorkingColors)
{
    TestInstallation installation;
    ShownErrors shown;
    TVJApplyThemeObject theme;
    // Filling the object first gives it colours other than the zeros it starts with, so the
    // comparison at the end would also notice a reset.
    int_updatethemecolor(theme, tcAmarelo, tcsEscuro);
    const TVJApplyThemeObject before = theme;

    int_updatethemecolor(theme, tcAgua, static_cast<TVJThemeColorStyle>(4));
    EXPECT_TRUE(shown.texts.empty()) << "an unknown style is no failure";

    // Unlike the style, an unknown colour is shown and logged. It has to be refused before the
    // first working colour is assigned, or the object would be left half changed.
    int_updatethemecolor(theme, static_cast<TVJThemeColor>(80), tcsGelo);
    ASSERT_EQ(shown.texts.size(), 1u);
    EXPECT_EQ(shown.texts[0].rfind("Erro em \"int_updatethemecolor\": ", 0), 0u) << shown.texts[0];
    EXPECT_TRUE(installation.exists("Logs/log_libInterface.txt"));

    // One comparison covers both refused calls, because the copy was taken ahead of them.
    for (const WorkingColor& working : workingColors) {
        SCOPED_TRACE(working.name);
        EXPECT_EQ(theme.*working.field, before.*working.field);
    }
}

// Each test starts with its own installation, which has no tema.ini until store writes one, and
// with its own list of messages.
class ThemeFile : public ::testing::Test {
protected:
    TestInstallation installation;
    ShownErrors shown;

    void store(const std::string& content) const { installation.write("Configura/tema.ini", content); }
};

TEST_F(ThemeFile, WithoutFileTheDefaultThemeIsQuartzIce)
{
    TVJApplyThemeObject theme;
    // Nothing was stored, so the values checked next are the defaults that stand in for a missing
    // file.
    int_loadfile(theme);

    EXPECT_EQ(theme.FontName, "Arial");
    EXPECT_EQ(theme.ThemeColor, tcQuartz);
    EXPECT_EQ(theme.ColorStyle, tcsGelo);
    EXPECT_EQ(theme.ThemeFont, trSombraBrancaGrande);
    EXPECT_EQ(theme.ThemeRound, trCurvaMedia);
    EXPECT_EQ(theme.ThemeBorder, tboBordaLuz);
    EXPECT_EQ(theme.ThemeBackground, tbDiamante7);
    EXPECT_EQ(theme.ThemeBackgroundPanel, tbLinear3);

    // int_updatethemecolor takes the colour and style as arguments, so the loaded ones are passed
    // on here. The #FCFCFC background is the one tcsGelo also gives on a grey base, not a shade of
    // quartz.
    int_updatethemecolor(theme, theme.ThemeColor, theme.ColorStyle);
    EXPECT_EQ(asHex(int_themecolor(theme.ThemeColor)), "#201C1F");
    EXPECT_EQ(asHex(theme.BackColor), "#FCFCFC");
    EXPECT_EQ(asHex(theme.TextColor), "#000000");
    EXPECT_EQ(asHex(theme.FontColor), "#000000");

    EXPECT_FALSE(installation.exists("Configura/tema.ini")) << "the theme file is never written";
    EXPECT_TRUE(shown.texts.empty());
}

TEST_F(ThemeFile, MemberNamesMatchInAnyLetterCase)
{
    // The values differ from the defaults checked above, so a key that was missed would show up as
    // its default.
    store("[TEMA]\r\n"
          "font_name=DejaVu Sans\r\n"
          "themecolor=TCAGUA\r\n"
          "themecolorstyle=tcsescuro\r\n"
          "themefont=TRNORMAL\r\n"
          "themeround=trcortedireitosuperior\r\n"
          "themeborder=TboSemBorda\r\n"
          "themebackground=TBDUO1\r\n"
          "themebackground_panel=tbplano\r\n");
    TVJApplyThemeObject theme;
    int_loadfile(theme);

    EXPECT_EQ(theme.FontName, "DejaVu Sans");
    EXPECT_EQ(theme.ThemeColor, tcAgua);
    EXPECT_EQ(theme.ColorStyle, tcsEscuro);
    EXPECT_EQ(theme.ThemeFont, trNormal);
    EXPECT_EQ(theme.ThemeRound, trCorteDireitoSuperior);
    EXPECT_EQ(theme.ThemeBorder, tboSemBorda);
    EXPECT_EQ(theme.ThemeBackground, tbDuo1);
    EXPECT_EQ(theme.ThemeBackgroundPanel, tbPlano);
    EXPECT_TRUE(shown.texts.empty());
}

TEST_F(ThemeFile, ValueNamingNoMemberFallsBackToTheKeysDefault)
{
    // Names from the wrong enumeration, misspellings, prefixes and blanks.
    store("[tema]\r\n"
          "font_name=\r\n"
          "themecolor=tcsGelo\r\n"
          "themecolorstyle=Gelo\r\n"
          "themefont=trCurvaMedia\r\n"
          "themeround=trNormal\r\n"
          "themeborder=tboBordaLuzz\r\n"
          "themebackground=tbRadial\r\n"
          "themebackground_panel=\r\n");
    // Values that differ from every default, so that a field left as it was
    // cannot pass for one that took its default.
    TVJApplyThemeObject theme;
    theme.ThemeColor = tcXanadu;
    theme.ColorStyle = tcsPrata;
    theme.ThemeFont = trSombraPretaMedia;
    theme.ThemeRound = trCorteEsquerdoInferior;
    theme.ThemeBorder = tboBordasLargas;
    theme.ThemeBackground = tbAngular2;
    theme.ThemeBackgroundPanel = tbDuo1;
    int_loadfile(theme);

    EXPECT_EQ(theme.FontName, "") << "the font name is taken as read";
    // Each field must now hold the same default as without a file. trCurvaMedia is refused as a
    // themefont although it is a valid themeround, because a key accepts only members of its own
    // enumeration.
    EXPECT_EQ(theme.ThemeColor, tcQuartz);
    EXPECT_EQ(theme.ColorStyle, tcsGelo);
    EXPECT_EQ(theme.ThemeFont, trSombraBrancaGrande);
    EXPECT_EQ(theme.ThemeRound, trCurvaMedia);
    EXPECT_EQ(theme.ThemeBorder, tboBordaLuz);
    EXPECT_EQ(theme.ThemeBackground, tbDiamante7);
    EXPECT_EQ(theme.ThemeBackgroundPanel, tbLinear3);
    // A name that fits no member is replaced quietly, with no message to the operator.
    EXPECT_TRUE(shown.texts.empty());
}

TEST(ThemeModel, ObjectsStartEmptyAndTheProcessThemeIsOne)
{
    // A const object without an initialiser compiles only while the type sets up its own members,
    // through a constructor or default member initialisers.
    const TVJApplyThemeObject theme;
    EXPECT_FALSE(theme.Active);
    EXPECT_FALSE(theme.Dragging);
    EXPECT_FALSE(theme.DressTagged);
    EXPECT_EQ(theme.DragX, 0);
    // These are the values of a bare object, not the theme's defaults: tcQuartz and tbLinear3
    // arrive only through int_loadfile.
    EXPECT_EQ(theme.ThemeColor, tcAgua);
    EXPECT_EQ(theme.ThemeBackgroundPanel, tbPlano);
    EXPECT_EQ(theme.FontName, "");
    for (const WorkingColor& working : workingColors)
        EXPECT_EQ(theme.*working.field, 0u) << working.name;

    // Equal addresses mean that both calls return the same object, so a change made through one
    // reference is seen through the other.
    EXPECT_EQ(&int_processtheme(), &int_processtheme());
}

} // namespace
