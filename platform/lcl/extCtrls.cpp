/*
 * Paints a bevelled panel, a picture and a bordered container with QPainter. The setters store a
 * value and ask for a repaint; those that affect a border also reset the contents margins and
 * realign the children, so that these keep clear of the painted frame. What is painted later
 * therefore depends on the stored values and the control's current size.
 */
#include "platform/lcl/extCtrls.h"

#include "platform/lcl/qtText.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

// Shrinks the caller's area by one pixel on each side per step, so the next bevel is drawn inside
// this one and the caption gets what remains. bvSpace uses up the same room without drawing;
// bvNone uses none.
void drawBevel(QPainter& painter, QRect& area, TBevelCut cut, int width, const QColor& background)
{
    if (cut == bvNone)
        return;
    const QColor light = background.lighter(150);
    const QColor dark = background.darker(160);
    for (int step = 0; step < width; ++step) {
        if (cut != bvSpace) {
            const QColor& topLeft = cut == bvRaised ? light : dark;
            const QColor& bottomRight = cut == bvRaised ? dark : light;
            painter.setPen(topLeft);
            painter.drawLine(area.topLeft(), area.topRight());
            painter.drawLine(area.topLeft(), area.bottomLeft());
            painter.setPen(bottomRight);
            painter.drawLine(area.bottomLeft(), area.bottomRight());
            painter.drawLine(area.topRight(), area.bottomRight());
        }
        area.adjust(1, 1, -1, -1);
    }
}

} // namespace

TPanel::TPanel(TWinControl* parent)
    : TWinControl(parent)
{
    resize(185, 41);
    updateFrame();
}

void TPanel::setBevelInner(TBevelCut bevel)
{
    bevelInner_ = bevel;
    updateFrame();
}

void TPanel::setBevelOuter(TBevelCut bevel)
{
    bevelOuter_ = bevel;
    updateFrame();
}

void TPanel::setBevelWidth(int width)
{
    // A width below 1 becomes 1; a bevel is removed with bvNone, not with a width of 0.
    bevelWidth_ = std::max(width, 1);
    updateFrame();
}

void TPanel::setAlignment(TAlignment alignment)
{
    alignment_ = alignment;
    update();
}

void TPanel::updateFrame()
{
    // The bevels take room from the client area, as the aligned controls see it.
    const int frame = (bevelOuter_ != bvNone ? bevelWidth_ : 0) + (bevelInner_ != bvNone ? bevelWidth_ : 0);
    // Two bevels of width 2 give a margin of 4 on each side; the initial single bevel of width 1
    // gives 1.
    setContentsMargins(frame, frame, frame, frame);
    AlignControls();
    update();
}

void TPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor background = backgroundColor();
    painter.fillRect(rect(), background);
    QRect area = rect().adjusted(0, 0, -1, -1);
    drawBevel(painter, area, bevelOuter_, bevelWidth_, background);
    drawBevel(painter, area, bevelInner_, bevelWidth_, background);
    if (Caption().empty())
        return;
    const int horizontal = alignment_ == taLeftJustify ? Qt::AlignLeft
        : alignment_ == taRightJustify                 ? Qt::AlignRight
                                                       : Qt::AlignHCenter;
    painter.setPen(textColor());
    painter.setFont(font());
    painter.drawText(area, horizontal | Qt::AlignVCenter, toQString(Caption()));
}

TImage::TImage(TWinControl* parent)
    : TControl(parent)
{
    // A click on the picture leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
    resize(90, 90);
}

void TImage::pictureChanged()
{
    AdjustSize();
    update();
}

void TImage::setCenter(bool center)
{
    center_ = center;
    update();
}

void TImage::setStretch(bool stretch)
{
    stretch_ = stretch;
    update();
}

void TImage::setProportional(bool proportional)
{
    proportional_ = proportional;
    update();
}

void TImage::setTransparent(bool transparent)
{
    transparent_ = transparent;
    update();
}

QSize TImage::preferredSize() const
{
    // An empty picture answers with the current size, so it asks for no resizing. The pixel ratio
    // is divided out: 200x100 pixels at ratio 2 give 100x50.
    return picture_.Empty() ? size() : picture_.Pixmap().deviceIndependentSize().toSize();
}

void TImage::paintEvent(QPaintEvent*)
{
    if (picture_.Empty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPixmap& pixmap = picture_.Pixmap();
    QSize drawn = pixmap.deviceIndependentSize().toSize();
    // In a 90x90 control, a 40x20 picture is drawn 90x90 with stretch, 90x45 with stretch and
    // proportional, and 40x20 with proportional alone, which only shrinks: a 200x100 picture then
    // becomes 90x45.
    if (stretch_)
        drawn = proportional_ ? drawn.scaled(size(), Qt::KeepAspectRatio) : size();
    else if (proportional_ && (drawn.width() > width() || drawn.height() > height()))
        drawn = drawn.scaled(size(), Qt::KeepAspectRatio);
    QRect target(QPoint(0, 0), drawn);
    if (center_)
        target.moveCenter(rect().center());
    painter.drawPixmap(target, pixmap);
}

void TImage::mouseReleaseEvent(QMouseEvent* event)
{
    TControl::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && OnClick)
        OnClick(this);
}

TScrollBox::TScrollBox(TWinControl* parent)
    : TWinControl(parent)
{
    resize(150, 150);
    // Matches the initial border style of 1, for which setBorderStyle has not run.
    setContentsMargins(1, 1, 1, 1);
}

void TScrollBox::setBorderStyle(int style)
{
    borderStyle_ = style;
    const int frame = style == 0 ? 0 : 1;
    setContentsMargins(frame, frame, frame, frame);
    AlignControls();
    update();
}

void TScrollBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), backgroundColor());
    if (borderStyle_ != 0) {
        painter.setPen(palette().color(QPalette::Mid));
        // A one-pixel pen makes drawRect cover one pixel more than the rectangle's width and
        // height. At 150x150 the rectangle is reduced to 149x149, so the right and bottom lines
        // fall on the last pixels instead of outside.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}
