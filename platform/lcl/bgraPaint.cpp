#include "platform/lcl/bgraPaint.h"

#include "platform/lcl/boxBlur.h"
#include "platform/lcl/graphics.h"
#include "platform/lcl/paintCache.h"

#include <QtMath>

#include <algorithm>
#include <cmath>

namespace {

QColor withOpacity(TColor color, int opacity)
{
    QColor result = toQColor(color);
    if (!result.isValid())
        result = Qt::transparent;
    else
        result.setAlpha(std::clamp(opacity, 0, 255));
    return result;
}

// Where a point stands on the gradient, 0 at point 1 and 1 at point 2.
double gradientPosition(int type, double x, double y, double x1, double y1, double dx, double dy)
{
    const double length2 = dx * dx + dy * dy;
    const double px = x - x1;
    const double py = y - y1;
    switch (type) {
    case gtReflected:
        return std::abs((px * dx + py * dy) / length2);
    case gtDiamond: {
        const double along = (px * dx + py * dy) / length2;
        const double across = (dx * py - dy * px) / length2;
        return std::max(std::abs(along), std::abs(across));
    }
    case gtRadial:
        return std::sqrt((px * px + py * py) / length2);
    case gtAngular: {
        double turn = (std::atan2(py, px) - std::atan2(dy, dx)) / (2 * M_PI);
        turn -= std::floor(turn);
        return turn;
    }
    case gtLinear:
    default:
        return (px * dx + py * dy) / length2;
    }
}

int horizontalFlags(int alignment)
{
    return alignment == taLeftJustify ? Qt::AlignLeft : alignment == taRightJustify ? Qt::AlignRight : Qt::AlignHCenter;
}

int verticalFlags(int layout)
{
    return layout == tlTop ? Qt::AlignTop : layout == tlBottom ? Qt::AlignBottom : Qt::AlignVCenter;
}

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

QImage cachedGradient(const QSize& size, const TBCGradient& gradient)
{
    static PaintCache<GradientKey> gradients(gradientBudgetBytes);
    return gradients.picture(GradientKey(size, gradient), [&] { return bcGradientImage(size, gradient); });
}

// The shadow's picture, cropped to where it has colour; its offset is where
// it stands from the text area's top left corner.
QImage textShadow(
    const QSize& size, const QString& text, int flags, const QFont& font, const QColor& color, int radius, int spread)
{
    const int margin = radius * 2 + spread;
    QImage shadow(size + QSize(2 * margin, 2 * margin), QImage::Format_ARGB32_Premultiplied);
    shadow.fill(Qt::transparent);
    {
        QPainter shadowPainter(&shadow);
        shadowPainter.setFont(font);
        shadowPainter.setPen(color);
        // Grown by drawing the text at every offset within the spread's disc.
        for (int dy = -spread; dy <= spread; ++dy) {
            for (int dx = -spread; dx <= spread; ++dx) {
                if (dx * dx + dy * dy <= spread * spread)
                    shadowPainter.drawText(QRect(QPoint(margin + dx, margin + dy), size), flags, text);
            }
        }
    }
    const QRect coloured = boxBlur(shadow, radius);
    if (coloured.isEmpty())
        return QImage();
    QImage cropped = shadow.copy(coloured);
    cropped.setOffset(coloured.topLeft() - QPoint(margin, margin));
    return cropped;
}

} // namespace

QPainterPath bcShape(const QRectF& area, const TBCRounding& rounding)
{
    const double rx = std::min<double>(std::max(rounding.RoundX, 0), area.width() / 2);
    const double ry = std::min<double>(std::max(rounding.RoundY, 0), area.height() / 2);
    QPainterPath path;
    if (rx <= 0 || ry <= 0) {
        path.addRect(area);
        return path;
    }
    const int options = rounding.RoundOptions;
    const QPointF topLeft = area.topLeft();
    const QPointF topRight = area.topRight();
    const QPointF bottomRight = area.bottomRight();
    const QPointF bottomLeft = area.bottomLeft();

    // Each corner: square, bevelled (cut straight) or rounded.
    const auto corner = [&](const QPointF& point, double signX, double signY, int square, int bevel, bool first) {
        const QPointF start = point + QPointF(0, signY * ry);
        const QPointF end = point + QPointF(signX * rx, 0);
        const bool clockwiseStartOnY = signX * signY > 0;
        const QPointF from = clockwiseStartOnY ? start : end;
        const QPointF to = clockwiseStartOnY ? end : start;
        if (options & square) {
            first ? path.moveTo(point) : path.lineTo(point);
        } else if (options & bevel) {
            first ? path.moveTo(from) : path.lineTo(from);
            path.lineTo(to);
        } else {
            // A cubic curve with the circle constant follows a quarter ellipse closely.
            constexpr double circle = 0.5523;
            first ? path.moveTo(from) : path.lineTo(from);
            path.cubicTo(from + (point - from) * circle, to + (point - to) * circle, to);
        }
    };
    corner(topLeft, 1, 1, rrTopLeftSquare, rrTopLeftBevel, true);
    corner(topRight, -1, 1, rrTopRightSquare, rrTopRightBevel, false);
    corner(bottomRight, -1, -1, rrBottomRightSquare, rrBottomRightBevel, false);
    corner(bottomLeft, 1, -1, rrBottomLeftSquare, rrBottomLeftBevel, false);
    path.closeSubpath();
    return path;
}

QImage bcGradientImage(const QSize& size, const TBCGradient& gradient)
{
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    const QColor start = toQColor(gradient.StartColor);
    const QColor end = toQColor(gradient.EndColor);
    const double x1 = gradient.Point1XPercent * size.width() / 100.0;
    const double y1 = gradient.Point1YPercent * size.height() / 100.0;
    const double dx = gradient.Point2XPercent * size.width() / 100.0 - x1;
    const double dy = gradient.Point2YPercent * size.height() / 100.0 - y1;
    if (dx * dx + dy * dy < 1e-9) {
        image.fill(start);
        return image;
    }
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const double t
                = std::clamp(gradientPosition(gradient.GradientType, x + 0.5, y + 0.5, x1, y1, dx, dy), 0.0, 1.0);
            line[x] = qRgb(static_cast<int>(start.red() + (end.red() - start.red()) * t),
                static_cast<int>(start.green() + (end.green() - start.green()) * t),
                static_cast<int>(start.blue() + (end.blue() - start.blue()) * t));
        }
    }
    return image;
}

void bcPaintBackground(
    QPainter& painter, const QRect& area, const TBCBackground& background, const TBCRounding& rounding)
{
    if (background.Style == bbsClear || area.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipPath(bcShape(QRectF(area), rounding));
    if (background.Style == bbsColor) {
        painter.fillRect(area, withOpacity(background.Color, background.ColorOpacity));
    } else {
        const int split = static_cast<int>(
            std::lround(area.height() * std::clamp(background.Gradient1EndPercent, 0.0, 100.0) / 100.0));
        const QRect first(area.left(), area.top(), area.width(), split);
        const QRect second(area.left(), area.top() + split, area.width(), area.height() - split);
        if (!first.isEmpty())
            painter.drawImage(first, cachedGradient(first.size(), *background.Gradient1));
        if (!second.isEmpty())
            painter.drawImage(second, cachedGradient(second.size(), *background.Gradient2));
    }
    painter.restore();
}

void bcPaintBorder(QPainter& painter, const QRect& area, const TBCBorder& border, const TBCRounding& rounding)
{
    if (border.Style == bboNone)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    const double width = std::max(border.Width, 0);
    if (width > 0) {
        painter.setPen(QPen(withOpacity(border.Color, border.ColorOpacity), width));
        painter.drawPath(bcShape(QRectF(area).adjusted(width / 2, width / 2, -width / 2, -width / 2), rounding));
    }
    const double light = std::max(border.LightWidth, 0);
    if (light > 0) {
        // The light line runs just inside the border.
        const double inset = width + light / 2;
        TBCRounding inner;
        inner.RoundX = std::max(0, rounding.RoundX - static_cast<int>(width));
        inner.RoundY = std::max(0, rounding.RoundY - static_cast<int>(width));
        inner.RoundOptions = rounding.RoundOptions;
        painter.setPen(QPen(withOpacity(border.LightColor, border.LightOpacity), light));
        painter.drawPath(bcShape(QRectF(area).adjusted(inset, inset, -inset, -inset), inner));
    }
    painter.restore();
}

void bcPaintTextShadow(QPainter& painter, const QRect& area, const QString& text, int flags, const QFont& font,
    const QColor& color, const QPoint& offset, int radius, int spread)
{
    if (text.isEmpty() || area.isEmpty())
        return;
    radius = std::clamp(radius, 0, widestShadow);
    spread = std::clamp(spread, 0, widestShadow);
    static PaintCache<ShadowKey> shadows(shadowBudgetBytes);
    const QImage shadow
        = shadows.picture(ShadowKey { area.size(), text, flags, font.key(), color.rgba(), radius, spread },
            [&] { return textShadow(area.size(), text, flags, font, color, radius, spread); });
    if (!shadow.isNull())
        painter.drawImage(area.topLeft() + offset + shadow.offset(), shadow);
}

void bcPaintText(
    QPainter& painter, const QRect& area, const QString& text, const TBCFont& font, const QFont& base, int alignment)
{
    if (text.isEmpty() || area.isEmpty())
        return;
    const QFont qfont = font.toQFont(base);
    const int flags = horizontalFlags(alignment >= 0 ? alignment : font.TextAlignment) | verticalFlags(font.TextLayout)
        | (font.WordBreak ? Qt::TextWordWrap : Qt::TextSingleLine);
    painter.save();
    painter.setFont(qfont);
    if (font.Shadow)
        bcPaintTextShadow(painter, area, text, flags, qfont, withOpacity(font.ShadowColor, font.ShadowColorOpacity),
            QPoint(font.ShadowOffsetX, font.ShadowOffsetY), font.ShadowRadius);
    painter.setPen(toQColor(font.Color).isValid() ? toQColor(font.Color) : QColor(Qt::black));
    painter.drawText(area, flags, text);
    painter.restore();
}
