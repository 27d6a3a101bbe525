/*
 * Keeps a progress value inside its range and paints it as a lit share of the track. Both range
 * setters pass the current value back through setValue, which clamps it and asks for the repaint.
 */
#include "platform/lcl/bgraProgress.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

TBGRAFlashProgressBar::TBGRAFlashProgressBar(TWinControl* parent)
    : TControl(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setColor(rgbToColor(0x1A, 0x8C, 0xD8));
    resize(150, 15);
}

void TBGRAFlashProgressBar::setMinValue(int value)
{
    minValue_ = value;
    // The value moves with the range: at 30, a new minimum of 50 lifts it to 50, and lowering the
    // minimum again leaves it there.
    setValue(value_);
}

void TBGRAFlashProgressBar::setMaxValue(int value)
{
    maxValue_ = value;
    setValue(value_);
}

void TBGRAFlashProgressBar::setValue(int value)
{
    // std::clamp needs the lower bound first, so a range that is reversed while its ends are being
    // set is sorted here.
    value_ = std::clamp(value, std::min(minValue_, maxValue_), std::max(minValue_, maxValue_));
    update();
}

void TBGRAFlashProgressBar::setBackgroundColor(TColor color)
{
    backgroundColor_ = color;
    update();
}

void TBGRAFlashProgressBar::setBackgroundRandomize(bool randomize)
{
    backgroundRandomize_ = randomize;
    update();
}

void TBGRAFlashProgressBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QColor track = toQColor(backgroundColor_).isValid() ? toQColor(backgroundColor_) : QColor(0x2F, 0x2F, 0x2F);
    painter.setPen(track.darker(140));
    painter.setBrush(track);
    painter.drawRoundedRect(area, 3, 3);

    const int span = maxValue_ - minValue_;
    // An empty or reversed range shows the bare track, and the division below never meets zero.
    if (span <= 0 || value_ <= minValue_)
        return;
    const double fraction = static_cast<double>(value_ - minValue_) / span;
    QRectF bar = area.adjusted(1, 1, -1, -1);
    // At the initial width of 150, 147 pixels can fill, so 30 of 0 to 100 lights 44.1.
    bar.setWidth(bar.width() * fraction);
    const QColor lit = toQColor(Color()).isValid() ? toQColor(Color()) : QColor(0x1A, 0x8C, 0xD8);
    QLinearGradient shine(bar.topLeft(), bar.bottomLeft());
    shine.setColorAt(0, lit.lighter(150));
    shine.setColorAt(0.5, lit);
    shine.setColorAt(1, lit.darker(130));
    painter.setPen(Qt::NoPen);
    painter.setBrush(shine);
    painter.drawRoundedRect(bar, 2, 2);
}
