#pragma once

#include "platform/lcl/graphics.h"
#include "platform/lcl/lclTypes.h"

#include <QWidget>

#include <functional>
#include <string>
#include <vector>

// The base of our stand-ins for the window library's controls. Each control
// is a QWidget whose class name is the library's (TPanel, TEdit, ...) and
// whose settings are published Qt properties with the library's names, so
// that code can find them by name at run time as the theme does.

using TObject = QObject;
using TNotifyEvent = std::function<void(TObject* sender)>;
// Mouse positions are in the coordinates of the control that has the event.
using TMouseEvent = std::function<void(TObject* sender, TMouseButton button, TShiftState shift, int x, int y)>;
using TMouseMoveEvent = std::function<void(TObject* sender, TShiftState shift, int x, int y)>;

class TWinControl;

// Room kept around a control when it is aligned; Around adds to every side.
class TBorderSpacing : public QObject {
    Q_OBJECT
    Q_PROPERTY(int Around READ Around WRITE setAround)
    Q_PROPERTY(int Left READ Left WRITE setLeft)
    Q_PROPERTY(int Top READ Top WRITE setTop)
    Q_PROPERTY(int Right READ Right WRITE setRight)
    Q_PROPERTY(int Bottom READ Bottom WRITE setBottom)

public:
    using QObject::QObject;
    int Around() const { return around_; }
    void setAround(int value) { set(around_, value); }
    int Left() const { return left_; }
    void setLeft(int value) { set(left_, value); }
    int Top() const { return top_; }
    void setTop(int value) { set(top_, value); }
    int Right() const { return right_; }
    void setRight(int value) { set(right_, value); }
    int Bottom() const { return bottom_; }
    void setBottom(int value) { set(bottom_, value); }

    QMargins margins() const;

signals:
    void changed();

private:
    void set(int& field, int value);
    int around_ = 0;
    int left_ = 0;
    int top_ = 0;
    int right_ = 0;
    int bottom_ = 0;
};

// Limits of a control's size; 0 means no limit.
class TSizeConstraints : public QObject {
    Q_OBJECT
    Q_PROPERTY(int MinWidth READ MinWidth WRITE setMinWidth)
    Q_PROPERTY(int MinHeight READ MinHeight WRITE setMinHeight)
    Q_PROPERTY(int MaxWidth READ MaxWidth WRITE setMaxWidth)
    Q_PROPERTY(int MaxHeight READ MaxHeight WRITE setMaxHeight)

public:
    using QObject::QObject;
    int MinWidth() const { return minWidth_; }
    void setMinWidth(int value) { set(minWidth_, value); }
    int MinHeight() const { return minHeight_; }
    void setMinHeight(int value) { set(minHeight_, value); }
    int MaxWidth() const { return maxWidth_; }
    void setMaxWidth(int value) { set(maxWidth_, value); }
    int MaxHeight() const { return maxHeight_; }
    void setMaxHeight(int value) { set(maxHeight_, value); }

signals:
    void changed();

private:
    void set(int& field, int value);
    int minWidth_ = 0;
    int minHeight_ = 0;
    int maxWidth_ = 0;
    int maxHeight_ = 0;
};

class TControl : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString Name READ nameQ WRITE setNameQ)
    Q_PROPERTY(int Tag READ Tag WRITE setTag)
    Q_PROPERTY(QString Caption READ captionQ WRITE setCaptionQ)
    Q_PROPERTY(uint Color READ Color WRITE setColor)
    Q_PROPERTY(TFont* Font READ Font)
    Q_PROPERTY(int Align READ alignValue WRITE setAlignValue)
    Q_PROPERTY(TBorderSpacing* BorderSpacing READ BorderSpacing)
    Q_PROPERTY(TSizeConstraints* Constraints READ Constraints)
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE setAutoSize)
    Q_PROPERTY(int Left READ Left WRITE setLeft)
    Q_PROPERTY(int Top READ Top WRITE setTop)
    Q_PROPERTY(int Width READ Width WRITE setWidth)
    Q_PROPERTY(int Height READ Height WRITE setHeight)
    Q_PROPERTY(bool Visible READ Visible WRITE setVisible)
    Q_PROPERTY(bool Enabled READ isEnabled WRITE setEnabled)
    Q_PROPERTY(QString Hint READ hintQ WRITE setHintQ)
    Q_PROPERTY(bool ShowHint READ ShowHint WRITE setShowHint)

public:
    // A control without a parent is a window of its own (a form).
    explicit TControl(TWinControl* parent);
    ~TControl() override;

    std::string Name() const;
    void setName(const std::string& name);
    int Tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    virtual std::string Caption() const { return caption_; }
    virtual void setCaption(const std::string& caption);
    TColor Color() const { return color_; }
    void setColor(TColor color);
    TFont* Font() const { return font_; }
    TAlign Align() const { return align_; }
    void setAlign(TAlign align);
    TBorderSpacing* BorderSpacing() const { return borderSpacing_; }
    TSizeConstraints* Constraints() const { return constraints_; }
    bool AutoSize() const { return autoSize_; }
    void setAutoSize(bool autoSize);
    std::string Hint() const { return hint_; }
    void setHint(const std::string& hint);
    bool ShowHint() const { return showHint_; }
    void setShowHint(bool show);

    int Left() const { return x(); }
    void setLeft(int left) { SetBounds(left, y(), width(), height()); }
    int Top() const { return y(); }
    void setTop(int top) { SetBounds(x(), top, width(), height()); }
    int Width() const { return width(); }
    void setWidth(int value) { SetBounds(x(), y(), value, height()); }
    int Height() const { return height(); }
    void setHeight(int value) { SetBounds(x(), y(), width(), value); }
    void SetBounds(int left, int top, int width, int height);

    bool Visible() const { return !isHidden(); }
    void setVisible(bool visible) override;

    TWinControl* Parent() const;

    // The size the control asks for its content; AutoSize applies it.
    virtual QSize preferredSize() const { return size(); }
    // Applies the preferred size when AutoSize is on, then lets the parent
    // place its controls again. While auto-sizing is disabled on the control
    // or a control it stands in, it only remembers to.
    void AdjustSize();
    // While a window is being built, its controls size themselves once, when
    // auto-sizing is enabled again, and not on every change of font and
    // caption on the way: each measurement loads the font of the moment.
    // The calls nest.
    void DisableAutoSizing();
    void EnableAutoSizing();

    TNotifyEvent OnClick;
    // A control that answers a mouse event keeps it: the event does not go
    // on to its parent, and while a button is held the control that had the
    // press gets the moves and the release.
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // Hooks for the visible effect of the published settings.
    virtual void colorChanged() { update(); }
    virtual void fontChanged();
    virtual void captionChanged() { update(); }
    // The background colour the control paints with (its own or the palette's).
    QColor backgroundColor() const;
    QColor textColor() const;
    void requestParentAlign();

private:
    QString nameQ() const;
    void setNameQ(const QString& name);
    QString captionQ() const;
    void setCaptionQ(const QString& caption);
    QString hintQ() const;
    void setHintQ(const QString& hint);
    int alignValue() const { return align_; }
    void setAlignValue(int align) { setAlign(static_cast<TAlign>(align)); }
    void applyConstraints();
    bool autoSizingDisabled() const;

    int tag_ = 0;
    std::string caption_;
    TColor color_ = clDefault;
    TFont* font_;
    TAlign align_ = alNone;
    TBorderSpacing* borderSpacing_;
    TSizeConstraints* constraints_;
    bool autoSize_ = false;
    int autoSizingLocks_ = 0;
    bool sizePending_ = false;
    std::string hint_;
    bool showHint_ = false;
};

// A control that can hold other controls and take the focus.
class TWinControl : public TControl {
    Q_OBJECT
    Q_PROPERTY(bool TabStop READ TabStop WRITE setTabStop)

public:
    explicit TWinControl(TWinControl* parent);

    // The child controls in creation order.
    std::vector<TControl*> Controls() const;
    int ControlCount() const { return static_cast<int>(Controls().size()); }

    // Places the aligned child controls; runs by itself on every change.
    void AlignControls();
    QSize preferredSize() const override;

    bool TabStop() const;
    void setTabStop(bool tabStop);
    bool CanFocus() const;
    virtual bool Focused() const;
    void SetFocus();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    bool aligning_ = false;
    bool alignAgain_ = false;
};

// Auto-sizing disabled on a control for a scope: enabled again however the
// scope is left.
class AutoSizingPause {
public:
    explicit AutoSizingPause(TControl* control)
        : control_(control)
    {
        control_->DisableAutoSizing();
    }
    ~AutoSizingPause() { control_->EnableAutoSizing(); }
    AutoSizingPause(const AutoSizingPause&) = delete;
    AutoSizingPause& operator=(const AutoSizingPause&) = delete;

private:
    TControl* control_;
};

// The control a widget belongs to: the widget itself when it is a control,
// else its nearest control ancestor (a TEdit for the line edit inside it).
TControl* controlOf(QWidget* widget);
