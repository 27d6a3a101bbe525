#pragma once

#include "platform/lcl/bgraStyle.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>

// The pictures that painting the looks of bgraStyle.h computes, made once per
// distinct set of values they depend on and kept, within a few megabytes,
// across paints and windows: a themed window paints the same gradients and
// shadows again on every focus change and every message.

// The gradient over an area of the given size, as bcGradientImage paints it.
QImage bcKeptGradient(const QSize& size, const TBCGradient& gradient);

// The shadow of a text drawn with the flags in an area of the given size: the
// text in the shadow's colour, grown by the spread, blurred over about the
// radius. Cropped to where it has colour; its offset() is where the picture
// stands from the area's top left corner. Null when nothing shows.
QImage bcKeptTextShadow(
    const QSize& size, const QString& text, int flags, const QFont& font, const QColor& color, int radius, int spread);
