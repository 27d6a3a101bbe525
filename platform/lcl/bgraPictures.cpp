#include "platform/lcl/bgraPictures.h"

#include "platform/lcl/bgraPaint.h"
#include "platform/lcl/boxBlur.h"
#include "platform/lcl/paintCache.h"

#include <QPainter>

#include <algorithm>
#include <array>

namespace {

// What a gradient's picture depends on.
struct GradientKey {
    QSize size;
    TColor start;
    TColor end;
    int type;
    double x1;
    double y1;
    double x2;
    double y2;

    GradientKey(const QSize& pictureSize, const TBCGradient& gradient)
        : size(pictureSize)
        , start(gradient.StartColor)
        , end(gradient.EndColor)
        , type(gradient.GradientType)
        , x1(gradient.Point1XPercent)
        , y1(gradient.Point1YPercent)
        , x2(gradient.Point2XPercent)
        , y2(gradient.Point2YPercent)
    {
    }
    bool operator==(const GradientKey&) const = default;
};

size_t qHash(const GradientKey& key, size_t seed = 0)
{
    return qHashMulti(
        seed, key.size.width(), key.size.height(), key.start, key.end, key.type, key.x1, key.y1, key.x2, key.y2);
}

// What a text shadow's picture depends on; the font by its key, which
// names everything that changes its letters.
struct ShadowKey {
    QSize size;
    QString text;
    int flags;
    QString font;
    QRgb color;
    int radius;
    int spread;

    bool operator==(const ShadowKey&) const = default;
};

size_t qHash(const ShadowKey& key, size_t seed = 0)
{
    return qHashMulti(
        seed, key.size.width(), key.size.height(), key.text, key.flags, key.font, key.color, key.radius, key.spread);
}

// Every button state and panel of a few windows at once: a themed window
// repaints its controls on each focus change and each message.
constexpr qsizetype gradientBudgetBytes = 8 * 1024 * 1024;
// Shadows are kept cropped to their letters, so these are small.
constexpr qsizetype shadowBudgetBytes = 4 * 1024 * 1024;

// A blur or a halo wider than this reads as no shadow at all, and the
// picture around the text grows with it.
constexpr int widestShadow = 64;

// The blur spreads the letters' coverage alone, one byte per pixel, and the
// colour is laid over the spread coverage afterwards. The letters are drawn
// in full colour first all the same: overlapping strokes of a halo in a
// colour that is not opaque add up differently in an alpha mask.
QImage textShadow(
    const QSize& size, const QString& text, int flags, const QFont& font, const QColor& color, int radius, int spread)
{
    const int margin = radius * 2 + spread;
    QImage letters(size + QSize(2 * margin, 2 * margin), QImage::Format_ARGB32_Premultiplied);
    letters.fill(Qt::transparent);
    {
        QPainter lettersPainter(&letters);
        lettersPainter.setFont(font);
        lettersPainter.setPen(color);
        // Grown by drawing the text at every offset within the spread's disc.
        for (int dy = -spread; dy <= spread; ++dy) {
            for (int dx = -spread; dx <= spread; ++dx) {
                if (dx * dx + dy * dy <= spread * spread)
                    lettersPainter.drawText(QRect(QPoint(margin + dx, margin + dy), size), flags, text);
            }
        }
    }
    QImage coverage = letters.convertToFormat(QImage::Format_Alpha8);
    const QRect part = boxBlur(coverage, radius);
    if (part.isEmpty())
        return QImage();
    std::array<QRgb, 256> shades;
    for (size_t alpha = 0; alpha < shades.size(); ++alpha)
        shades[alpha] = qPremultiply(qRgba(color.red(), color.green(), color.blue(), static_cast<int>(alpha)));
    QImage shadow(part.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < part.height(); ++y) {
        const uchar* from = coverage.constScanLine(part.top() + y) + part.left();
        auto* to = reinterpret_cast<QRgb*>(shadow.scanLine(y));
        for (int x = 0; x < part.width(); ++x)
            to[x] = shades[from[x]];
    }
    shadow.setOffset(part.topLeft() - QPoint(margin, margin));
    return shadow;
}

} // namespace

QImage bcKeptGradient(const QSize& size, const TBCGradient& gradient)
{
    static PaintCache<GradientKey> gradients(gradientBudgetBytes);
    return gradients.picture(GradientKey(size, gradient), [&] { return bcGradientImage(size, gradient); });
}

QImage bcKeptTextShadow(
    const QSize& size, const QString& text, int flags, const QFont& font, const QColor& color, int radius, int spread)
{
    radius = std::clamp(radius, 0, widestShadow);
    spread = std::clamp(spread, 0, widestShadow);
    static PaintCache<ShadowKey> shadows(shadowBudgetBytes);
    return shadows.picture(ShadowKey { size, text, flags, font.key(), color.rgba(), radius, spread },
        [&] { return textShadow(size, text, flags, font, color, radius, spread); });
}
