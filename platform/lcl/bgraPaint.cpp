/*
 * Paints backgrounds, borders, shadows and captions from the style objects, and computes gradient
 * pictures pixel by pixel. Background and border both get their outline from bcShape, so the fill
 * is cut along the same kind of corners the lines follow. Callers paint the background first, then
 * the border, then the text. The functions that change the painter's pen, clip or font save its
 * state and restore it before they return.
 */
#include "platform/lcl/bgraPaint.h"

#include "platform/lcl/bgraPictures.h"
#include "platform/lcl/graphics.h"

#include <QtMath>

#include <algorithm>
#include <cmath>

namespace {

// A colour that toQColor turns into an invalid one becomes transparent and so draws nothing,
// whatever the opacity. Otherwise the opacity is held to 0 to 255, the range setAlpha accepts.
QColor withOpacity(TColor color, int opacity)
{
    QColor result = toQColor(color);
    if (!result.isValid())
        result = Qt::transparent;
    else
        result.setAlpha(std::clamp(opacity, 0, 255));
    return result;
}

// Fills the image with the colours from start to end by where each pixel's
// centre stands on the gradient (0 at point 1, 1 at point 2), which
// position() tells from its offset to point 1.
template <typename Position>
void fillGradient(QImage& image, const QColor& start, const QColor& end, double x1, double y1, Position position)
{
    const int red = start.red();
    const int green = start.green();
    const int blue = start.blue();
    const int redSpan = end.red() - red;
    const int greenSpan = end.green() - green;
    const int blueSpan = end.blue() - blue;
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        const double py = y + 0.5 - y1;
        for (int x = 0; x < image.width(); ++x) {
            // Points before point 1 or beyond point 2 keep the nearer end's colour. Without the
            // clamp the channel values could leave 0 to 255 and wrap inside qRgb.
            const double t = std::clamp(position(x + 0.5 - x1, py), 0.0, 1.0);
            // The pixels are written fully opaque, which is also valid in a premultiplied image;
            // the alpha of the two colours is not used. Fractions are cut off: red from 250 to 217
            // gives 233 halfway.
            line[x] = qRgb(static_cast<int>(red + redSpan * t), static_cast<int>(green + greenSpan * t),
                static_cast<int>(blue + blueSpan * t));
        }
    }
}

// Values other than left and right count as centred.
int horizontalFlags(int alignment)
{
    return alignment == taLeftJustify ? Qt::AlignLeft : alignment == taRightJustify ? Qt::AlignRight : Qt::AlignHCenter;
}

int verticalFlags(int layout)
{
    return layout == tlTop ? Qt::AlignTop : layout == tlBottom ? Qt::AlignBottom : Qt::AlignVCenter;
}

} // namespace

// Returns a closed outline, walked clockwise from the top left corner. The radii are capped at
// half the area, so opposite corners cannot overlap: RoundY 15 on an area 20 high becomes 10. If
// either radius is 0 the result is a plain rectangle and the corner options play no part.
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
        // The signs point from the corner into the area. Going clockwise, the top left and bottom
        // right corners are entered along a vertical edge and the other two along a horizontal
        // one. Swapping from and to would make the outline cross itself.
        const bool clockwiseStartOnY = signX * signY > 0;
        const QPointF from = clockwiseStartOnY ? start : end;
        const QPointF to = clockwiseStartOnY ? end : start;
        // Square is tested first and wins when both options are set for a corner.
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
    // At least one pixel each way, since an image of an empty size would be null and could not be
    // filled.
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    const QColor start = toQColor(gradient.StartColor);
    const QColor end = toQColor(gradient.EndColor);
    const double x1 = gradient.Point1XPercent * size.width() / 100.0;
    const double y1 = gradient.Point1YPercent * size.height() / 100.0;
    const double dx = gradient.Point2XPercent * size.width() / 100.0 - x1;
    const double dy = gradient.Point2YPercent * size.height() / 100.0 - y1;
    // With both points in the same place there is no direction, and the divisions by length2 below
    // would be by zero; the start colour fills the image instead.
    if (dx * dx + dy * dy < 1e-9) {
        image.fill(start);
        return image;
    }
    // The dot product over the squared length gives the position along the line from point 1 to
    // point 2. With the points at the top and bottom of a height of 40, row 10 has its centre at
    // 10.5, and 10.5 * 40 / 1600 is 0.2625.
    const double length2 = dx * dx + dy * dy;
    switch (gradient.GradientType) {
    case gtReflected:
        fillGradient(
            image, start, end, x1, y1, [&](double px, double py) { return std::abs((px * dx + py * dy) / length2); });
        break;
    case gtDiamond:
        // The larger of the distances along and across the line decides, so equal colours form
        // squares turned to the direction of the line.
        fillGradient(image, start, end, x1, y1, [&](double px, double py) {
            const double along = (px * dx + py * dy) / length2;
            const double across = (dx * py - dy * px) / length2;
            return std::max(std::abs(along), std::abs(across));
        });
        break;
    case gtRadial:
        fillGradient(
            image, start, end, x1, y1, [&](double px, double py) { return std::sqrt((px * px + py * py) / length2); });
        break;
    case gtAngular: {
        const double startAngle = std::atan2(dy, dx);
        fillGradient(image, start, end, x1, y1, [&](double px, double py) {
            double turn = (std::atan2(py, px) - startAngle) / (2 * M_PI);
            // Brings the turn into 0 to 1, counted from the direction of point 2: -0.25 becomes
            // 0.75. The end colour meets the start colour again along that direction.
            turn -= std::floor(turn);
            return turn;
        });
        break;
    }
    case gtLinear:
    default:
        fillGradient(image, start, end, x1, y1, [&](double px, double py) { return (px * dx + py * dy) / length2; });
        break;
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
        // The second part takes exactly the height the rounded first part leaves, so no row is
        // missed or painted twice: 35 percent of 41 rows is 14.35, which gives 14 and 27. At 0 or
        // 100 percent one part is empty and is skipped.
        const int split = static_cast<int>(
            std::lround(area.height() * std::clamp(background.Gradient1EndPercent, 0.0, 100.0) / 100.0));
        const QRect first(area.left(), area.top(), area.width(), split);
        const QRect second(area.left(), area.top() + split, area.width(), area.height() - split);
        if (!first.isEmpty())
            painter.drawImage(first, bcKeptGradient(first.size(), *background.Gradient1));
        if (!second.isEmpty())
            painter.drawImage(second, bcKeptGradient(second.size(), *background.Gradient2));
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
        // A pen is centred on its path, so the path moves in by half the width to keep the whole
        // line inside the area. For a width of 1 that is 0.5, which puts the line exactly on the
        // outermost pixels.
        painter.drawPath(bcShape(QRectF(area).adjusted(width / 2, width / 2, -width / 2, -width / 2), rounding));
    }
    const double light = std::max(border.LightWidth, 0);
    if (light > 0) {
        // The light line runs just inside the border.
        const double inset = width + light / 2;
        // The radii shrink by the border's width so that the inner curve stays parallel to the
        // outer one: radius 4 inside a border of 1 becomes 3.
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
    // The image carries in its own offset() where it belongs relative to the area, so this is
    // added to the shadow's offset when it is placed.
    const QImage shadow = bcKeptTextShadow(area.size(), text, flags, font, color, radius, spread);
    if (!shadow.isNull())
        painter.drawImage(area.topLeft() + offset + shadow.offset(), shadow);
}

void bcPaintText(
    QPainter& painter, const QRect& area, const QString& text, const TBCFont& font, const QFont& base, int alignment)
{
    if (text.isEmpty() || area.isEmpty())
        return;
    const QFont qfont = font.toQFont(base);
    // A negative alignment means the font's own TextAlignment applies. The shadow gets the same
    // flags and font as the caption, so both align and break their lines alike.
    const int flags = horizontalFlags(alignment >= 0 ? alignment : font.TextAlignment) | verticalFlags(font.TextLayout)
        | (font.WordBreak ? Qt::TextWordWrap : Qt::TextSingleLine);
    painter.save();
    painter.setFont(qfont);
    // Painted before the caption, which would otherwise be covered by its own shadow.
    if (font.Shadow)
        bcPaintTextShadow(painter, area, text, flags, qfont, withOpacity(font.ShadowColor, font.ShadowColorOpacity),
            QPoint(font.ShadowOffsetX, font.ShadowOffsetY), font.ShadowRadius);
    // Unlike the other colours here, an invalid text colour falls back to black, so the caption
    // stays visible.
    painter.setPen(toQColor(font.Color).isValid() ? toQColor(font.Color) : QColor(Qt::black));
    painter.drawText(area, flags, text);
    painter.restore();
}
