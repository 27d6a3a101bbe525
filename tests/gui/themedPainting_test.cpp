/*
 * Checks the text shadow and gradient painting against slow reference pictures built here from
 * plain loops. definedBlur is the yardstick: the boxBlur test compares with it directly, and
 * paintDefinedShadow runs it over four colour channels to make the picture bcPaintTextShadow has
 * to match. The shadow and gradient tests change one shared set of values step by step, so that a
 * picture kept from an earlier step would show up as a difference. Each step's reference is also
 * compared with the one before, which proves that the change can be seen at all.
 */
#include "platform/lcl/bgraPaint.h"
#include "platform/lcl/boxBlur.h"
#include "platform/lcl/graphics.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

// The blur as its definition reads, one pixel at a time: three times a box
// average down the columns, then along the rows, over the window's values
// inside the image, rounded down.
std::vector<int> definedBlur(std::vector<int> plane, int width, int height, int radius)
{
    // No blur is a plain copy. Without this return the box below would still be 1 and a radius of
    // 0 would soften the picture.
    if (radius <= 0)
        return plane;
    // The box reaches this far to both sides of the pixel, so it is 2 * box + 1 wide: radius 5
    // gives 2 and a window of 5 pixels, while radius 1 would give 0 and is raised to 1.
    const int box = std::max(1, radius / 2);
    for (int pass = 0; pass < 3; ++pass) {
        // Columns come first, then rows. Each average is rounded down before the next one reads
        // it, so another order could give other values.
        for (const bool alongRows : { false, true }) {
            // The averages read this copy, because plane is overwritten while the loop runs and
            // later pixels would otherwise take in values already blurred.
            const std::vector<int> before = plane;
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    int sum = 0;
                    int count = 0;
                    for (int offset = -box; offset <= box; ++offset) {
                        const int nx = alongRows ? x + offset : x;
                        const int ny = alongRows ? y : y + offset;
                        // Places outside the image are left out of the count as well as the sum,
                        // so edges do not darken. A value of 200 in the corner with box 2 has
                        // three places inside its column window and becomes 200 / 3 = 66.
                        if (nx < 0 || nx >= width || ny < 0 || ny >= height)
                            continue;
                        sum += before[static_cast<size_t>(ny * width + nx)];
                        ++count;
                    }
                    // The count cannot be 0, since offset 0 is the pixel itself and lies inside
                    // the image.
                    plane[static_cast<size_t>(y * width + x)] = sum / count;
                }
            }
        }
    }
    return plane;
}

// Reads one byte per pixel, so the image must be in an 8-bit format such as Alpha8. Going through
// the scan lines leaves out the padding at the end of each line, and the result has width * height
// values, row by row, as definedBlur indexes them.
std::vector<int> valuesOf(const QImage& image)
{
    std::vector<int> values;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            values.push_back(image.constScanLine(y)[x]);
    }
    return values;
}

// A shadow as it was painted before it was kept between paints: the text
// drawn in the shadow's colour (grown over the spread's disc), each channel
// of the premultiplied picture blurred as defined, drawn where the shadow
// falls.
void paintDefinedShadow(QPainter& painter, const QRect& area, const QString& text, int flags, const QFont& font,
    const QColor& color, const QPoint& offset, int radius, int spread)
{
    // Room for the blur and the spread to run out beyond the text. With radius 5 the three passes
    // reach 3 * 2 = 6 pixels, inside the 10 given here.
    const int margin = radius * 2 + spread;
    QImage shadow(area.size() + QSize(2 * margin, 2 * margin), QImage::Format_ARGB32_Premultiplied);
    shadow.fill(Qt::transparent);
    {
        // The inner scope ends this painter before the pixels are read and rewritten below.
        QPainter shadowPainter(&shadow);
        shadowPainter.setFont(font);
        shadowPainter.setPen(color);
        for (int dy = -spread; dy <= spread; ++dy) {
            for (int dx = -spread; dx <= spread; ++dx) {
                // Keeps the offsets inside a disc: spread 2 draws the text 13 times, and spread 0
                // draws it once, in place. Where copies of a half transparent colour overlap, they
                // add up to a denser shadow.
                if (dx * dx + dy * dy <= spread * spread)
                    shadowPainter.drawText(QRect(QPoint(margin + dx, margin + dy), area.size()), flags, text);
            }
        }
    }
    const int width = shadow.width();
    const int height = shadow.height();
    std::vector<std::vector<int>> channels(4);
    for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(shadow.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            channels[0].push_back(qRed(line[x]));
            channels[1].push_back(qGreen(line[x]));
            channels[2].push_back(qBlue(line[x]));
            channels[3].push_back(qAlpha(line[x]));
        }
    }
    for (std::vector<int>& channel : channels)
        channel = definedBlur(channel, width, height, radius);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(shadow.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const auto at = static_cast<size_t>(y * width + x);
            // The blurred values are written back as they are, still premultiplied. No channel can
            // exceed alpha, because it did not before the blur and both are averaged and rounded
            // down in the same way.
            line[x] = qRgba(channels[0][at], channels[1][at], channels[2][at], channels[3][at]);
        }
    }
    // Taking the margin off again puts the text at the area's corner plus the offset, with the
    // blur running out around it.
    painter.drawImage(area.topLeft() + offset - QPoint(margin, margin), shadow);
}

QImage transparentCanvas()
{
    // Large enough for the shadows below: an area at (30, 20) of 200 x 60 with a margin of 10
    // covers x 20 to 240 and y 10 to 90.
    QImage canvas(260, 120, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    return canvas;
}

// The largest difference in any channel between two pictures of one size.
int largestDifference(const QImage& one, const QImage& other)
{
    int largest = 0;
    for (int y = 0; y < one.height(); ++y) {
        for (int x = 0; x < one.width(); ++x) {
            const QRgb a = one.pixel(x, y);
            const QRgb b = other.pixel(x, y);
            largest = std::max({ largest, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b)) });
        }
    }
    return largest;
}

TEST(BoxBlur, SpreadsAsDefinedAndTellsWhereValuesCanBe)
{
    // The fixed seed makes each run draw the same values. The cases share this generator, so
    // adding or moving a scattered case changes the values of those after it.
    std::mt19937 random(7);
    const auto sparse = [&](QImage& image) {
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                image.scanLine(y)[x] = random() % 9 == 0 ? static_cast<uchar>(random() % 256) : 0;
        }
    };
    const struct {
        const char* what;
        QSize size;
        int radius;
        std::function<void(QImage&)> draw;
    } cases[] = {
        // 13 wide: each line of the image is padded to 16 bytes
        { "a dot away from the edges", { 13, 11 }, 5, [](QImage& image) { image.scanLine(5)[6] = 255; } },
        { "a dot in a corner, averaged over what lies inside", { 13, 11 }, 4,
            [](QImage& image) { image.scanLine(0)[0] = 200; } },
        { "scattered values, the smallest box", { 40, 23 }, 1, sparse },
        { "scattered values", { 40, 23 }, 3, sparse },
        { "scattered values, a wide box", { 40, 23 }, 10, sparse },
        { "a box wider than the image", { 7, 5 }, 40, sparse },
        { "no blur", { 9, 9 }, 0, sparse },
        { "nothing to blur", { 9, 9 }, 5, [](QImage&) {} },
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        QImage image(each.size, QImage::Format_Alpha8);
        image.fill(0);
        each.draw(image);
        // Worked out before the call to boxBlur, which blurs the image in place and leaves nothing
        // to start from.
        const std::vector<int> expected = definedBlur(valuesOf(image), image.width(), image.height(), each.radius);

        const QRect part = boxBlur(image, each.radius);

        EXPECT_EQ(valuesOf(image), expected);
        // The returned part may be larger than needed, but a value other than 0 outside it counts
        // as an error, since a caller that handles that part alone would lose it.
        int outside = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                outside += image.constScanLine(y)[x] != 0 && !part.contains(x, y);
        }
        EXPECT_EQ(outside, 0) << "values outside the part returned";
    }
}

// Each shadow is painted beside the same shadow painted as before, in a run
// where every row changes one of the values the shadow depends on: a kept
// picture that ignored one of them would show the row before it.
TEST(TextShadow, LooksAsBeforeAndFollowsEveryValueItDependsOn)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(18);
    font.setBold(true);
    QFont italic = font;
    italic.setItalic(true);
    struct Shadow {
        const char* what;
        QRect area;
        QString text;
        int flags;
        QFont font;
        QColor color;
        QPoint offset;
        int radius;
        int spread;
    };
    const Shadow first { "white, large", QRect(30, 20, 200, 60), QStringLiteral("APROVADA"), Qt::AlignCenter, font,
        Qt::white, QPoint(1, 1), 5, 0 };
    const std::vector<std::pair<const char*, std::function<void(Shadow&)>>> changes = {
        { "another text", [](Shadow& s) { s.text = QStringLiteral("NÃO AUTORIZADA"); } },
        { "another size", [](Shadow& s) { s.area.setWidth(180); } },
        { "another alignment", [](Shadow& s) { s.flags = Qt::AlignLeft | Qt::AlignTop; } },
        { "another font", [&](Shadow& s) { s.font = italic; } },
        { "black", [](Shadow& s) { s.color = Qt::black; } },
        { "a medium radius", [](Shadow& s) { s.radius = 3; } },
        { "a halo", [](Shadow& s) { s.spread = 3; } },
        { "moved", [](Shadow& s) { s.offset = QPoint(-2, 3); } },
        { "the smallest radius", [](Shadow& s) { s.radius = 1; } },
        { "no blur", [](Shadow& s) { s.radius = 0; } },
        { "half transparent white", [](Shadow& s) { s.color = QColor(255, 255, 255, 128); } },
        { "the same white, less opaque", [](Shadow& s) { s.color = QColor(255, 255, 255, 64); } },
        { "wrapped over lines",
            [](Shadow& s) {
                // The narrow width makes the text wrap, and the radius goes back up from 0 so that
                // the wrapped lines are blurred too.
                s.flags = Qt::AlignCenter | Qt::TextWordWrap;
                s.area.setWidth(90);
                s.radius = 5;
            } },
    };
    // The changes pile up on this one shadow: the row "moved" still has the italic font, radius 3
    // and the halo of the rows before it.
    Shadow shadow = first;
    QImage before;
    // Row 0 paints the first shadow unchanged and row n applies changes[n - 1], so 13 changes make
    // 14 rows.
    for (size_t row = 0; row <= changes.size(); ++row) {
        if (row > 0)
            changes[row - 1].second(shadow);
        SCOPED_TRACE(row == 0 ? first.what : changes[row - 1].first);
        QImage expected = transparentCanvas();
        QImage painted = transparentCanvas();
        {
            QPainter painter(&expected);
            paintDefinedShadow(painter, shadow.area, shadow.text, shadow.flags, shadow.font, shadow.color,
                shadow.offset, shadow.radius, shadow.spread);
        }
        // Painted twice, so that a picture kept by the first paint is put to use by the second.
        // The loop ends with the second one on the canvas, and that is what gets compared.
        for (int paint = 0; paint < 2; ++paint) {
            QPainter painter(&painted);
            // Source mode replaces the pixels with transparent ones. Under SourceOver a
            // transparent fill changes nothing, and the second shadow would land on top of the
            // first.
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.fillRect(painted.rect(), Qt::transparent);
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
            bcPaintTextShadow(painter, shadow.area, shadow.text, shadow.flags, shadow.font, shadow.color, shadow.offset,
                shadow.radius, shadow.spread);
        }
        // No difference is allowed, as these shadows are white or black: premultiplied, white has
        // all channels equal to alpha and black has them at 0, so there is no separate rounding
        // per channel.
        EXPECT_EQ(largestDifference(painted, expected), 0);
        // Compares the references of two rows, not the painted picture. In row 0 the earlier image
        // is still null, which differs from a drawn one.
        EXPECT_NE(expected, before) << "the change shows";
        before = expected;
    }
}

// Only the coverage is blurred and the colour laid over it: a coloured
// shadow may differ from a blur of each channel by the rounding of the
// passes, which no eye tells apart.
TEST(TextShadow, AColouredShadowStaysWithinRoundingOfEachChannelBlurred)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(18);
    // One opaque colour and one with its own alpha, each with three different channels, so that
    // the channels round differently when blurred one by one.
    for (const QColor& color : { QColor(200, 30, 60), QColor(20, 90, 200, 160) }) {
        SCOPED_TRACE(color.name(QColor::HexArgb).toStdString());
        const QRect area(30, 20, 200, 60);
        QImage expected = transparentCanvas();
        QImage painted = transparentCanvas();
        {
            QPainter painter(&expected);
            paintDefinedShadow(painter, area, QStringLiteral("Cartão"), Qt::AlignCenter, font, color, {}, 5, 2);
        }
        {
            QPainter painter(&painted);
            bcPaintTextShadow(painter, area, QStringLiteral("Cartão"), Qt::AlignCenter, font, color, {}, 5, 2);
        }
        EXPECT_LE(largestDifference(painted, expected), 3);
    }
}

TEST(Gradient, KeptPicturesFollowEveryValueTheyDependOn)
{
    TBCBackground background;
    background.Style = bbsGradient;
    TBCRounding square;
    // Square corners make the background fill the whole rectangle, so it can be compared with a
    // plain drawImage of the gradient.
    square.RoundX = 0;
    square.RoundY = 0;
    // A reference into the background itself: the changes below reach bcPaintBackground without
    // being copied back.
    TBCGradient& gradient = *background.Gradient1;
    gradient.set(rgbToColor(250, 250, 250), rgbToColor(20, 60, 120), gtDiamond, 50, 0, 100, 50);
    QRect area(10, 10, 120, 40);
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        { "the first one", [] {} },
        { "another start", [&] { gradient.StartColor = rgbToColor(255, 200, 0); } },
        { "another end", [&] { gradient.EndColor = rgbToColor(0, 0, 0); } },
        { "another kind", [&] { gradient.GradientType = gtRadial; } },
        { "point 1 across", [&] { gradient.Point1XPercent = 20; } },
        { "point 1 down", [&] { gradient.Point1YPercent = 70; } },
        { "point 2 across", [&] { gradient.Point2XPercent = 10; } },
        { "point 2 down", [&] { gradient.Point2YPercent = 100; } },
        { "another size", [&] { area.setHeight(55); } },
        { "angular", [&] { gradient.GradientType = gtAngular; } },
        { "reflected", [&] { gradient.GradientType = gtReflected; } },
        { "linear", [&] { gradient.GradientType = gtLinear; } },
    };
    QImage before;
    // Here too the changes add up, in the order listed. The two points, for example, are moved
    // while the gradient is radial, and the taller area stays for the kinds after it.
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        change();
        QImage expected(160, 80, QImage::Format_ARGB32_Premultiplied);
        expected.fill(Qt::transparent);
        QPainter(&expected).drawImage(area, bcGradientImage(area.size(), gradient));
        QImage painted(expected.size(), QImage::Format_ARGB32_Premultiplied);
        painted.fill(Qt::transparent);
        {
            QPainter painter(&painted);
            bcPaintBackground(painter, area, background, square);
        }
        EXPECT_EQ(largestDifference(painted, expected), 0);
        EXPECT_NE(expected, before) << "the change shows";
        before = expected;
    }
}

} // namespace
