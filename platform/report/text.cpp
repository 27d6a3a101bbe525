/*
 * Turns report fonts into Qt fonts, measures and breaks text with them, and draws the resulting
 * lines. The measuring functions share one fixed 96-per-inch image as their device, so their
 * results don't depend on a screen or printer. drawLine takes whatever font the painter already
 * holds, so a caller sets deviceFont on it first and then passes the lines from breakLines one at
 * a time.
 */
#include "platform/report/text.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace platform::report::text {
namespace {

const QImage& referenceDevice()
{
    // 96 / 0.0254 rounds to 3780 dots per metre, which Qt reads back as 96 per inch. The image is
    // built once and never painted on; it only lends its resolution.
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        const int dotsPerMetre = static_cast<int>(std::lround(96 / 0.0254));
        image.setDotsPerMeterX(dotsPerMetre);
        image.setDotsPerMeterY(dotsPerMetre);
        return image;
    }();
    return device;
}

} // namespace

QFont designFont(const Font& font)
{
    QFont result(font.family);
    result.setPointSizeF(font.pointSize);
    result.setBold(font.bold);
    result.setItalic(font.italic);
    // Hinting would fit glyphs to the pixels of each device and so give a
    // different width on paper than the one measured.
    result.setHintingPreference(QFont::PreferNoHinting);
    return result;
}

QFont deviceFont(const Font& font, const QPainter& painter)
{
    QFont result = designFont(font);
    const double dpi = painter.device() ? painter.device()->logicalDpiY() : 96;
    // Qt multiplies points by the device's resolution, so this divides it out: 10 points at 600
    // per inch become 1.6, and both give 13.33 design units.
    result.setPointSizeF(font.pointSize * 96 / dpi);
    return result;
}

double lineHeight(const Font& font)
{
    return QFontMetricsF(designFont(font), &referenceDevice()).lineSpacing();
}

double textWidth(const Font& font, const QString& text)
{
    return QFontMetricsF(designFont(font), &referenceDevice()).horizontalAdvance(text);
}

QStringList breakLines(const Font& font, const QStringList& paragraphs, double width, bool wrap)
{
    QStringList lines;
    const QFont measured = designFont(font);
    for (const QString& paragraph : paragraphs) {
        // An empty paragraph stays as one empty entry, and unwrapped text keeps its trailing
        // spaces.
        if (!wrap || paragraph.isEmpty()) {
            lines.append(paragraph);
            continue;
        }
        QTextLayout layout(paragraph, measured, &referenceDevice());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // The minimum of 1 keeps the line width positive when the column's width is zero or
            // negative.
            line.setLineWidth(std::max(width, 1.0));
            QString piece = paragraph.mid(line.textStart(), line.textLength());
            // The space at a break belongs to the line before it; left there, it would shift
            // right-aligned and centred text.
            while (!piece.isEmpty() && piece.back().isSpace())
                piece.chop(1);
            lines.append(piece);
        }
        layout.endLayout();
    }
    return lines;
}

void drawLine(
    QPainter& painter, const QRectF& rectangle, const QString& line, Alignment alignment, bool lastOfParagraph)
{
    if (line.isEmpty())
        return;
    // Runs of spaces collapse here, and a single word falls through to plain left alignment.
    const QStringList words
        = alignment == Alignment::Justify && !lastOfParagraph ? line.split(u' ', Qt::SkipEmptyParts) : QStringList();
    if (words.size() > 1) {
        const QFontMetricsF metrics(painter.font(), painter.device());
        double used = 0;
        for (const QString& word : words)
            used += metrics.horizontalAdvance(word);
        // Three words using 150 of a width of 200 leave gaps of 25 each.
        const double gap = (rectangle.width() - used) / static_cast<double>(words.size() - 1);
        double x = rectangle.left();
        for (const QString& word : words) {
            painter.drawText(QRectF(x, rectangle.top(), rectangle.right() - x, rectangle.height()),
                Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip, word);
            x += metrics.horizontalAdvance(word) + gap;
        }
        return;
    }
    Qt::Alignment flags = Qt::AlignTop;
    if (alignment == Alignment::Right)
        flags |= Qt::AlignRight;
    else if (alignment == Alignment::Center)
        flags |= Qt::AlignHCenter;
    else
        flags |= Qt::AlignLeft;
    painter.drawText(rectangle, static_cast<int>(flags) | Qt::TextSingleLine | Qt::TextDontClip, line);
}

} // namespace platform::report::text
