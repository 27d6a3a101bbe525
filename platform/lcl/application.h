#pragma once

#include "platform/lcl/controls.h"

#include <QApplication>
#include <QKeyEvent>
#include <QObject>
#include <QPointer>
#include <QRect>

class TForm;

// Virtual key code of a key event as the program's key handlers compare it,
// 0 for a key that has none.
int virtualKeyOf(const QKeyEvent& event);
TShiftState shiftStateOf(Qt::KeyboardModifiers modifiers);
// The key a virtual key code stands for, for sending keys as a person types
// them; Qt::Key_unknown when there is none.
Qt::Key qtKeyOf(int virtualKey);

// The program's Qt application. Every key event passes here once, whatever
// widget it is sent to, before it reaches that widget: the window that holds
// the widget previews it then (see TForm::KeyPreview). Create it in place of
// a plain QApplication wherever windows of the control layer take keys.
class LclApplication : public QApplication {
    Q_OBJECT

public:
    LclApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

// The application object: the event loop and termination.
class TApplication : public QObject {
    Q_OBJECT

public:
    // Lets pending window events run, as a long task on the interface
    // thread must do to keep windows painted and buttons answering.
    void ProcessMessages();
    // Asks the program to end: the event loop returns as soon as control
    // gets back to it, and modal windows close unanswered.
    void Terminate();
    bool Terminated() const { return terminated_; }
    // Minimises every window of the program.
    void Minimize();
    // Runs the event loop until Terminate.
    void Run();

signals:
    void terminating();

private:
    friend TApplication& Application();
    TApplication();

    bool terminated_ = false;
};

TApplication& Application();

// The screen object: the active window and control, their change
// notifications, and the work area.
class TScreen : public QObject {
    Q_OBJECT

public:
    TForm* ActiveForm() const;
    TControl* ActiveControl() const;
    // The desktop without the task bar.
    QRect WorkAreaRect() const;
    int WorkAreaWidth() const { return WorkAreaRect().width(); }
    int WorkAreaHeight() const { return WorkAreaRect().height(); }

    TNotifyEvent OnActiveFormChange;
    TNotifyEvent OnActiveControlChange;

private:
    friend TScreen& Screen();
    TScreen();
    void focusMoved();

    // Kept as plain objects: the change notifications also come while a
    // window is being destroyed, when it is no longer a form.
    QPointer<QObject> lastForm_;
    QPointer<QObject> lastControl_;
};

TScreen& Screen();
