/*
 * Handles the bounds, looks and mouse events of the base controls and keeps aligned children
 * placed inside their parent. Changes of alignment, bounds, spacing, constraints and visibility
 * lead to requestParentAlign, which has the parent run AlignControls over its children. With
 * AutoSize on, AdjustSize measures a control through preferredSize, resizes it and has the parent
 * place again, so one change can climb through several levels. DisableAutoSizing holds the
 * measuring back for a whole subtree until the matching EnableAutoSizing runs what was postponed.
 */
#include "platform/lcl/controls.h"

#include "platform/lcl/alignment.h"
#include "platform/lcl/application.h"
#include "platform/lcl/qtText.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QResizeEvent>

#include <algorithm>

namespace {

// Every button other than right and middle is reported as left, the extra side buttons included.
TMouseButton mouseButtonOf(Qt::MouseButton button)
{
    switch (button) {
    case Qt::RightButton:
        return mbRight;
    case Qt::MiddleButton:
        return mbMiddle;
    default:
        return mbLeft;
    }
}

} // namespace

QMargins TBorderSpacing::margins() const
{
    // Around is added to each side's own value: Around 4 with Left 2 gives 6 on the left and 4 on
    // the other sides.
    return QMargins(around_ + left_, around_ + top_, around_ + right_, around_ + bottom_);
}

void TBorderSpacing::set(int& field, int value)
{
    // Only a real change is signalled, since each signal makes the parent place all its controls
    // again.
    if (field != value) {
        field = value;
        emit changed();
    }
}

void TSizeConstraints::set(int& field, int value)
{
    if (field != value) {
        field = value;
        emit changed();
    }
}

// The font, spacing and constraints objects are QObject children of the control, so they are
// deleted with it and need no delete here.
TControl::TControl(TWinControl* parent)
    : QWidget(parent)
    , font_(new TFont(this))
    , borderSpacing_(new TBorderSpacing(this))
    , constraints_(new TSizeConstraints(this))
{
    connect(font_, &TFont::changed, this, [this] { fontChanged(); });
    connect(borderSpacing_, &TBorderSpacing::changed, this, [this] { requestParentAlign(); });
    connect(constraints_, &TSizeConstraints::changed, this, [this] { applyConstraints(); });
}

TControl::~TControl() = default;

std::string TControl::Name() const
{
    return toStdString(objectName());
}

void TControl::setName(const std::string& name)
{
    setObjectName(toQString(name));
}

void TControl::setCaption(const std::string& caption)
{
    if (caption_ == caption)
        return;
    caption_ = caption;
    captionChanged();
    // Measured after captionChanged, so that a subclass hook can pass the new text on before
    // preferredSize is asked.
    if (autoSize_)
        AdjustSize();
}

void TControl::setColor(TColor color)
{
    if (color_ != color) {
        color_ = color;
        colorChanged();
    }
}

void TControl::fontChanged()
{
    setFont(font_->toQFont(QApplication::font()));
    update();
    if (autoSize_)
        AdjustSize();
}

void TControl::setAlign(TAlign align)
{
    if (align_ != align) {
        align_ = align;
        requestParentAlign();
    }
}

void TControl::setAutoSize(bool autoSize)
{
    autoSize_ = autoSize;
    if (autoSize_)
        AdjustSize();
}

void TControl::setHint(const std::string& hint)
{
    hint_ = hint;
    setToolTip(showHint_ ? toQString(hint_) : QString());
}

void TControl::setShowHint(bool show)
{
    showHint_ = show;
    // Setting the same hint again rebuilds the tool tip, which is empty while ShowHint is off.
    setHint(hint_);
}

void TControl::SetBounds(int left, int top, int width, int height)
{
    // Negative sizes become 0. For an aligned control these bounds are a request: the parent's
    // placing, which follows at once, may replace them.
    setGeometry(left, top, std::max(width, 0), std::max(height, 0));
    requestParentAlign();
}

void TControl::setVisible(bool visible)
{
    // Compared before the call, while isHidden still tells the old state: a hidden control being
    // shown gives true == true, a change. Showing a shown control gives true == false, and the
    // parent is left alone.
    const bool changed = visible == isHidden();
    QWidget::setVisible(visible);
    if (changed)
        requestParentAlign();
}

TWinControl* TControl::Parent() const
{
    // Null for a control without a parent, and also when the parent is a plain widget that is no
    // TWinControl.
    return qobject_cast<TWinControl*>(parentWidget());
}

void TControl::AdjustSize()
{
    // Alignment decides the aligned sides; the control sizes only the
    // others, and a control filling its parent none at all.
    if (!autoSize_ || align_ == alClient)
        return;
    if (autoSizingDisabled()) {
        // Only the wish is kept, not a size; EnableAutoSizing measures afresh with the caption and
        // font of that moment.
        sizePending_ = true;
        return;
    }
    QSize wanted = preferredSize();
    switch (align_) {
    case alTop:
    case alBottom:
        // A top or bottom control gets its width from the parent, so only its height follows the
        // content; for left and right it is the other way round.
        wanted.setWidth(width());
        break;
    case alLeft:
    case alRight:
        wanted.setHeight(height());
        break;
    case alClient:
    case alNone:
        break;
    }
    // An unchanged size ends the exchange here. Without this test the parent's placing and this
    // method could keep calling each other.
    if (wanted != size()) {
        resize(wanted);
        requestParentAlign();
    }
}

void TControl::mousePressEvent(QMouseEvent* event)
{
    // Without a handler QWidget's own treatment applies, which ignores the event and so lets it
    // travel on to the parent.
    if (!OnMouseDown) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPoint at = event->position().toPoint();
    OnMouseDown(this, mouseButtonOf(event->button()), shiftStateOf(event->modifiers()), at.x(), at.y());
    event->accept();
}

void TControl::mouseMoveEvent(QMouseEvent* event)
{
    if (!OnMouseMove) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    const QPoint at = event->position().toPoint();
    OnMouseMove(this, shiftStateOf(event->modifiers()), at.x(), at.y());
    event->accept();
}

void TControl::mouseReleaseEvent(QMouseEvent* event)
{
    if (!OnMouseUp) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const QPoint at = event->position().toPoint();
    OnMouseUp(this, mouseButtonOf(event->button()), shiftStateOf(event->modifiers()), at.x(), at.y());
    event->accept();
}

QColor TControl::backgroundColor() const
{
    const QColor own = toQColor(color_);
    // A colour that converts to no valid QColor leaves the choice to the palette.
    return own.isValid() ? own : palette().color(QPalette::Window);
}

QColor TControl::textColor() const
{
    const QColor own = toQColor(font_->Color());
    return own.isValid() ? own : palette().color(QPalette::WindowText);
}

void TControl::DisableAutoSizing()
{
    ++autoSizingLocks_;
}

void TControl::EnableAutoSizing()
{
    // An unmatched call does nothing, and of nested calls only the last goes on: after two
    // disables the first enable takes the count from 2 to 1 and returns.
    if (autoSizingLocks_ == 0 || --autoSizingLocks_ > 0)
        return;
    std::vector<TControl*> waiting;
    if (sizePending_)
        waiting.push_back(this);
    for (TControl* control : findChildren<TControl*>()) {
        if (control->sizePending_)
            waiting.push_back(control);
    }
    for (TControl* control : waiting) {
        // Cleared before the call, because AdjustSize sets it again when another lock, on the
        // control itself or on an ancestor, still holds. That lock's own release then picks the
        // control up.
        control->sizePending_ = false;
        control->AdjustSize();
    }
}

bool TControl::autoSizingDisabled() const
{
    for (const TControl* control = this; control; control = control->Parent()) {
        if (control->autoSizingLocks_ > 0)
            return true;
    }
    return false;
}

void TControl::requestParentAlign()
{
    if (TWinControl* parent = Parent())
        parent->AlignControls();
}

QString TControl::nameQ() const
{
    return objectName();
}

void TControl::setNameQ(const QString& name)
{
    setObjectName(name);
}

QString TControl::captionQ() const
{
    return toQString(Caption());
}

void TControl::setCaptionQ(const QString& caption)
{
    setCaption(toStdString(caption));
}

QString TControl::hintQ() const
{
    return toQString(hint_);
}

void TControl::setHintQ(const QString& hint)
{
    setHint(toStdString(hint));
}

void TControl::applyConstraints()
{
    setMinimumSize(constraints_->MinWidth(), constraints_->MinHeight());
    // Qt has no 0 for "no limit", so an unset maximum becomes the largest size a widget may have.
    setMaximumSize(constraints_->MaxWidth() > 0 ? constraints_->MaxWidth() : QWIDGETSIZE_MAX,
        constraints_->MaxHeight() > 0 ? constraints_->MaxHeight() : QWIDGETSIZE_MAX);
    requestParentAlign();
}

TWinControl::TWinControl(TWinControl* parent)
    : TControl(parent)
{
}

std::vector<TControl*> TWinControl::Controls() const
{
    std::vector<TControl*> controls;
    for (QObject* child : children()) {
        // Skips children that are no controls, such as the font and spacing objects the
        // constructor parents to this one.
        if (auto* control = qobject_cast<TControl*>(child))
            controls.push_back(control);
    }
    return controls;
}

void TWinControl::AlignControls()
{
    // A control that resizes itself while being placed (a wrapping label
    // that grows) asks again; the placing then runs once more.
    if (aligning_) {
        alignAgain_ = true;
        return;
    }
    aligning_ = true;
    // Bounds the repeats, so that children whose sizes never settle cannot keep the loop running.
    constexpr int maximumPasses = 4;
    for (int pass = 0; pass < maximumPasses; ++pass) {
        alignAgain_ = false;
        std::vector<TControl*> aligned;
        std::vector<AlignedControl> items;
        for (TControl* control : Controls()) {
            // Hidden children take up no room, and child windows are placed on their own.
            if (control->Align() == alNone || control->isHidden() || control->isWindow())
                continue;
            aligned.push_back(control);
            items.push_back({ control->Align(), control->geometry(), control->BorderSpacing()->margins() });
        }
        const std::vector<QRect> placed = alignControls(contentsRect(), items);
        for (size_t index = 0; index < aligned.size(); ++index)
            aligned[index]->setGeometry(placed[index]);
        if (!alignAgain_)
            break;
    }
    // Cleared before AdjustSize: a resize there can bring resizeEvent and a new AlignControls,
    // which must place the children for the new height instead of just setting alignAgain_.
    aligning_ = false;
    if (AutoSize())
        AdjustSize();
}

// Top and bottom rows add up, controls side by side count by the tallest, and loose ones by their
// lowest edge. Two top rows of 20 and 30 with Around 2 give 24 + 34 = 58; a left control of 40
// makes 98. A loose control ending at 90 changes nothing, and a frame of 1 above and below makes
// 100.
QSize TWinControl::preferredSize() const
{
    // Height only: the rows that size themselves keep the width they were
    // given and grow downwards to show all of their content.
    int height = 0;
    int clientHeight = 0;
    int looseBottom = 0;
    for (TControl* control : Controls()) {
        if (control->isHidden() || control->isWindow())
            continue;
        const QMargins space = control->BorderSpacing()->margins();
        // A client control's present height is just what the parent had left over, so it is asked
        // for its preferred height; measuring the present one would keep the parent from
        // shrinking.
        const int wanted = control->AutoSize() || control->Align() == alClient ? control->preferredSize().height()
                                                                               : control->height();
        switch (control->Align()) {
        case alTop:
        case alBottom:
            height += wanted + space.top() + space.bottom();
            break;
        case alClient:
        case alLeft:
        case alRight:
            clientHeight = std::max(clientHeight, wanted + space.top() + space.bottom());
            break;
        case alNone:
            looseBottom = std::max(looseBottom, control->y() + control->height());
            break;
        }
    }
    const QMargins frame = contentsMargins();
    return QSize(width(), std::max(height + clientHeight, looseBottom) + frame.top() + frame.bottom());
}

bool TWinControl::TabStop() const
{
    // With a focus proxy, it is the inner widget that takes the focus, so its policy is the one
    // that counts.
    const QWidget* target = focusProxy() ? focusProxy() : this;
    return (target->focusPolicy() & Qt::TabFocus) != 0;
}

void TWinControl::setTabStop(bool tabStop)
{
    QWidget* target = focusProxy() ? focusProxy() : this;
    // Turning the tab stop off leaves click focus, so CanFocus can still be true.
    target->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
}

bool TWinControl::CanFocus() const
{
    // Visible and enabled up to its window, whether or not that is shown yet.
    const QWidget* target = focusProxy() ? focusProxy() : this;
    if (target->focusPolicy() == Qt::NoFocus)
        return false;
    for (const QWidget* widget = this; widget && !widget->isWindow(); widget = widget->parentWidget()) {
        if (widget->isHidden() || !widget->isEnabled())
            return false;
    }
    return true;
}

bool TWinControl::Focused() const
{
    const QWidget* target = focusProxy() ? focusProxy() : this;
    return target->hasFocus();
}

void TWinControl::SetFocus()
{
    setFocus(Qt::OtherFocusReason);
}

void TWinControl::resizeEvent(QResizeEvent* event)
{
    TControl::resizeEvent(event);
    AlignControls();
}

bool TWinControl::event(QEvent* event)
{
    // The base class goes first. A removed child has already left children() when this event
    // arrives, so the placing closes its gap.
    const bool handled = TControl::event(event);
    if (event->type() == QEvent::ChildRemoved || event->type() == QEvent::LayoutDirectionChange)
        AlignControls();
    return handled;
}

TControl* controlOf(QWidget* widget)
{
    for (QWidget* current = widget; current; current = current->parentWidget()) {
        if (auto* control = qobject_cast<TControl*>(current))
            return control;
        // The search ends at the window, after testing the window itself, so a widget in a
        // separate popup does not resolve to a control of the window that owns it.
        if (current->isWindow())
            break;
    }
    return nullptr;
}
