/*
 * Draws the panel and the buttons from style objects and turns mouse and key events into clicks.
 * The panel paints straight from its own four style objects. The buttons leave both jobs to a
 * BCButtonLook: their event handler feeds it mouse events, which set the hover and pressed flags,
 * and its paint picks one of three state styles from those flags. A change signalled by a style
 * object schedules a repaint, and the drawing of shapes and text itself goes through the bcPaint
 * functions.
 */
#include "platform/lcl/bcControls.h"

#include "platform/lcl/bgraPaint.h"
#include "platform/lcl/graphics.h"
#include "platform/lcl/qtText.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

// Runs from top to bottom by placing the gradient's points at 0,0 and 0,100 percent. With the
// first gradient ending at 100 percent, the second gets no height and is not painted until a
// caller lowers Gradient1EndPercent; it is filled in reversed, so the colours then meet at bottom
// and run back to top.
void setVerticalGradient(TBCBackground* background, TColor top, TColor bottom)
{
    background->Style = bbsGradient;
    background->Color = top;
    background->Gradient1->set(top, bottom, gtLinear, 0, 0, 0, 100);
    background->Gradient2->set(bottom, top, gtLinear, 0, 0, 0, 100);
    background->Gradient1EndPercent = 100;
}

// The looks a button has before a theme dresses it: light grey, raised.
void setDefaultButtonLook(BCButtonLook& look)
{
    setVerticalGradient(look.StateNormal->Background, rgbToColor(0xFA, 0xFA, 0xFA), rgbToColor(0xD9, 0xDC, 0xE0));
    setVerticalGradient(look.StateHover->Background, rgbToColor(0xFF, 0xFF, 0xFF), rgbToColor(0xDD, 0xE8, 0xF4));
    setVerticalGradient(look.StateClicked->Background, rgbToColor(0xC8, 0xCC, 0xD2), rgbToColor(0xE8, 0xEA, 0xEE));
    for (TBCButtonState* state : { look.StateNormal, look.StateHover, look.StateClicked }) {
        state->Border->Color = rgbToColor(0x8A, 0x90, 0x98);
        state->Border->LightWidth = 1;
        state->Border->LightOpacity = 140;
        state->FontEx->Color = rgbToColor(0x20, 0x20, 0x20);
        state->FontEx->Style = fsBold;
    }
    look.Rounding->RoundX = 4;
    look.Rounding->RoundY = 4;
}

void drawFocus(QPainter& painter, const QRect& area)
{
    QPen pen(QColor(0, 0, 0, 140));
    pen.setStyle(Qt::DotLine);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The right and bottom take 5 instead of 4 because drawRect with a one pixel pen covers one
    // pixel more than the rectangle's size. On a button 123 wide the lines stand at x 4 and 118,
    // which leaves 4 pixels free on either side.
    painter.drawRect(area.adjusted(4, 4, -5, -5));
}

} // namespace

// The style objects are children of the panel and go away with it, so the pointers stay valid for
// the panel's whole life.
TBCPanel::TBCPanel(TWinControl* parent)
    : TWinControl(parent)
    , background_(new TBCBackground(this))
    , border_(new TBCBorder(this))
    , rounding_(new TBCRounding(this))
    , fontEx_(new TBCFont(this))
{
    resize(185, 41);
    setVerticalGradient(background_, rgbToColor(0x3E, 0x6F, 0xA0), rgbToColor(0x20, 0x45, 0x68));
    border_->Style = bboNone;
    rounding_->RoundX = 0;
    rounding_->RoundY = 0;
    fontEx_->Color = clWhite;
    fontEx_->Style = fsBold;
    const auto repaint = [this] { update(); };
    connect(background_, &TBCBackground::changed, this, repaint);
    connect(border_, &TBCBorder::changed, this, repaint);
    connect(rounding_, &TBCRounding::changed, this, repaint);
    connect(fontEx_, &TBCFont::changed, this, repaint);
}

void TBCPanel::setBevelInner(int bevel)
{
    bevelInner_ = bevel;
    update();
}

void TBCPanel::setBevelOuter(int bevel)
{
    bevelOuter_ = bevel;
    update();
}

void TBCPanel::setBevelWidth(int width)
{
    bevelWidth_ = width;
    update();
}

// The order matters, as each layer covers the one before: background, border, then the caption.
// The widget's own font is the base that FontEx is applied to.
void TBCPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    bcPaintBackground(painter, rect(), *background_, *rounding_);
    bcPaintBorder(painter, rect(), *border_, *rounding_);
    bcPaintText(painter, rect().adjusted(4, 2, -4, -2), toQString(Caption()), *fontEx_, font());
}

// Parented to the button, which therefore outlives the look; the stored button pointer and the
// repaint connections rely on that.
BCButtonLook::BCButtonLook(QWidget* button)
    : QObject(button)
    , StateNormal(new TBCButtonState(this))
    , StateHover(new TBCButtonState(this))
    , StateClicked(new TBCButtonState(this))
    , Rounding(new TBCRounding(this))
    , button_(button)
{
    setDefaultButtonLook(*this);
    const auto repaint = [button] { button->update(); };
    for (TBCButtonState* state : { StateNormal, StateHover, StateClicked })
        connect(state, &TBCButtonState::changed, button, repaint);
    connect(Rounding, &TBCRounding::changed, button, repaint);
    button->setAttribute(Qt::WA_Hover);
}

void BCButtonLook::paint(QPainter& painter, const QRect& area, const QString& caption, bool focused)
{
    // The clicked look needs both flags. Dragging off the button while it is held shows the normal
    // look, and dragging back shows the clicked one again.
    const TBCButtonState& state = pressed_ && hover_ ? *StateClicked : hover_ ? *StateHover : *StateNormal;
    bcPaintBackground(painter, area, *state.Background, *Rounding);
    bcPaintBorder(painter, area, *state.Border, *Rounding);

    // A button of 123 by 33 leaves a content area of 111 by 27, from x 6 to 116. With an arrow 15
    // wide, the arrow takes x 102 to 116 and the content then ends at 100.
    QRect content = area.adjusted(6, 3, -6, -3);
    if (DropDownArrow) {
        const QRect arrowArea(content.right() - DropDownWidth + 1, content.top(), DropDownWidth, content.height());
        content.setRight(arrowArea.left() - 2);
        const QPointF center = QRectF(arrowArea).center();
        // The triangle is twice as wide as it is tall: size 8 gives 8 across and 4 down, around
        // the centre of its strip.
        const double half = DropDownArrowSize / 2.0;
        QPainterPath arrow;
        arrow.moveTo(center + QPointF(-half, -half / 2));
        arrow.lineTo(center + QPointF(half, -half / 2));
        arrow.lineTo(center + QPointF(0, half / 2));
        arrow.closeSubpath();
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(arrow, toQColor(state.FontEx->Color));
        painter.restore();
    }

    // The glyph and the caption stand side by side as one centred group.
    const QFont font = state.FontEx->toQFont(button_->font());
    const int margin = std::max(GlyphMargin, 0);
    QSize glyphSize;
    if (!Glyph.isNull()) {
        // Measured in logical pixels, so a high resolution pixmap takes the same room as a plain
        // one. A glyph that is too tall is scaled down in proportion: with 27 pixels of content
        // and a margin of 5, 24 by 24 becomes 17 by 17. A small glyph is not enlarged.
        glyphSize = Glyph.deviceIndependentSize().toSize();
        const int room = std::max(content.height() - 2 * margin, 8);
        if (glyphSize.height() > room)
            glyphSize = glyphSize.scaled(QSize(room, room), Qt::KeepAspectRatio);
    }
    const int gap = !Glyph.isNull() && !caption.isEmpty() ? 8 + margin : 0;
    const int textWidth = QFontMetrics(font).horizontalAdvance(caption);
    // Capped at the content width, so a long caption cannot push the group out past the left edge.
    // A glyph of 17, a gap of 13 and a text of 40 make 70; in 111 pixels from x 6 the glyph starts
    // at 26 and the caption at 56.
    const int groupWidth = std::min(glyphSize.width() + gap + textWidth, content.width());
    int left = content.left() + (content.width() - groupWidth) / 2;
    if (!Glyph.isNull()) {
        QRect glyphArea(QPoint(left, 0), glyphSize);
        glyphArea.moveTop(content.top() + (content.height() - glyphSize.height()) / 2);
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(glyphArea, Glyph);
        painter.restore();
        left += glyphSize.width() + gap;
    }
    if (!caption.isEmpty()) {
        const QRect textArea(left, content.top(), content.right() - left + 1, content.height());
        // Beside a glyph the caption starts right after it.
        const int alignment = Glyph.isNull() ? state.FontEx->TextAlignment : static_cast<int>(taLeftJustify);
        bcPaintText(painter, textArea, caption, *state.FontEx, button_->font(), alignment);
    }
    if (focused)
        drawFocus(painter, area);
}

// Expects the events in the order Qt sends them, since a release counts as a click only after a
// left press seen here. It merely reports the click; the caller runs the handler.
bool BCButtonLook::handleMouse(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Enter:
        hover_ = true;
        button_->update();
        break;
    case QEvent::Leave:
        hover_ = false;
        button_->update();
        break;
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            pressed_ = true;
            hover_ = true;
            button_->update();
        }
        break;
    case QEvent::MouseMove:
        // Qt goes on sending moves to the pressed widget when the pointer is outside it, so the
        // position has to be tested against the rectangle.
        hover_ = button_->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint());
        button_->update();
        break;
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Worked out before pressed_ is cleared, because it reads that flag. Letting go outside
        // the button cancels the click.
        const bool click
            = pressed_ && mouse->button() == Qt::LeftButton && button_->rect().contains(mouse->position().toPoint());
        pressed_ = false;
        button_->update();
        return click;
    }
    default:
        break;
    }
    return false;
}

TBCButton::TBCButton(TWinControl* parent)
    : BCButtonBase<TControl>(parent)
{
    setFocusPolicy(Qt::NoFocus);
    resize(123, 33);
}

TBCButtonFocus::TBCButtonFocus(TWinControl* parent)
    : BCButtonBase<TWinControl>(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    resize(123, 33);
}

void TBCButtonFocus::keyPressEvent(QKeyEvent* event)
{
    // Auto-repeat is left out so that holding the space bar gives one click. Other keys, and the
    // repeats, go on to the base class.
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
        Click();
        return;
    }
    BCButtonBase<TWinControl>::keyPressEvent(event);
}
