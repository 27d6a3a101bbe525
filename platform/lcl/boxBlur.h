#pragma once

#include <QImage>
#include <QRect>

// Spreads the values of an image of one byte per pixel (a coverage, such as
// a text's letters drawn into an alpha mask) over about the radius with
// three box blurs, each a pass down the columns and then along the rows,
// which together come close to a gaussian. Each box reaches radius / 2
// pixels either side (at least one); near the image's edges a pixel
// averages only what lies inside the image. Returns the part of the image
// that can hold anything but zero: outside it every value is zero.
QRect boxBlur(QImage& image, int radius);
