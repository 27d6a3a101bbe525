/*
 * Turns the controls of a report band into drawings that can run later. Each prepare copies what
 * it needs into a lambda, so the drawing no longer depends on the control or on the data source's
 * current record. The text controls pass through a prepareText and drawTextLines; the data-bound
 * ones first look up or compute their value. Beside the drawing go two positions, the bottom the
 * control reserves and the bottom it inks, which lets an empty control hold its place without
 * counting as drawn. Barcode does its encoding in setCode, and its prepare only scales the stored
 * bars.
 */
#include "platform/report/controls.h"

#include "platform/lcl/qtText.h"
#include "platform/loadableModule.h"
#include "platform/report/barcodeCalls.h"
#include "platform/report/formula.h"
#include "platform/report/text.h"

#include <QFileInfo>
#include <QPainter>

#include <cmath>
#include <memory>
#include <stdexcept>

namespace platform::report {
namespace {

QStringList paragraphsOf(const QStringList& lines)
{
    QStringList paragraphs;
    for (const QString& line : lines) {
        QString unified = line;
        // The pair is replaced first; otherwise its \r would become a second line break.
        // "A\r\nB\rC" gives A, B and C, and an empty line still gives one empty paragraph.
        unified.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
        paragraphs.append(unified.split(u'\n'));
    }
    return paragraphs;
}

QString displayText(const std::optional<QVariant>& value)
{
    return value ? value->toString() : QString();
}

void drawTextLines(QPainter& painter, const Font& font, const QRectF& area, const QStringList& paragraphs, bool wrap,
    Alignment alignment, double lineHeight)
{
    painter.setFont(text::deviceFont(font, painter));
    painter.setPen(font.color);
    double y = area.top();
    for (const QString& paragraph : paragraphs) {
        // Paragraphs are broken one at a time so that drawLine can be told which line closes its
        // paragraph.
        const QStringList lines = text::breakLines(font, { paragraph }, area.width(), wrap);
        for (qsizetype index = 0; index < lines.size(); ++index) {
            text::drawLine(painter, QRectF(area.left(), y, area.width(), lineHeight), lines[index], alignment,
                index + 1 == lines.size());
            y += lineHeight;
        }
    }
}

} // namespace

PreparedControl Control::prepared(double drawnHeight, std::function<void(QPainter&)> draw) const
{
    // A control at top 10 with height 17 and nothing to draw has bottom 27 and inkBottom 10.
    return { static_cast<double>(top + height()), top + drawnHeight, std::move(draw) };
}

Label::Label(Band* band)
    : Control(band)
{
    // Measured with the font the control starts with; a font set later does not change this
    // height.
    setHeight(static_cast<int>(std::ceil(text::lineHeight(font))));
}

PreparedControl Label::prepare(const DataSource*) const
{
    return prepareText(caption);
}

PreparedControl Label::prepareText(const QString& shown) const
{
    const QRectF area(left, top, width(), height());
    // Members are copied into locals because [=] would capture them through this, and the drawing
    // would then read the control as it is when it runs.
    const Font labelFont = font;
    const Alignment labelAlignment = alignment;
    return prepared(shown.isEmpty() ? 0 : height(), [=](QPainter& painter) {
        painter.save();
        // IntersectClip narrows a clip already set on the painter instead of replacing it.
        painter.setClipRect(area, Qt::IntersectClip);
        drawTextLines(painter, labelFont, area, { shown }, false, labelAlignment, area.height());
        painter.restore();
    });
}

PreparedControl DataText::prepare(const DataSource* source) const
{
    // Without a source the control keeps its height and inks nothing.
    if (!source)
        return prepareText({});
    return prepareText(displayText(source->field(dataField)));
}

PreparedControl DataResult::prepare(const DataSource* source) const
{
    const QVariant value = evaluateFormula(formula, source);
    bool numeric = false;
    const double number = value.toDouble(&numeric);
    // A string of digits converts to a number as well, so the type is checked too: the text "007"
    // stays "007" instead of going through the mask.
    const bool text = value.typeId() == QMetaType::QString;
    return prepareText(numeric && !text ? formatNumber(displayMask, number) : value.toString());
}

Memo::Memo(Band* band)
    : Control(band)
{
}

int Memo::height() const
{
    if (!autoSize)
        return Control::height();
    const qsizetype count = text::breakLines(font, paragraphsOf(lines), width(), wordWrap).size();
    // No lines still take the height of one. Three lines of 15.3 units make 45.9, rounded up to
    // 46.
    return static_cast<int>(std::ceil(static_cast<double>(std::max<qsizetype>(count, 1)) * text::lineHeight(font)));
}

PreparedControl Memo::prepare(const DataSource*) const
{
    return prepareText(lines.join(u'\n'));
}

PreparedControl Memo::prepareText(const QString& shown) const
{
    const QStringList paragraphs = paragraphsOf({ shown });
    const double lineHeight = text::lineHeight(font);
    // Counted from the text shown, not from the lines member: for a DataMemo the text comes from
    // the record, and height() knows nothing of it. For the same reason the result is filled in
    // here rather than by prepared().
    const qsizetype count = text::breakLines(font, paragraphs, width(), wordWrap).size();
    const double textHeight = static_cast<double>(std::max<qsizetype>(count, 1)) * lineHeight;
    const double shownHeight = autoSize ? std::ceil(textHeight) : height();
    const QRectF area(left, top, width(), shownHeight);
    const Font memoFont = font;
    const Alignment memoAlignment = alignment;
    const bool wrap = wordWrap;
    // With autoSize the area is as high as its lines, so only a fixed height needs the cut.
    const bool clip = !autoSize;
    // Text of blanks alone reserves its height but counts as no ink.
    const bool blank = shown.trimmed().isEmpty();
    PreparedControl result { top + shownHeight, top + (blank ? 0 : shownHeight), {} };
    result.draw = [=](QPainter& painter) {
        painter.save();
        if (clip)
            painter.setClipRect(area, Qt::IntersectClip);
        drawTextLines(painter, memoFont, area, paragraphs, wrap, memoAlignment, lineHeight);
        painter.restore();
    };
    return result;
}

PreparedControl DataMemo::prepare(const DataSource* source) const
{
    if (!source)
        return prepareText({});
    return prepareText(displayText(source->field(dataField)));
}

Barcode::Barcode(Band* band)
    : Control(band)
{
}

void Barcode::setCode(const QString& code)
{
    // The old bars go first, so a code that cannot be encoded leaves the control empty and not
    // with the previous symbol.
    bars_.clear();
    modules_ = 0;
    code_ = code;
    if (code.isEmpty())
        return;
    // Being static, the entry point is looked up once, at the first code that is not empty.
    static const auto encode = reinterpret_cast<EncodeCode39>(moduleEntry(barcodeModule, code39Entry));
    Code39Bars encoded;
    encode(toStdString(code), encoded);
    if (!encoded.error.empty()) {
        code_.clear();
        throw std::invalid_argument("Código de barras inválido \"" + code.toStdString() + "\": " + encoded.error);
    }
    bars_ = std::move(encoded.bars);
    modules_ = encoded.modules;
}

PreparedControl Barcode::prepare(const DataSource*) const
{
    const QRectF area(left, top, width(), height());
    const Font codeFont = font;
    const double textHeight = showText ? text::lineHeight(font) : 0;
    const auto bars = bars_;
    const double modules = modules_;
    const QString shown = showText ? code_ : QString();
    return prepared(bars.empty() ? 0 : height(), [=](QPainter& painter) {
        if (bars.empty() || modules <= 0)
            return;
        // The bars get what the text line leaves, and at least one unit when the control is lower
        // than that line.
        const double barHeight = std::max(area.height() - textHeight, 1.0);
        // Stretches the symbol to the control's width: 65 modules over 130 units make 2 units
        // each, so a bar at module 3, one module wide, starts 6 units in and is 2 wide.
        const double unit = area.width() / modules;
        for (const auto& [start, size] : bars)
            painter.fillRect(QRectF(area.left() + start * unit, area.top(), size * unit, barHeight), codeFont.color);
        if (!shown.isEmpty())
            drawTextLines(painter, codeFont, QRectF(area.left(), area.top() + barHeight, area.width(), textHeight),
                { shown }, false, Alignment::Center, textHeight);
    });
}

Image::Image(Band* band)
    : Control(band)
{
}

void Image::loadPicture(const QString& path)
{
    // Cleared first, so neither a missing nor an unreadable file leaves the earlier picture in
    // place. Only the unreadable one throws.
    picture = QImage();
    if (QFileInfo::exists(path) && !picture.load(path))
        throw std::runtime_error("Não foi possível ler a imagem \"" + path.toStdString() + "\"");
}

PreparedControl Image::prepare(const DataSource*) const
{
    const QRectF area(left, top, width(), height());
    const QImage shown = picture;
    const bool centred = center;
    const bool fill = stretch;
    const bool proportional = scaled;
    return prepared(shown.isNull() ? 0 : height(), [=](QPainter& painter) {
        if (shown.isNull())
            return;
        // Pictures count one pixel as one design unit.
        QSizeF size = shown.size();
        // scaled goes before stretch and needs no stretch to work, enlarging small pictures too:
        // 200 by 100 in an area of 50 by 50 becomes 50 by 25. With neither set, the picture keeps
        // its size and the clip cuts it.
        if (proportional)
            size.scale(area.size(), Qt::KeepAspectRatio);
        else if (fill)
            size = area.size();
        QRectF target(area.topLeft(), size);
        if (centred)
            target.moveCenter(area.center());
        painter.save();
        painter.setClipRect(area, Qt::IntersectClip);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, shown);
        painter.restore();
    });
}

AngleLabel::AngleLabel(Band* band)
    : Control(band)
{
    // The text runs along the height here, which the usual 17 units would cut short.
    setHeight(65);
}

PreparedControl AngleLabel::prepare(const DataSource*) const
{
    const QRectF area(left, top, width(), height());
    const Font labelFont = font;
    const Alignment labelAlignment = alignment;
    const QString shown = caption;
    return prepared(shown.isEmpty() ? 0 : height(), [=](QPainter& painter) {
        painter.save();
        // Set before the painter is moved and turned, because the area is in band coordinates.
        painter.setClipRect(area, Qt::IntersectClip);
        // Turned a quarter to the left, the rotated line runs from the
        // bottom up: its left alignment lands at the bottom.
        painter.translate(area.left(), area.bottom());
        painter.rotate(-90);
        // After the turn x runs up the page and y to the right, so width and height change places:
        // a control 20 wide and 65 high gives a line box 65 long and 20 high.
        drawTextLines(painter, labelFont, QRectF(0, 0, area.height(), area.width()), { shown }, false, labelAlignment,
            area.width());
        painter.restore();
    });
}

Draw::Draw(Band* band)
    : Control(band)
{
}

PreparedControl Draw::prepare(const DataSource*) const
{
    const QRectF area(left, top, width(), height());
    const DrawKind drawKind = kind;
    // Only 90 gives the vertical line; other angles draw the horizontal one, and a rectangle
    // ignores the angle.
    const int drawAngle = angle;
    const QColor colour = font.color;
    return prepared(height(), [=](QPainter& painter) {
        painter.save();
        painter.setPen(QPen(colour, 1));
        painter.setBrush(Qt::NoBrush);
        // The pen is 1 unit wide and centred on its path, so half a unit inwards keeps the outline
        // inside the control.
        if (drawKind == DrawKind::Rectangle)
            painter.drawRect(area.adjusted(0.5, 0.5, -0.5, -0.5));
        else if (drawAngle == 90)
            painter.drawLine(QPointF(area.center().x(), area.top()), QPointF(area.center().x(), area.bottom()));
        else
            painter.drawLine(QPointF(area.left(), area.center().y()), QPointF(area.right(), area.center().y()));
        painter.restore();
    });
}

} // namespace platform::report
