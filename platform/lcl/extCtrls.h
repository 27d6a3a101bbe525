/*
 * Declares three controls that paint themselves and publish their settings as Qt properties, so
 * that these can be set by name as well as from code. The panel's enumerations go through private
 * integer accessors that call the typed setters, so both routes refresh the margins and the
 * painting alike. The picture control instead hands out its picture for direct change and has to
 * be told afterwards.
 */
#pragma once

#include "platform/lcl/controls.h"

// A plain panel: background, bevels and an optional centred caption.
class TPanel : public TWinControl {
    Q_OBJECT
    Q_PROPERTY(int BevelInner READ bevelInnerValue WRITE setBevelInnerValue)
    Q_PROPERTY(int BevelOuter READ bevelOuterValue WRITE setBevelOuterValue)
    Q_PROPERTY(int BevelWidth READ BevelWidth WRITE setBevelWidth)
    Q_PROPERTY(int Alignment READ alignmentValue WRITE setAlignmentValue)

public:
    explicit TPanel(TWinControl* parent);

    TBevelCut BevelInner() const { return bevelInner_; }
    void setBevelInner(TBevelCut bevel);
    TBevelCut BevelOuter() const { return bevelOuter_; }
    void setBevelOuter(TBevelCut bevel);
    int BevelWidth() const { return bevelWidth_; }
    void setBevelWidth(int width);
    TAlignment Alignment() const { return alignment_; }
    void setAlignment(TAlignment alignment);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Derives the contents margins from both bevels and their width, then realigns the children
    // and repaints. A new setting that alters the frame's thickness must call it; the alignment
    // moves only the caption and needs just a repaint.
    void updateFrame();
    int bevelInnerValue() const { return bevelInner_; }
    // The number must be that of a TBevelCut value, since the cast takes it as it is.
    void setBevelInnerValue(int value) { setBevelInner(static_cast<TBevelCut>(value)); }
    int bevelOuterValue() const { return bevelOuter_; }
    void setBevelOuterValue(int value) { setBevelOuter(static_cast<TBevelCut>(value)); }
    int alignmentValue() const { return alignment_; }
    void setAlignmentValue(int value) { setAlignment(static_cast<TAlignment>(value)); }

    TBevelCut bevelInner_ = bvNone;
    TBevelCut bevelOuter_ = bvRaised;
    // Kept at 1 or more by setBevelWidth.
    int bevelWidth_ = 1;
    TAlignment alignment_ = taCenter;
};

// A picture on the window.
class TImage : public TControl {
    Q_OBJECT
    Q_PROPERTY(bool Center READ Center WRITE setCenter)
    Q_PROPERTY(bool Stretch READ Stretch WRITE setStretch)
    Q_PROPERTY(bool Proportional READ Proportional WRITE setProportional)
    Q_PROPERTY(bool Transparent READ Transparent WRITE setTransparent)

public:
    explicit TImage(TWinControl* parent);

    // Changes made through this reference do not reach the control by themselves: its size and
    // painting wait for pictureChanged.
    TPicture& Picture() { return picture_; }
    // Call after changing the picture.
    void pictureChanged();
    bool Center() const { return center_; }
    void setCenter(bool center);
    bool Stretch() const { return stretch_; }
    void setStretch(bool stretch);
    bool Proportional() const { return proportional_; }
    // Together with Stretch it keeps the picture's ratio while filling the control; alone it only
    // reduces a picture that does not fit.
    void setProportional(bool proportional);
    bool Transparent() const { return transparent_; }
    void setTransparent(bool transparent);

    QSize preferredSize() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TPicture picture_;
    bool center_ = false;
    bool stretch_ = false;
    bool proportional_ = false;
    bool transparent_ = false;
};

// A container for controls, with an optional border.
class TScrollBox : public TWinControl {
    Q_OBJECT
    Q_PROPERTY(int BorderStyle READ BorderStyle WRITE setBorderStyle)

public:
    explicit TScrollBox(TWinControl* parent);

    // 0 none, 1 single line.
    int BorderStyle() const { return borderStyle_; }
    // Values other than 0 all give the single line and a margin of 1.
    void setBorderStyle(int style);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int borderStyle_ = 1;
};
