#include "platform/lcl/boxBlur.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// The smallest rectangle holding every pixel that is not fully transparent
// (all four channels zero in premultiplied form); empty when there is none.
QRect paintedPart(const QImage& image)
{
    int left = image.width();
    int right = -1;
    int top = image.height();
    int bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        int first = 0;
        while (first < image.width() && line[first] == 0)
            ++first;
        if (first == image.width())
            continue;
        int last = image.width() - 1;
        while (line[last] == 0)
            --last;
        left = std::min(left, first);
        right = std::max(right, last);
        top = std::min(top, y);
        bottom = y;
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

struct ChannelSums {
    int red = 0;
    int green = 0;
    int blue = 0;
    int alpha = 0;

    void add(QRgb pixel)
    {
        red += qRed(pixel);
        green += qGreen(pixel);
        blue += qBlue(pixel);
        alpha += qAlpha(pixel);
    }
    void remove(QRgb pixel)
    {
        red -= qRed(pixel);
        green -= qGreen(pixel);
        blue -= qBlue(pixel);
        alpha -= qAlpha(pixel);
    }
    QRgb average(int count) const { return qRgba(red / count, green / count, blue / count, alpha / count); }
};

// One box pass over one line (a row or a column) of `length` pixels, `step`
// pixels apart, of which only [start, end) can hold colour: the window's sum
// runs along the line, adding the pixel that enters and taking off the one
// that leaves, so the cost does not grow with the box. The count that
// divides is that of the window's pixels inside the image, transparent ones
// included, as the image's own edge bounds the average.
void blurLine(QRgb* line, std::ptrdiff_t step, int length, int start, int end, int box, std::vector<QRgb>& copy)
{
    const int size = end - start;
    copy.resize(static_cast<size_t>(size));
    for (int index = 0; index < size; ++index)
        copy[static_cast<size_t>(index)] = line[(start + index) * step];
    ChannelSums sums;
    for (int index = 0; index <= std::min(box, size - 1); ++index)
        sums.add(copy[static_cast<size_t>(index)]);
    for (int index = 0; index < size; ++index) {
        const int position = start + index;
        const int count = std::min(position + box, length - 1) - std::max(position - box, 0) + 1;
        line[position * step] = sums.average(count);
        if (index + box + 1 < size)
            sums.add(copy[static_cast<size_t>(index + box + 1)]);
        if (index - box >= 0)
            sums.remove(copy[static_cast<size_t>(index - box)]);
    }
}

} // namespace

QRect boxBlur(QImage& image, int radius)
{
    Q_ASSERT(image.depth() == 32);
    const QRect painted = paintedPart(image);
    if (radius <= 0 || painted.isEmpty())
        return painted;
    // A box as long as the image already averages every line as a whole.
    const int box = std::min(std::max(1, radius / 2), std::max(image.width(), image.height()));
    constexpr int passes = 3;
    // Each pass carries colour one box further; beyond that the image stays
    // transparent and is left alone.
    const int reach = passes * box;
    const QRect part = painted.adjusted(-reach, -reach, reach, reach) & image.rect();

    // Scanlines of 32-bit images are 32-bit aligned, so a column steps by a
    // whole number of pixels.
    auto* pixels = reinterpret_cast<QRgb*>(image.bits());
    const std::ptrdiff_t stride = image.bytesPerLine() / static_cast<std::ptrdiff_t>(sizeof(QRgb));
    std::vector<QRgb> copy;
    for (int pass = 0; pass < passes; ++pass) {
        for (int x = part.left(); x <= part.right(); ++x)
            blurLine(pixels + x, stride, image.height(), part.top(), part.bottom() + 1, box, copy);
        for (int y = part.top(); y <= part.bottom(); ++y)
            blurLine(pixels + y * stride, 1, image.width(), part.left(), part.right() + 1, box, copy);
    }
    return part;
}
