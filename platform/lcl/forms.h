#pragma once

#include "platform/lcl/controls.h"

#include <QEventLoop>
#include <QPointer>

// A window. Shown modally it returns its modal result; its key preview sees
// every key before the control that has the focus.
class TForm : public TWinControl {
    Q_OBJECT
    Q_PROPERTY(bool KeyPreview READ KeyPreview WRITE setKeyPreview)
    Q_PROPERTY(int ModalResult READ ModalResult WRITE setModalResult)
    Q_PROPERTY(int BorderStyle READ borderStyleValue WRITE setBorderStyleValue)
    Q_PROPERTY(int Position READ positionValue WRITE setPositionValue)
    Q_PROPERTY(int WindowState READ windowStateValue WRITE setWindowStateValue)
    Q_PROPERTY(int FormStyle READ formStyleValue WRITE setFormStyleValue)
    Q_PROPERTY(bool ShowInTaskBar READ ShowInTaskBar WRITE setShowInTaskBar)

public:
    // A window of its own, or, with a parent, a form embedded in another
    // window and filling the place its alignment gives it.
    explicit TForm(TWinControl* parent = nullptr);
    ~TForm() override;

    void setCaption(const std::string& caption) override;

    bool KeyPreview() const { return keyPreview_; }
    void setKeyPreview(bool preview) { keyPreview_ = preview; }
    int ModalResult() const { return modalResult_; }
    // A non-zero result ends a modal showing.
    void setModalResult(int result);
    TFormBorderStyle BorderStyle() const { return borderStyle_; }
    void setBorderStyle(TFormBorderStyle style);
    TPosition Position() const { return position_; }
    void setPosition(TPosition position) { position_ = position; }
    TWindowState WindowState() const;
    void setWindowState(TWindowState state);
    TFormStyle FormStyle() const { return formStyle_; }
    void setFormStyle(TFormStyle style);
    bool ShowInTaskBar() const { return showInTaskBar_; }
    void setShowInTaskBar(bool show);

    // Shows the window and waits until it has a modal result, which it
    // returns. Once the application is terminating, a modal window closes
    // at once with mrCancel.
    int ShowModal();
    bool Modal() const { return modalLoop_ != nullptr; }
    void Show();
    // Shows the window without waiting, as the one window that takes the
    // operator's input until it closes: a task's progress in front of the
    // window that started it.
    void ShowHoldingInput();
    // Closes the window; a modal one ends with mrCancel.
    void Close();
    // Steps the window back behind the other programs' windows (back), out
    // of their way while they talk to the person at the machine, or brings
    // it to the front again with its own stay-on-top style and the keyboard.
    void StandBack(bool back);

    // The control of this window that has the focus.
    TControl* ActiveControl() const;
    // Moves the focus to the next (or previous) control that takes Tab stops.
    void SelectNext(bool forward = true);

    std::function<void(TObject* sender, int& key, TShiftState shift)> OnKeyDown;
    // The typed character as UTF-8 text; emptied, it is discarded.
    std::function<void(TObject* sender, std::string& key)> OnKeyPress;
    TNotifyEvent OnShow;
    TNotifyEvent OnActivate;
    TNotifyEvent OnClose;

    // Called by the application for every key aimed at this window; true
    // when the key was consumed.
    bool previewKey(const QKeyEvent& event, QWidget* receiver);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void colorChanged() override;

private:
    void applyWindowFlags();
    void placeOnScreen();
    void showInState(TWindowState state);
    int borderStyleValue() const { return borderStyle_; }
    void setBorderStyleValue(int style) { setBorderStyle(static_cast<TFormBorderStyle>(style)); }
    int positionValue() const { return position_; }
    void setPositionValue(int position) { setPosition(static_cast<TPosition>(position)); }
    int windowStateValue() const { return WindowState(); }
    void setWindowStateValue(int state) { setWindowState(static_cast<TWindowState>(state)); }
    int formStyleValue() const { return formStyle_; }
    void setFormStyleValue(int style) { setFormStyle(static_cast<TFormStyle>(style)); }

    bool keyPreview_ = false;
    int modalResult_ = mrNone;
    TFormBorderStyle borderStyle_ = bsSizeable;
    TPosition position_ = poDesigned;
    TWindowState requestedState_ = wsNormal;
    TFormStyle formStyle_ = fsNormal;
    bool showInTaskBar_ = true;
    bool resendingKey_ = false;
    bool standingBack_ = false;
    QEventLoop* modalLoop_ = nullptr;
};
