#pragma once

#include "platform/lcl/lclTypes.h"

#include <QFont>
#include <QObject>
#include <QString>

// The looks of the themed panels and buttons: backgrounds of plain colour or
// gradient, borders with an inner light line, rounded or bevelled corners and
// text with a shadow. Published properties, so the theme and the screen
// editor find them by name.

enum TBCBackgroundStyle { bbsClear, bbsColor, bbsGradient };
enum TGradientType { gtLinear, gtReflected, gtDiamond, gtRadial, gtAngular };
enum TBCBorderStyle { bboNone, bboSolid };
enum TBCFontQuality { fqSystem, fqSystemClearType, fqFineAntialiasing, fqFineClearTypeRGB };

// Corner options of a rounding: a square corner, or a bevelled (cut) one.
constexpr int rrTopLeftSquare = 1;
constexpr int rrTopRightSquare = 2;
constexpr int rrBottomRightSquare = 4;
constexpr int rrBottomLeftSquare = 8;
constexpr int rrTopLeftBevel = 16;
constexpr int rrTopRightBevel = 32;
constexpr int rrBottomRightBevel = 64;
constexpr int rrBottomLeftBevel = 128;

// A colour change from StartColor at point 1 to EndColor at point 2; the
// points are percentages of the painted area.
class TBCGradient : public QObject {
    Q_OBJECT
    Q_PROPERTY(uint StartColor MEMBER StartColor NOTIFY changed)
    Q_PROPERTY(uint EndColor MEMBER EndColor NOTIFY changed)
    Q_PROPERTY(int GradientType MEMBER GradientType NOTIFY changed)
    Q_PROPERTY(double Point1XPercent MEMBER Point1XPercent NOTIFY changed)
    Q_PROPERTY(double Point1YPercent MEMBER Point1YPercent NOTIFY changed)
    Q_PROPERTY(double Point2XPercent MEMBER Point2XPercent NOTIFY changed)
    Q_PROPERTY(double Point2YPercent MEMBER Point2YPercent NOTIFY changed)

public:
    using QObject::QObject;
    void set(TColor start, TColor end, TGradientType type, double x1, double y1, double x2, double y2);

    TColor StartColor = clWhite;
    TColor EndColor = clBlack;
    int GradientType = gtLinear;
    double Point1XPercent = 0;
    double Point1YPercent = 0;
    double Point2XPercent = 0;
    double Point2YPercent = 100;

signals:
    void changed();
};

// Gradient 1 paints the top Gradient1EndPercent of the area, gradient 2 the rest.
class TBCBackground : public QObject {
    Q_OBJECT
    Q_PROPERTY(int Style MEMBER Style NOTIFY changed)
    Q_PROPERTY(uint Color MEMBER Color NOTIFY changed)
    Q_PROPERTY(int ColorOpacity MEMBER ColorOpacity NOTIFY changed)
    Q_PROPERTY(TBCGradient* Gradient1 MEMBER Gradient1 CONSTANT)
    Q_PROPERTY(TBCGradient* Gradient2 MEMBER Gradient2 CONSTANT)
    Q_PROPERTY(double Gradient1EndPercent MEMBER Gradient1EndPercent NOTIFY changed)

public:
    explicit TBCBackground(QObject* parent = nullptr);

    int Style = bbsColor;
    TColor Color = clWhite;
    int ColorOpacity = 255;
    TBCGradient* Gradient1;
    TBCGradient* Gradient2;
    double Gradient1EndPercent = 100;

signals:
    void changed();
};

class TBCBorder : public QObject {
    Q_OBJECT
    Q_PROPERTY(int Style MEMBER Style NOTIFY changed)
    Q_PROPERTY(uint Color MEMBER Color NOTIFY changed)
    Q_PROPERTY(int ColorOpacity MEMBER ColorOpacity NOTIFY changed)
    Q_PROPERTY(uint LightColor MEMBER LightColor NOTIFY changed)
    Q_PROPERTY(int LightOpacity MEMBER LightOpacity NOTIFY changed)
    Q_PROPERTY(int LightWidth MEMBER LightWidth NOTIFY changed)
    Q_PROPERTY(int Width MEMBER Width NOTIFY changed)

public:
    using QObject::QObject;

    int Style = bboSolid;
    TColor Color = rgbToColor(0x80, 0x80, 0x80);
    int ColorOpacity = 255;
    TColor LightColor = clWhite;
    int LightOpacity = 255;
    int LightWidth = 0;
    int Width = 1;

signals:
    void changed();
};

class TBCRounding : public QObject {
    Q_OBJECT
    Q_PROPERTY(int RoundX MEMBER RoundX NOTIFY changed)
    Q_PROPERTY(int RoundY MEMBER RoundY NOTIFY changed)
    Q_PROPERTY(int RoundOptions MEMBER RoundOptions NOTIFY changed)

public:
    using QObject::QObject;

    int RoundX = 1;
    int RoundY = 1;
    int RoundOptions = 0;

signals:
    void changed();
};

// A text look: font, colour, and a blurred shadow behind the text.
class TBCFont : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Name MEMBER Name NOTIFY changed)
    Q_PROPERTY(int Height MEMBER Height NOTIFY changed)
    Q_PROPERTY(uint Color MEMBER Color NOTIFY changed)
    Q_PROPERTY(int Style MEMBER Style NOTIFY changed)
    Q_PROPERTY(bool Shadow MEMBER Shadow NOTIFY changed)
    Q_PROPERTY(uint ShadowColor MEMBER ShadowColor NOTIFY changed)
    Q_PROPERTY(int ShadowColorOpacity MEMBER ShadowColorOpacity NOTIFY changed)
    Q_PROPERTY(int ShadowOffsetX MEMBER ShadowOffsetX NOTIFY changed)
    Q_PROPERTY(int ShadowOffsetY MEMBER ShadowOffsetY NOTIFY changed)
    Q_PROPERTY(int ShadowRadius MEMBER ShadowRadius NOTIFY changed)
    Q_PROPERTY(int FontQuality MEMBER FontQuality NOTIFY changed)
    Q_PROPERTY(int TextAlignment MEMBER TextAlignment NOTIFY changed)
    Q_PROPERTY(int TextLayout MEMBER TextLayout NOTIFY changed)
    Q_PROPERTY(bool WordBreak MEMBER WordBreak NOTIFY changed)

public:
    using QObject::QObject;
    // The font to paint with; Height is in pixels, 0 keeps the base size.
    QFont toQFont(const QFont& base) const;

    QString Name;
    int Height = 0;
    TColor Color = clBlack;
    int Style = 0;
    bool Shadow = false;
    TColor ShadowColor = clBlack;
    int ShadowColorOpacity = 255;
    int ShadowOffsetX = 5;
    int ShadowOffsetY = 5;
    int ShadowRadius = 5;
    int FontQuality = fqFineAntialiasing;
    int TextAlignment = taCenter;
    int TextLayout = tlCenter;
    bool WordBreak = false;

signals:
    void changed();
};

// One state of a button: its background, border and text.
class TBCButtonState : public QObject {
    Q_OBJECT
    Q_PROPERTY(TBCBackground* Background MEMBER Background CONSTANT)
    Q_PROPERTY(TBCBorder* Border MEMBER Border CONSTANT)
    Q_PROPERTY(TBCFont* FontEx MEMBER FontEx CONSTANT)

public:
    explicit TBCButtonState(QObject* parent = nullptr);

    TBCBackground* Background;
    TBCBorder* Border;
    TBCFont* FontEx;

signals:
    void changed();
};
