#pragma once

#include "platform/lcl/bgraStyle.h"
#include "platform/lcl/controls.h"
#include "platform/lcl/qtText.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>

// The themed panel and the two themed buttons: the plain one never takes
// the focus, the other one does.

class TBCPanel : public TWinControl {
    Q_OBJECT
    Q_PROPERTY(TBCBackground* Background READ Background CONSTANT)
    Q_PROPERTY(TBCBorder* Border READ Border CONSTANT)
    Q_PROPERTY(TBCRounding* Rounding READ Rounding CONSTANT)
    Q_PROPERTY(TBCFont* FontEx READ FontEx CONSTANT)
    Q_PROPERTY(int BevelInner READ BevelInner WRITE setBevelInner)
    Q_PROPERTY(int BevelOuter READ BevelOuter WRITE setBevelOuter)
    Q_PROPERTY(int BevelWidth READ BevelWidth WRITE setBevelWidth)

public:
    explicit TBCPanel(TWinControl* parent);

    TBCBackground* Background() const { return background_; }
    TBCBorder* Border() const { return border_; }
    TBCRounding* Rounding() const { return rounding_; }
    TBCFont* FontEx() const { return fontEx_; }
    int BevelInner() const { return bevelInner_; }
    void setBevelInner(int bevel);
    int BevelOuter() const { return bevelOuter_; }
    void setBevelOuter(int bevel);
    int BevelWidth() const { return bevelWidth_; }
    void setBevelWidth(int width);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TBCBackground* background_;
    TBCBorder* border_;
    TBCRounding* rounding_;
    TBCFont* fontEx_;
    int bevelInner_ = bvNone;
    int bevelOuter_ = bvNone;
    int bevelWidth_ = 1;
};

// What the two buttons share: a look per state, the rounding, the glyph and
// the drop-down arrow, and the mouse handling that picks the state.
class BCButtonLook : public QObject {
    Q_OBJECT

public:
    explicit BCButtonLook(QWidget* button);

    TBCButtonState* StateNormal;
    TBCButtonState* StateHover;
    TBCButtonState* StateClicked;
    TBCRounding* Rounding;
    QPixmap Glyph;
    int GlyphMargin = 5;
    bool DropDownArrow = false;
    int DropDownWidth = 15;
    int DropDownArrowSize = 8;

    void paint(QPainter& painter, const QRect& area, const QString& caption, bool focused);
    // Follows hover and press; true when the event completes a click.
    bool handleMouse(QEvent* event);

private:
    QWidget* button_;
    bool hover_ = false;
    bool pressed_ = false;
};

// The buttons' shared body over the control they are: the plain button is a
// graphic control, the focusable one a windowed control.
template <typename Control> class BCButtonBase : public Control {
public:
    explicit BCButtonBase(TWinControl* parent)
        : Control(parent)
    {
        // Made in the body: the look is a child object, and adding a child
        // already sends this button an event that reads it.
        look_ = new BCButtonLook(this);
    }

    TBCButtonState* StateNormal() const { return look_->StateNormal; }
    TBCButtonState* StateHover() const { return look_->StateHover; }
    TBCButtonState* StateClicked() const { return look_->StateClicked; }
    TBCRounding* Rounding() const { return look_->Rounding; }
    const QPixmap& Glyph() const { return look_->Glyph; }
    void setGlyph(const QPixmap& glyph) { change(look_->Glyph, glyph); }
    int GlyphMargin() const { return look_->GlyphMargin; }
    void setGlyphMargin(int margin) { change(look_->GlyphMargin, margin); }
    bool DropDownArrow() const { return look_->DropDownArrow; }
    void setDropDownArrow(bool arrow) { change(look_->DropDownArrow, arrow); }
    int DropDownWidth() const { return look_->DropDownWidth; }
    void setDropDownWidth(int width) { change(look_->DropDownWidth, width); }

    // Acts as if the button had been clicked.
    void Click()
    {
        if (this->OnClick)
            this->OnClick(this);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        look_->paint(painter, this->rect(), toQString(this->Caption()), this->hasFocus());
    }

    bool event(QEvent* event) override
    {
        const bool click = look_ && this->isEnabled() && look_->handleMouse(event);
        const bool handled = Control::event(event);
        // A button keeps its presses: the control under it never sees them.
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease
            || event->type() == QEvent::MouseMove)
            event->accept();
        if (click)
            Click();
        return handled;
    }

private:
    template <typename Value> void change(Value& field, const Value& value)
    {
        field = value;
        this->update();
    }

    BCButtonLook* look_ = nullptr;
};

// A themed button that never takes the focus.
class TBCButton : public BCButtonBase<TControl> {
    Q_OBJECT
    Q_PROPERTY(TBCButtonState* StateNormal READ StateNormal CONSTANT)
    Q_PROPERTY(TBCButtonState* StateHover READ StateHover CONSTANT)
    Q_PROPERTY(TBCButtonState* StateClicked READ StateClicked CONSTANT)
    Q_PROPERTY(TBCRounding* Rounding READ Rounding CONSTANT)
    Q_PROPERTY(int GlyphMargin READ GlyphMargin WRITE setGlyphMargin)
    Q_PROPERTY(bool DropDownArrow READ DropDownArrow WRITE setDropDownArrow)
    Q_PROPERTY(int DropDownWidth READ DropDownWidth WRITE setDropDownWidth)

public:
    explicit TBCButton(TWinControl* parent);
};

// A themed button that takes the focus; the space bar presses it.
class TBCButtonFocus : public BCButtonBase<TWinControl> {
    Q_OBJECT
    Q_PROPERTY(TBCButtonState* StateNormal READ StateNormal CONSTANT)
    Q_PROPERTY(TBCButtonState* StateHover READ StateHover CONSTANT)
    Q_PROPERTY(TBCButtonState* StateClicked READ StateClicked CONSTANT)
    Q_PROPERTY(TBCRounding* Rounding READ Rounding CONSTANT)
    Q_PROPERTY(int GlyphMargin READ GlyphMargin WRITE setGlyphMargin)
    Q_PROPERTY(bool DropDownArrow READ DropDownArrow WRITE setDropDownArrow)
    Q_PROPERTY(int DropDownWidth READ DropDownWidth WRITE setDropDownWidth)

public:
    explicit TBCButtonFocus(TWinControl* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
