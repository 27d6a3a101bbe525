#include "platform/lcl/buttons.h"

#include "platform/lcl/qtText.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>

TSpeedButton::TSpeedButton(TWinControl* parent)
    : TControl(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
    resize(23, 22);
}

void TSpeedButton::setFlat(bool flat)
{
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
        const QColor face = pressed_ ? background.darker(125) : hover_ ? background.lighter(115) : background;
        painter.setBrush(face);
        painter.setPen(flat_ ? Qt::NoPen : QPen(background.darker(150)));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    }
    QRect area = rect();
    if (!glyph_.isNull()) {
        const QSize glyphSize = glyph_.deviceIndependentSize().toSize().boundedTo(area.size());
        QRect glyphArea(QPoint(0, 0), glyphSize);
        glyphArea.moveCenter(area.center());
        if (!Caption().empty())
            glyphArea.moveLeft(area.left() + 4);
        painter.drawPixmap(glyphArea, glyph_);
        if (!Caption().empty())
            area.setLeft(glyphArea.right() + 4);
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
}

void TSpeedButton::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    update();
    TControl::mouseReleaseEvent(event);
    if (click)
        Click();
}

int TImageList::Add(const QPixmap& image)
{
    images_.push_back(image);
    return Count() - 1;
}
