/*
 * Implements a push button that never takes the keyboard focus, and the appending of pictures to a
 * list. Mouse events only record the hovered and pressed states and ask for a repaint; paintEvent
 * draws the face, glyph and caption from them. A click is reported on release, through OnClick.
 */
#include "platform/lcl/buttons.h"

#include "platform/lcl/qtText.h"

#include <QFontDatabase>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>

#include <algorithm>

namespace {

// The window-title symbols of the Webdings font: "0" minimise, "1"
// maximise, "r" close. Systems without that font get them drawn in the
// caption's colour, a little larger than the font's capitals.
bool isWindowSymbol(const std::string& caption)
{
    return caption == "0" || caption == "1" || caption == "r";
}

bool hasWebdings()
{
    // The font database is asked once per run, on the first call; later paints reuse the answer.
    static const bool present = QFontDatabase::hasFamily(QStringLiteral("Webdings"));
    return present;
}

void drawWindowSymbol(QPainter& painter, const QRect& area, char symbol, const QColor& color, const QFont& font)
{
    // Whole pixels, so that the straight strokes stay sharp.
    const int side = std::max(qRound(QFontMetricsF(font).capHeight() * 1.4), 7);
    // Strokes scale with the symbol but never vanish: a side of 7 gives 1 pixel, a side of 16
    // gives 2.
    const int line = std::max(1, side / 8);
    const QRect box(area.center() - QPoint(side / 2, side / 2), QSize(side, side));
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    switch (symbol) {
    case '0':
        // QRect::bottom() is the last row inside the box, hence the + 1: with a top of 0, a side
        // of 16 and a line of 2, the bar fills rows 12 to 15.
        painter.drawRect(box.left(), box.bottom() - 2 * line + 1, box.width(), 2 * line);
        break;
    case '1':
        // A window: a thick title edge over a thin frame.
        painter.drawRect(box.left(), box.top(), box.width(), 2 * line);
        painter.drawRect(box.left(), box.bottom() - line + 1, box.width(), line);
        painter.drawRect(box.left(), box.top(), line, box.height());
        painter.drawRect(box.right() - line + 1, box.top(), line, box.height());
        break;
    default: {
        painter.setRenderHint(QPainter::Antialiasing);
        // Slanted strokes need antialiasing, unlike the upright ones, and are half as thick again
        // as the line.
        painter.setPen(QPen(color, line * 1.5, Qt::SolidLine, Qt::FlatCap));
        const QRectF cross = QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.drawLine(cross.topLeft(), cross.bottomRight());
        painter.drawLine(cross.topRight(), cross.bottomLeft());
        break;
    }
    }
    painter.restore();
}

} // namespace

TSpeedButton::TSpeedButton(TWinControl* parent)
    : TControl(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
    resize(23, 22);
}

void TSpeedButton::setFlat(bool flat)
{
    // A flat button shows its face only while hovered or pressed, and then without an outline.
    flat_ = flat;
    update();
}

void TSpeedButton::setGlyph(const QPixmap& glyph)
{
    glyph_ = glyph;
    update();
}

void TSpeedButton::Click()
{
    if (OnClick)
        OnClick(this);
}

void TSpeedButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor background = backgroundColor();
    if (!flat_ || hover_ || pressed_) {
        // Pressed wins over hovered, so the face darkens although the mouse is still over it.
        const QColor face = pressed_ ? background.darker(125) : hover_ ? background.lighter(115) : background;
        painter.setBrush(face);
        painter.setPen(flat_ ? Qt::NoPen : QPen(background.darker(150)));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    }
    QRect area = rect();
    if (!glyph_.isNull()) {
        // A glyph larger than the button is cut down to its size, each side on its own, so the
        // proportions may change.
        const QSize glyphSize = glyph_.deviceIndependentSize().toSize().boundedTo(area.size());
        QRect glyphArea(QPoint(0, 0), glyphSize);
        glyphArea.moveCenter(area.center());
        // With a caption the glyph moves from the centre to the left edge, and the caption is
        // centred in what remains to its right.
        if (!Caption().empty())
            glyphArea.moveLeft(area.left() + 4);
        painter.drawPixmap(glyphArea, glyph_);
        if (!Caption().empty())
            area.setLeft(glyphArea.right() + 4);
    }
    // Without the font these characters would appear as a plain digit or letter.
    if (Font()->Name() == "Webdings" && isWindowSymbol(Caption()) && !hasWebdings()) {
        drawWindowSymbol(painter, area, Caption().front(), textColor(), font());
        return;
    }
    painter.setPen(textColor());
    painter.setFont(font());
    painter.drawText(area, Qt::AlignCenter, toQString(Caption()));
}

void TSpeedButton::enterEvent(QEnterEvent* event)
{
    TControl::enterEvent(event);
    hover_ = true;
    update();
}

void TSpeedButton::leaveEvent(QEvent* event)
{
    TControl::leaveEvent(event);
    hover_ = false;
    update();
}

void TSpeedButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        pressed_ = true;
        update();
    }
    TControl::mousePressEvent(event);
    // A button keeps its presses: the control under it never sees them.
    event->accept();
}

void TSpeedButton::mouseReleaseEvent(QMouseEvent* event)
{
    // Worked out before the press is cleared below. Dragging off the button and letting go there
    // cancels the click.
    const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    update();
    TControl::mouseReleaseEvent(event);
    event->accept();
    // The handler runs last, when the button is already released and the event accepted, and no
    // member is touched after it.
    if (click)
        Click();
}

int TImageList::Add(const QPixmap& image)
{
    images_.push_back(image);
    // The index of the picture just added; the first one gets 0.
    return Count() - 1;
}
