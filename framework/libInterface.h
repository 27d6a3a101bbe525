#pragma once

#include "platform/windowValueTypes.h"

#include <concepts>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

// The theme model: the choices read from "tema.ini" and the working colours
// derived from them. Dressing windows with it belongs to the window layer:
// libInterfaceTheme applies the theme to windows and controls.

// The enumerations carry a fixed underlying type so that any ordinal read
// from outside (a cast, a corrupted value) is a valid value of the type and
// can be rejected instead of being undefined.

enum TVJThemeColorStyle : int { tcsCorPlana, tcsGelo, tcsPrata, tcsEscuro };

// The text shadow effect.
enum TVJThemeFont : int {
    trNormal,
    trSombraPretaPequena,
    trSombraPretaMedia,
    trSombraPretaGrande,
    trSombraBrancaPequena,
    trSombraBrancaMedia,
    trSombraBrancaGrande,
};

enum TVJThemeRound : int {
    trSemCurva,
    trCurvaPequena,
    trCurvaMedia,
    trCurvaGrande,
    trCorteEsquerdoInferior,
    trCorteEsquerdoSuperior,
    trCorteDireitoInferior,
    trCorteDireitoSuperior,
};

enum TVJThemeBorder : int {
    tboSemBorda,
    tboBordaExterna,
    tboBordaLuz,
    tboBordaExternaLarga,
    tboBordaLuzLarga,
    tboBordasLargas,
};

enum TVJThemeBackground : int {
    tbPlano,
    tbRadial1,
    tbRadial2,
    tbRadial3,
    tbRadial4,
    tbRadial5,
    tbRadial6,
    tbRadial7,
    tbRefletido1,
    tbRefletido2,
    tbRefletido3,
    tbRefletido4,
    tbRefletido5,
    tbRefletido6,
    tbRefletido7,
    tbRefletido8,
    tbAngular1,
    tbAngular2,
    tbAngular3,
    tbAngular4,
    tbDiamante1,
    tbDiamante2,
    tbDiamante3,
    tbDiamante4,
    tbDiamante5,
    tbDiamante6,
    tbDiamante7,
    tbDiamante8,
    tbLinear1,
    tbLinear2,
    tbLinear3,
    tbLinear4,
    tbLinear5,
    tbDuo1,
};

// The base colours; int_themecolor gives the colour of each.
enum TVJThemeColor : int {
    tcAgua,
    tcAzulTurquesa,
    tcAzulTurquesaBrilhante,
    tcAzulToquio,
    tcAguaMarinha,
    tcAmarelo,
    tcAmareloBrasilis,
    tcAmareloCreme,
    tcAmareloEsverdeado,
    tcAmareloOuroClaro,
    tcAmareloQueimado,
    tcAmbar,
    tcAmeixa,
    tcAmetista,
    tcAmendoa,
    tcAspargo,
    tcAzulAlice,
    tcAzulAreado,
    tcAzulAco,
    tcAzulAcoClaro,
    tcAzulCadete,
    tcAzulCelesteBrilhante,
    tcAzulClaro,
    tcAzulCobalto,
    tcAzulFlorDeMilho,
    tcAzulForcaAerea,
    tcAzulTaparuere,
    tcAcafrao,
    tcBege,
    tcBordo,
    tcBorgonha,
    tcBrasil,
    tcBronze,
    tcCaramelo,
    tcCaqui,
    tcCardo,
    tcCarmesim,
    tcCarmim,
    tcCarmimClassico,
    tcCastanhoAvermelhado,
    tcCastanhoClaro,
    tcCenoura,
    tcCereja,
    tcChocolate,
    tcCinza,
    tcCinzaArdosia,
    tcCinzaArdosiaEscuro,
    tcConcha,
    tcCoral,
    tcCoralClaro,
    tcDouradoPalido,
    tcEsmeralda,
    tcFandango,
    tcFlerte,
    tcGrena,
    tcGoiaba,
    tcHeliotropio,
    tcIris,
    tcJasmine,
    tcLaranja,
    tcLilas,
    tcMadeira,
    tcMarromRosado,
    tcMilho,
    tcOlivaEscura,
    tcPardo,
    tcPessego,
    tcQuartz,
    tcRosa,
    tcRosaDanacao,
    tcSalmaoEscuro,
    tcVerdeAmarelado,
    tcVerdeFloresta,
    tcVerdeFluorescente,
    tcVerdeMarClaro,
    tcVerdeMarEscuro,
    tcVerdeMilitar,
    tcVerdeOliva,
    tcVermelhoIndiano,
    tcXanadu,
};

template <typename Enum>
concept TVJThemeEnumeration = std::same_as<Enum, TVJThemeColorStyle> || std::same_as<Enum,
    TVJThemeFont> || std::same_as<Enum, TVJThemeRound> || std::same_as<Enum, TVJThemeBorder> || std::same_as<Enum,
    TVJThemeBackground> || std::same_as<Enum, TVJThemeColor>;

// A member's name as "tema.ini" stores it; empty for an ordinal outside the
// enumeration.
template <TVJThemeEnumeration Enum> std::string_view int_membername(Enum member);

// The member of Enum named by the text, letter case ignored. Only members of
// Enum count: "trCurvaMedia" names no TVJThemeFont although both share "tr".
template <TVJThemeEnumeration Enum> std::optional<Enum> int_findmember(std::string_view name);

// Theme tags: bits of a control's Tag that steer how the theme dresses it.
// A font size bit (the smallest set one wins; 10 when none is set):
constexpr int tagSize20 = 0x800;
constexpr int tagSize16 = 0x1000;
constexpr int tagSize12 = 0x2000;
constexpr int tagSize10 = 0x4000;
constexpr int tagSize9 = 0x8000;
// Not dressed control by control unless the theme's DressTagged is set.
constexpr int tagSkipUnlessDressTagged = 0x10000;
// Neither dressed nor walked into unless DressTagged is set; a window with
// a theme of its own carries it.
constexpr int tagOwnTheme = 0x20000;
// Never dressed control by control (the title bar's own controls).
constexpr int tagTitleBar = 0x40000;
constexpr int tagColorRed = 0x80000; // font colour #FF5B5B
constexpr int tagColorGrey = 0x100000; // font colour #C0C0C0, before red
constexpr int tagBold = 0x200000;
constexpr int tagItalic = 0x400000; // before bold; never both

// The Tag of a control that carries all the given theme tags.
constexpr int int_tags(std::initializer_list<int> bits)
{
    int tag = 0;
    for (const int bit : bits)
        tag |= bit;
    return tag;
}

// The theme of a window or of the whole program. The sixteen colours from
// TextColor to ActiveFontColor are working values, recomputed from
// ThemeColor and ColorStyle before every dressing and never stored.
class TVJApplyThemeObject {
public:
    bool Active = false;
    TColor TextColor = 0;
    TColor NormalColor = 0;
    TColor HoverColor = 0;
    TColor ClickedColor = 0;
    TColor NormalGradientStart = 0;
    TColor NormalGradientEnd = 0;
    TColor HoverGradientStart = 0;
    TColor HoverGradientEnd = 0;
    TColor ClickedGradientStart = 0;
    TColor ClickedGradientEnd = 0;
    TColor BackColor = 0;
    TColor BorderColor = 0;
    TColor ControlColor = 0;
    TColor ActiveColor = 0;
    TColor FontColor = 0;
    TColor ActiveFontColor = 0;
    bool Dragging = false;
    int DragX = 0;
    int DragY = 0;
    TVJThemeColor ThemeColor = tcAgua;
    TVJThemeColorStyle ColorStyle = tcsCorPlana;
    TVJThemeFont ThemeFont = trNormal;
    TVJThemeRound ThemeRound = trSemCurva;
    TVJThemeBorder ThemeBorder = tboSemBorda;
    TVJThemeBackground ThemeBackground = tbPlano;
    TVJThemeBackground ThemeBackgroundPanel = tbPlano;
    // Also dress the controls whose tag asks to be skipped.
    bool DressTagged = false;
    std::string FontName;
};

// The one theme of the program, loaded at start and kept until exit.
TVJApplyThemeObject& int_processtheme();

void int_loadfile(TVJApplyThemeObject& theme);
void int_updatethemecolor(TVJApplyThemeObject& theme, TVJThemeColor color, TVJThemeColorStyle style);
TColor int_themecolor(TVJThemeColor color);
TColor int_lightness(TColor color, int percent);
