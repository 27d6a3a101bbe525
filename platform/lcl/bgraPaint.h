#pragma once

#include "platform/lcl/bgraStyle.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

// Painting of the looks in bgraStyle.h.

// The outline of an area with the rounding's corners.
QPainterPath bcShape(const QRectF& area, const TBCRounding& rounding);

// The gradient computed pixel by pixel over an area of the given size.
QImage bcGradientImage(const QSize& size, const TBCGradient& gradient);

void bcPaintBackground(
    QPainter& painter, const QRect& area, const TBCBackground& background, const TBCRounding& rounding);
void bcPaintBorder(QPainter& painter, const QRect& area, const TBCBorder& border, const TBCRounding& rounding);
// The shadow of a text drawn with the flags: the text in the shadow's colour,
// grown by the spread, blurred over about the radius and moved by the offset.
void bcPaintTextShadow(QPainter& painter, const QRect& area, const QString& text, int flags, const QFont& font,
    const QColor& color, const QPoint& offset, int radius, int spread = 0);
// Text placed by the font's alignment (or the one given) and layout, with its shadow.
void bcPaintText(QPainter& painter, const QRect& area, const QString& text, const TBCFont& font, const QFont& base,
    int alignment = -1);
