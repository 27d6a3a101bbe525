/*
 * Ties the style objects together so that an owner hears of changes in its parts: a gradient's
 * signal reaches its background, and a background's, border's or font's reaches the button state.
 * The parts are children of their owner, which deletes them.
 */
#include "platform/lcl/bgraStyle.h"

void TBCGradient::set(TColor start, TColor end, TGradientType type, double x1, double y1, double x2, double y2)
{
    // Plain assignments to the fields emit nothing, so listeners get one signal, after all seven
    // values are in place.
    StartColor = start;
    EndColor = end;
    GradientType = type;
    Point1XPercent = x1;
    Point1YPercent = y1;
    Point2XPercent = x2;
    Point2YPercent = y2;
    emit changed();
}

TBCBackground::TBCBackground(QObject* parent)
    : QObject(parent)
    , Gradient1(new TBCGradient(this))
    , Gradient2(new TBCGradient(this))
{
    connect(Gradient1, &TBCGradient::changed, this, &TBCBackground::changed);
    connect(Gradient2, &TBCGradient::changed, this, &TBCBackground::changed);
}

QFont TBCFont::toQFont(const QFont& base) const
{
    QFont font = base;
    if (!Name.isEmpty())
        font.setFamily(Name);
    if (Height > 0)
        font.setPixelSize(Height);
    // Set either way, so a bold, italic or underlined base does not show through when the style
    // lacks the flag.
    font.setBold((Style & fsBold) != 0);
    font.setItalic((Style & fsItalic) != 0);
    font.setUnderline((Style & fsUnderline) != 0);
    font.setStyleStrategy(FontQuality == fqSystem ? QFont::NoAntialias : QFont::PreferAntialias);
    return font;
}

TBCButtonState::TBCButtonState(QObject* parent)
    : QObject(parent)
    , Background(new TBCBackground(this))
    , Border(new TBCBorder(this))
    , FontEx(new TBCFont(this))
{
    connect(Background, &TBCBackground::changed, this, &TBCButtonState::changed);
    connect(Border, &TBCBorder::changed, this, &TBCButtonState::changed);
    connect(FontEx, &TBCFont::changed, this, &TBCButtonState::changed);
}
