#include "platform/lcl/application.h"

#include "platform/eventPump.h"
#include "platform/lcl/forms.h"
#include "platform/lcl/windowStacking.h"
#include "platform/systemLocale.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QScreen>
#include <QTranslator>
#include <QWindow>

int virtualKeyOf(const QKeyEvent& event)
{
    const int key = event.key();
    const bool keypad = (event.modifiers() & Qt::KeypadModifier) != 0;
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return key; // the letters share their codes
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return keypad ? 96 + (key - Qt::Key_0) : key;
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return VK_F1 + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return VK_TAB;
    case Qt::Key_Backspace:
        return VK_BACK;
    case Qt::Key_Space:
        return VK_SPACE;
    case Qt::Key_PageUp:
        return VK_PRIOR;
    case Qt::Key_PageDown:
        return VK_NEXT;
    case Qt::Key_End:
        return VK_END;
    case Qt::Key_Home:
        return VK_HOME;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_Insert:
        return VK_INSERT;
    case Qt::Key_Delete:
        return VK_DELETE;
    case Qt::Key_Shift:
        return 16;
    case Qt::Key_Control:
        return 17;
    case Qt::Key_Alt:
        return 18;
    case Qt::Key_Plus:
        return keypad ? VK_ADD : 187;
    case Qt::Key_Minus:
        return keypad ? VK_SUBTRACT : 189;
    case Qt::Key_Asterisk:
        return keypad ? 106 : 0;
    case Qt::Key_Slash:
        return keypad ? 111 : 191;
    case Qt::Key_Period:
        return keypad ? 110 : 190;
    case Qt::Key_Comma:
        return 188;
    default:
        return 0;
    }
}

TShiftState shiftStateOf(Qt::KeyboardModifiers modifiers)
{
    TShiftState shift = 0;
    if (modifiers & Qt::ShiftModifier)
        shift |= ssShift;
    if (modifiers & Qt::AltModifier)
        shift |= ssAlt;
    if (modifiers & Qt::ControlModifier)
        shift |= ssCtrl;
    return shift;
}

Qt::Key qtKeyOf(int virtualKey)
{
    if (virtualKey >= 'A' && virtualKey <= 'Z')
        return static_cast<Qt::Key>(virtualKey);
    if (virtualKey >= '0' && virtualKey <= '9')
        return static_cast<Qt::Key>(virtualKey);
    if (virtualKey >= VK_F1 && virtualKey <= VK_F1 + 23)
        return static_cast<Qt::Key>(Qt::Key_F1 + (virtualKey - VK_F1));
    switch (virtualKey) {
    case VK_RETURN:
        return Qt::Key_Return;
    case VK_ESCAPE:
        return Qt::Key_Escape;
    case VK_TAB:
        return Qt::Key_Tab;
    case VK_BACK:
        return Qt::Key_Backspace;
    case VK_SPACE:
        return Qt::Key_Space;
    case VK_DELETE:
        return Qt::Key_Delete;
    case VK_LEFT:
        return Qt::Key_Left;
    case VK_RIGHT:
        return Qt::Key_Right;
    case VK_UP:
        return Qt::Key_Up;
    case VK_DOWN:
        return Qt::Key_Down;
    case VK_HOME:
        return Qt::Key_Home;
    case VK_END:
        return Qt::Key_End;
    default:
        return Qt::Key_unknown;
    }
}

LclApplication::LclApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
    // Qt's own windows (the print and file dialogs, a field's context menu)
    // speak the user's language like the rest of the program. A system
    // without the translations keeps Qt's English.
    auto* translator = new QTranslator(this);
    if (translator->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(translator);
}

bool LclApplication::notify(QObject* receiver, QEvent* event)
{
    // Every window of the program, ours and Qt's own dialogs alike, comes
    // out over the one in front of it just before it is mapped.
    if ((event->type() == QEvent::Show || event->type() == QEvent::Hide) && !event->spontaneous()
        && receiver->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(receiver);
        if (widget->isWindow()) {
            if (event->type() == QEvent::Show)
                stackOverOpener(*widget);
            else
                forgetOpener(*widget);
        }
    }
    // Qt hands an ignored key on to the receiver's parents inside this one
    // call, and an application event filter would see every step: a window
    // could not tell its key from a later one that a nested window reused
    // the memory of. Here each key event is routed exactly once.
    if (event->type() == QEvent::KeyPress && receiver->isWidgetType()) {
        auto* key = static_cast<QKeyEvent*>(event);
        // The keypad's decimal key types the system's decimal separator, as
        // a Brazilian keypad does, whatever the keyboard layout says.
        const QString separator(QChar::fromLatin1(platform::decimalSeparator()));
        if ((key->modifiers() & Qt::KeypadModifier) && (key->key() == Qt::Key_Period || key->key() == Qt::Key_Comma)
            && key->text() != separator) {
            QKeyEvent localised(key->type(), key->key(), key->modifiers(), separator, key->isAutoRepeat());
            return notify(receiver, &localised);
        }
        auto* widget = static_cast<QWidget*>(receiver);
        if (auto* form = qobject_cast<TForm*>(widget->window());
            form && form->previewKey(*static_cast<QKeyEvent*>(event), widget))
            return true;
    }
    return QApplication::notify(receiver, event);
}

TApplication::TApplication()
    : QObject(qApp)
{
    platform::setEventPump([] { Application().ProcessMessages(); });
}

TApplication& Application()
{
    static TApplication* application = new TApplication();
    return *application;
}

void TApplication::ProcessMessages()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void TApplication::Terminate()
{
    if (terminated_)
        return;
    terminated_ = true;
    emit terminating();
    // Exits every running event loop, and makes the ones started from now on
    // return at once: modal windows then close unanswered.
    QCoreApplication::exit(0);
}

void TApplication::Minimize()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible())
            window->showMinimized();
    }
}

void TApplication::Run()
{
    if (!terminated_)
        QCoreApplication::exec();
}

TScreen::TScreen()
    : QObject(qApp)
{
    connect(qApp, &QApplication::focusChanged, this, [this] { focusMoved(); });
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this] { focusMoved(); });
}

TScreen& Screen()
{
    static TScreen* screen = new TScreen();
    return *screen;
}

TForm* TScreen::ActiveForm() const
{
    return qobject_cast<TForm*>(QApplication::activeWindow());
}

TControl* TScreen::ActiveControl() const
{
    QWidget* focused = QApplication::focusWidget();
    return focused ? controlOf(focused) : nullptr;
}

QRect TScreen::WorkAreaRect() const
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

void TScreen::focusMoved()
{
    QObject* form = ActiveForm();
    if (form != lastForm_.data()) {
        lastForm_ = form;
        if (OnActiveFormChange)
            OnActiveFormChange(this);
    }
    QObject* control = ActiveControl();
    if (control != lastControl_.data()) {
        lastControl_ = control;
        if (OnActiveControlChange)
            OnActiveControlChange(this);
    }
}
