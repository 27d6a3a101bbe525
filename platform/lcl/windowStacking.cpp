#include "platform/lcl/windowStacking.h"

#include "platform/lcl/windowActivation.h"

#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <vector>

namespace {

// The program's windows that are up, in the order they appeared; the last
// one is in front, since every window comes out above the one before.
std::vector<QPointer<QWidget>>& shownWindows()
{
    static std::vector<QPointer<QWidget>> windows;
    return windows;
}

// Windows the window manager stacks: not the drop-down lists, tool tips and
// the like, which stand above everything on their own.
bool isManagedWindow(const QWidget& window)
{
    if (!window.isWindow() || window.testAttribute(Qt::WA_DontShowOnScreen))
        return false;
    if (window.windowFlags() & Qt::X11BypassWindowManagerHint)
        return false;
    switch (window.windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Tool:
        return true;
    default:
        return false;
    }
}

void dropWindow(const QWidget* window)
{
    auto& windows = shownWindows();
    windows.erase(std::remove_if(windows.begin(), windows.end(),
                      [window](const QPointer<QWidget>& shown) { return shown.isNull() || shown.data() == window; }),
        windows.end());
}

bool takesKeyboard(const QWidget& window)
{
    return !window.testAttribute(Qt::WA_ShowWithoutActivating)
        && !(window.windowFlags() & Qt::WindowDoesNotAcceptFocus);
}

} // namespace

QWidget* frontWindow(const QWidget* except)
{
    const auto& windows = shownWindows();
    for (auto shown = windows.rbegin(); shown != windows.rend(); ++shown) {
        if (!shown->isNull() && shown->data() != except && (*shown)->isVisible())
            return shown->data();
    }
    return nullptr;
}

void stackOverOpener(QWidget& window)
{
    if (!isManagedWindow(window))
        return;
    dropWindow(&window);
    QWidget* opener = frontWindow(&window);
    shownWindows().emplace_back(&window);
    QWindow* handle = window.windowHandle();
    if (!handle)
        return;

    if (opener && opener->windowHandle()) {
        QWindow* openerHandle = opener->windowHandle();
        Qt::WindowFlags flags = window.windowFlags();
        // Window managers read the transient relation only off dialogs and
        // the like; a plain window becomes a dialog of its opener, with the
        // frame and buttons it had.
        if (window.windowType() == Qt::Window)
            flags = (flags & ~Qt::WindowType_Mask) | Qt::Dialog;
        if (openerHandle->flags() & Qt::WindowStaysOnTopHint)
            flags |= Qt::WindowStaysOnTopHint;
        if (flags != window.windowFlags()) {
            // The window exists already: its flags change in place, without
            // the hide and re-creation that setWindowFlags would cause.
            window.overrideWindowFlags(flags);
            handle->setFlags(flags);
        }
        handle->setTransientParent(openerHandle);
    }
    if (takesKeyboard(window))
        handle->requestActivate();
}

void forgetOpener(QWidget& window)
{
    // Whether the keyboard is on this window, or may be on it: the news of
    // a window taking it comes from the server after the fact, so a window
    // opened and closed at once may hold it while the program still sees
    // it on the opener, or on no window of its own yet.
    const QWindow* focused = QGuiApplication::focusWindow();
    dropWindow(&window);
    // The keyboard goes back to the window this one was opened over. Window
    // managers differ in whom they hand it when a window goes: xfwm4 passes
    // it to the topmost window that the taskbar shows, the PDV's, and never
    // to the terminal's windows, which the taskbar leaves out.
    QWidget* opener = frontWindow(&window);
    if (!opener || !opener->windowHandle() || !takesKeyboard(*opener))
        return;
    const bool mayHoldKeyboard = window.windowHandle()
        && (focused == window.windowHandle()
            || (takesKeyboard(window) && (!focused || focused == opener->windowHandle())));
    if (mayHoldKeyboard)
        activateNow(*opener->windowHandle());
}
