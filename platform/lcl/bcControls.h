#pragma once

#include "platform/lcl/bgraStyle.h"
#include "platform/lcl/controls.h"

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

class TBCButton : public TControl {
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

    TBCButtonState* StateNormal() const { return look_->StateNormal; }
    TBCButtonState* StateHover() const { return look_->StateHover; }
    TBCButtonState* StateClicked() const { return look_->StateClicked; }
    TBCRounding* Rounding() const { return look_->Rounding; }
    const QPixmap& Glyph() const { return look_->Glyph; }
    void setGlyph(const QPixmap& glyph);
    int GlyphMargin() const { return look_->GlyphMargin; }
    void setGlyphMargin(int margin);
    bool DropDownArrow() const { return look_->DropDownArrow; }
    void setDropDownArrow(bool arrow);
    int DropDownWidth() const { return look_->DropDownWidth; }
    void setDropDownWidth(int width);
    void Click();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    BCButtonLook* look_ = nullptr;
};

class TBCButtonFocus : public TWinControl {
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

    TBCButtonState* StateNormal() const { return look_->StateNormal; }
    TBCButtonState* StateHover() const { return look_->StateHover; }
    TBCButtonState* StateClicked() const { return look_->StateClicked; }
    TBCRounding* Rounding() const { return look_->Rounding; }
    const QPixmap& Glyph() const { return look_->Glyph; }
    void setGlyph(const QPixmap& glyph);
    int GlyphMargin() const { return look_->GlyphMargin; }
    void setGlyphMargin(int margin);
    bool DropDownArrow() const { return look_->DropDownArrow; }
    void setDropDownArrow(bool arrow);
    int DropDownWidth() const { return look_->DropDownWidth; }
    void setDropDownWidth(int width);
    void Click();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    BCButtonLook* look_ = nullptr;
};
