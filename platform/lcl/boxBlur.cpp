#include "platform/lcl/boxBlur.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

namespace {

// The smallest rectangle holding every value but zero; empty when there is
// none.
QRect nonZeroPart(const QImage& image)
{
    int left = image.width();
    int right = -1;
    int top = image.height();
    int bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const uchar* line = image.constScanLine(y);
        const uchar* end = line + image.width();
        const uchar* first = std::find_if(line, end, [](uchar value) { return value != 0; });
        if (first == end)
            continue;
        const uchar* last = end - 1;
        while (*last == 0)
            --last;
        left = std::min(left, static_cast<int>(first - line));
        right = std::max(right, static_cast<int>(last - line));
        top = std::min(top, y);
        bottom = y;
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// One box pass along a row of `length` values, of which only [start, end)
// can be other than zero. The window's sum runs along the row, adding the
// value that enters and taking off the one that leaves, so the cost does
// not grow with the box. The count that divides is that of the window's
// values inside the image, zeros included: the image's own edge bounds the
// average.
void blurRow(uchar* row, int length, int start, int end, int box, std::vector<uchar>& copy)
{
    const int size = end - start;
    copy.assign(row + start, row + end);
    const auto value = [&](int index) { return static_cast<int>(copy[static_cast<size_t>(index)]); };
    int sum = 0;
    for (int index = 0; index <= std::min(box, size - 1); ++index)
        sum += value(index);
    const auto near = [&](int index) {
        const int position = start + index;
        const int count = std::min(position + box, length - 1) - std::max(position - box, 0) + 1;
        row[position] = static_cast<uchar>(sum / count);
        if (index + box + 1 < size)
            sum += value(index + box + 1);
        if (index - box >= 0)
            sum -= value(index - box);
    };
    // Away from the ends of the part, the window lies whole inside it (and
    // so inside the image), and both values that move are at hand.
    const int firstWhole = std::min(box, size);
    const int lastWhole = size - box - 2;
    const int window = 2 * box + 1;
    int index = 0;
    for (; index < firstWhole; ++index)
        near(index);
    for (; index <= lastWhole; ++index) {
        row[start + index] = static_cast<uchar>(sum / window);
        sum += value(index + box + 1) - value(index - box);
    }
    for (; index < size; ++index)
        near(index);
}

// The same pass down the columns of the part, all of them at once, row by
// row: a sum per column runs down, so that each step reads and writes whole
// rows.
void blurColumns(QImage& image, const QRect& part, int box, std::vector<uchar>& copy, std::vector<int>& sums)
{
    const auto width = static_cast<size_t>(part.width());
    const int rows = part.height();
    uchar* bytes = image.bits();
    const std::ptrdiff_t stride = image.bytesPerLine();
    const auto at = [&](int row) { return bytes + (part.top() + row) * stride + part.left(); };
    copy.resize(width * static_cast<size_t>(rows));
    const auto copied = [&](int row) { return copy.data() + static_cast<size_t>(row) * width; };
    for (int row = 0; row < rows; ++row)
        std::memcpy(copied(row), at(row), width);
    sums.assign(width, 0);
    const auto enter = [&](int row) {
        const uchar* values = copied(row);
        for (size_t x = 0; x < width; ++x)
            sums[x] += values[x];
    };
    const auto leave = [&](int row) {
        const uchar* values = copied(row);
        for (size_t x = 0; x < width; ++x)
            sums[x] -= values[x];
    };
    for (int row = 0; row <= std::min(box, rows - 1); ++row)
        enter(row);
    for (int row = 0; row < rows; ++row) {
        const int y = part.top() + row;
        const int count = std::min(y + box, image.height() - 1) - std::max(y - box, 0) + 1;
        uchar* line = at(row);
        for (size_t x = 0; x < width; ++x)
            line[x] = static_cast<uchar>(sums[x] / count);
        if (row + box + 1 < rows)
            enter(row + box + 1);
        if (row - box >= 0)
            leave(row - box);
    }
}

} // namespace

QRect boxBlur(QImage& image, int radius)
{
    Q_ASSERT(image.depth() == 8);
    const QRect nonZero = nonZeroPart(image);
    if (radius <= 0 || nonZero.isEmpty())
        return nonZero;
    // A box as long as the image already averages every line as a whole.
    const int box = std::min(std::max(1, radius / 2), std::max(image.width(), image.height()));
    constexpr int passes = 3;
    // Each pass down the columns or along the rows carries the values one
    // box further that way; beyond that the image stays zero and is left
    // alone.
    const auto grown = [&](int across, int down) {
        return nonZero.adjusted(-across * box, -down * box, across * box, down * box) & image.rect();
    };
    uchar* bytes = image.bits();
    const std::ptrdiff_t stride = image.bytesPerLine();
    std::vector<uchar> copy;
    std::vector<int> sums;
    for (int pass = 0; pass < passes; ++pass) {
        blurColumns(image, grown(pass, pass + 1), box, copy, sums);
        const QRect rows = grown(pass + 1, pass + 1);
        for (int y = rows.top(); y <= rows.bottom(); ++y)
            blurRow(bytes + y * stride, image.width(), rows.left(), rows.right() + 1, box, copy);
    }
    return grown(passes, passes);
}
