#pragma once

#include <QImage>
#include <QRect>

// Spreads a premultiplied 32-bit image's pixels over about the radius with
// three box blurs (each a pass down the columns, then along the rows), which
// come close to a gaussian. Each box is radius / 2 pixels either side (at
// least one); near the edges a pixel averages only what lies inside the
// image. Returns the part of the image that can hold colour: outside it
// every pixel is transparent.
QRect boxBlur(QImage& image, int radius);
