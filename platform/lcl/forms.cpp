/*
 * Runs a window's life on top of Qt: flags, showing, waiting for a modal result, closing and key
 * preview. modalLoop_ is set only while ShowModal is at work, and a result, Close, the close box
 * or the application's end finishes the showing by storing a result and quitting that loop.
 * Outside it, closing calls OnClose and hides the window. Style setters rebuild the window flags
 * through applyWindowFlags, while StandBack alters them in place.
 */
#include "platform/lcl/forms.h"

#include "platform/lcl/application.h"
#include "platform/lcl/qtText.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPainter>
#include <QWindow>

TForm::TForm(TWinControl* parent)
    : TWinControl(parent)
{
    Application(); // routes keys to the windows that preview them
    Screen();
    // Closing only hides the window, so the same object can be shown again.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAutoFillBackground(false);
    if (!parent)
        applyWindowFlags();
    // With the form as context, Qt drops the connection when the form is destroyed.
    connect(&Application(), &TApplication::terminating, this, [this] {
        if (modalLoop_)
            setModalResult(mrCancel);
    });
}

TForm::~TForm() = default;

void TForm::setCaption(const std::string& caption)
{
    TWinControl::setCaption(caption);
    setWindowTitle(toQString(caption));
}

void TForm::setModalResult(int result)
{
    modalResult_ = result;
    if (result != mrNone && modalLoop_)
        modalLoop_->quit();
}

void TForm::setBorderStyle(TFormBorderStyle style)
{
    borderStyle_ = style;
    applyWindowFlags();
}

TWindowState TForm::WindowState() const
{
    if (isMinimized())
        return wsMinimized;
    if (isMaximized())
        return wsMaximized;
    // A hidden window reports the state asked for, which Show will apply.
    return isVisible() ? wsNormal : requestedState_;
}

void TForm::setWindowState(TWindowState state)
{
    requestedState_ = state;
    if (isVisible())
        showInState(state);
}

void TForm::showInState(TWindowState state)
{
    switch (state) {
    case wsMaximized:
        showMaximized();
        break;
    case wsMinimized:
        showMinimized();
        break;
    case wsNormal:
        showNormal();
        break;
    }
}

void TForm::setFormStyle(TFormStyle style)
{
    formStyle_ = style;
    applyWindowFlags();
}

void TForm::setShowInTaskBar(bool show)
{
    showInTaskBar_ = show;
    applyWindowFlags();
}

void TForm::applyWindowFlags()
{
    // An embedded form must stay a child; window flags would turn it into a separate window.
    if (parentWidget())
        return;
    const bool wasVisible = isVisible();
    // A window kept out of the task bar is a tool window for the window
    // manager; frameless, dialog and stay-on-top follow the form's style.
    Qt::WindowFlags flags = showInTaskBar_ ? Qt::Window : Qt::Tool;
    if (borderStyle_ == bsNone)
        flags |= Qt::FramelessWindowHint;
    else if (borderStyle_ == bsDialog || borderStyle_ == bsSingle)
        flags |= Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    if (formStyle_ == fsStayOnTop)
        flags |= Qt::WindowStaysOnTopHint;
    setWindowFlags(flags);
    // setWindowFlags hides a visible window, so it has to be shown again.
    if (wasVisible)
        show();
}

int TForm::ShowModal()
{
    if (Application().Terminated())
        return mrCancel;
    // A result left from an earlier showing would end this one at once.
    modalResult_ = mrNone;
    QEventLoop loop;
    modalLoop_ = &loop;
    // Qt applies a modality when the window is shown, so it is set before Show and reset after
    // hide.
    setWindowModality(Qt::ApplicationModal);
    Show();
    // OnShow may already have set a result. Its quit came before the loop ran and does not carry
    // over into exec, which would then wait for another result.
    if (modalResult_ == mrNone)
        loop.exec(QEventLoop::DialogExec);
    modalLoop_ = nullptr;
    hide();
    setWindowModality(Qt::NonModal);
    // A loop that the application's end cut short counts as cancelled.
    if (modalResult_ == mrNone)
        modalResult_ = mrCancel;
    return modalResult_;
}

void TForm::Show()
{
    showInState(requestedState_);
    activateWindow();
}

// No loop runs here, so Modal() stays false and Close takes the path that calls OnClose and hides
// the window.
void TForm::ShowHoldingInput()
{
    modalResult_ = mrNone;
    setWindowModality(Qt::ApplicationModal);
    Show();
}

void TForm::StandBack(bool back)
{
    if (!isVisible() || back == standingBack_)
        return;
    standingBack_ = back;
    QWindow* handle = windowHandle();
    Qt::WindowFlags flags = windowFlags();
    // On the way back the hint returns only to a form whose style is fsStayOnTop.
    flags.setFlag(Qt::WindowStaysOnTopHint, !back && formStyle_ == fsStayOnTop);
    if (handle && flags != windowFlags()) {
        // Changed in place: setWindowFlags would hide the window and show it
        // again, which the window manager may take for a new window.
        overrideWindowFlags(flags);
        handle->setFlags(flags);
    }
    if (back) {
        lower();
    } else {
        raise();
        activateWindow();
    }
}

void TForm::Close()
{
    if (modalLoop_) {
        // A result already chosen is kept. Hiding is left to ShowModal, once its loop has
        // returned.
        if (modalResult_ == mrNone)
            setModalResult(mrCancel);
        return;
    }
    if (OnClose)
        OnClose(this);
    hide();
}

TControl* TForm::ActiveControl() const
{
    QWidget* focused = focusWidget();
    return focused ? controlOf(focused) : nullptr;
}

void TForm::SelectNext(bool forward)
{
    focusNextPrevChild(forward);
}

bool TForm::previewKey(const QKeyEvent& event, QWidget* receiver)
{
    // The replacement key sent below must not be previewed again, or OnKeyPress would change it a
    // second time.
    if (resendingKey_)
        return false;
    // Without key preview, only keys aimed at the form itself are handled.
    if (!keyPreview_ && receiver != this)
        return false;

    int key = virtualKeyOf(event);
    if (key != 0 && OnKeyDown) {
        OnKeyDown(this, key, shiftStateOf(event.modifiers()));
        // The handler receives key by reference and consumes it by setting 0; OnKeyPress is then
        // skipped.
        if (key == 0)
            return true;
    }

    // Tab and Delete move the focus and edit; they type no character.
    const QString text = event.text();
    const bool typesCharacter = !text.isEmpty() && event.key() != Qt::Key_Tab && event.key() != Qt::Key_Backtab
        && event.key() != Qt::Key_Delete;
    if (!typesCharacter || !OnKeyPress)
        return false;
    const std::string typed = toStdString(text);
    std::string character = typed;
    OnKeyPress(this, character);
    if (character.empty())
        return true;
    if (character == typed)
        return false;
    // If the handler turns "," into ".", the receiver gets an event with the same key code but the
    // text "."; returning true then drops the original.
    QKeyEvent changed(event.type(), event.key(), event.modifiers(), toQString(character), event.isAutoRepeat());
    resendingKey_ = true;
    QApplication::sendEvent(receiver, &changed);
    resendingKey_ = false;
    return true;
}

void TForm::showEvent(QShowEvent* event)
{
    TWinControl::showEvent(event);
    // A spontaneous show comes from the window system, such as a restore after minimizing, and
    // must not run OnShow again.
    if (event->spontaneous())
        return;
    AlignControls();
    if (OnShow)
        OnShow(this);
    // A window opens with its first field focused unless it chose another.
    if (!focusWidget())
        focusNextPrevChild(true);
    // Comes last so that a size set in OnShow counts.
    placeOnScreen();
}

void TForm::placeOnScreen()
{
    if (position_ != poScreenCenter && position_ != poMainFormCenter)
        return;
    QRect frame = geometry();
    // A 400x300 window in a 1920x1080 work area starting at 0,0 goes to 760,390.
    frame.moveCenter(Screen().WorkAreaRect().center());
    move(frame.topLeft());
}

void TForm::closeEvent(QCloseEvent* event)
{
    if (modalLoop_) {
        // The window manager's close box ends a modal showing like Esc.
        event->ignore();
        Close();
        return;
    }
    if (OnClose)
        OnClose(this);
    event->accept();
}

void TForm::changeEvent(QEvent* event)
{
    TWinControl::changeEvent(event);
    // Qt sends this event on losing activation too; isActiveWindow leaves only the gain.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && OnActivate)
        OnActivate(this);
}

void TForm::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), backgroundColor());
}

void TForm::colorChanged()
{
    update();
}
