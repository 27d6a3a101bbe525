// On a bare X server, with no window manager to hand the keyboard around (a
// kiosk till), the program's windows must take it themselves: a window
// opened over another takes the keys, and one shown without activation
// leaves them where they were.

#include "platform/lcl/forms.h"
#include "x11Desktop.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QWindow>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Far beyond what a window takes to come up, also in a sanitized build.
constexpr qint64 settleMilliseconds = 10000;
// How long a focus that must not move is watched.
constexpr qint64 watchMilliseconds = 1000;

// The X window of a window as it stands now: the widget's own id may still
// name the one it had before its window was made again.
X11Desktop::Window xWindow(const QWidget& window)
{
    return window.windowHandle() ? window.windowHandle()->winId() : 0;
}

bool waitUntil(const std::function<bool()>& condition, qint64 limit = settleMilliseconds)
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.elapsed() < limit) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (condition())
            return true;
    }
    return condition();
}

TEST(BareXServer, AWindowOpenedOverAnotherTakesTheKeysAndOneShownWithoutActivationDoesNot)
{
    X11Desktop desktop;
    ASSERT_TRUE(desktop.connected());
    ASSERT_FALSE(desktop.windowManagerRuns()) << "this test wants no window manager";

    // The terminal's main window: frameless and stay-on-top.
    TForm main;
    main.setBorderStyle(bsNone);
    main.setFormStyle(fsStayOnTop);
    main.resize(400, 300);
    main.Show();
    EXPECT_TRUE(waitUntil([&] { return desktop.inputFocus() == xWindow(main); }))
        << "the main window never took the keys: " << desktop.inputFocus();

    TForm over;
    over.resize(200, 120);
    over.Show();
    EXPECT_TRUE(waitUntil([&] { return desktop.inputFocus() == xWindow(over); }))
        << "the window opened over it never took the keys: " << desktop.inputFocus();

    // A window of Qt's own, which nothing else activates.
    QWidget plain;
    plain.resize(180, 100);
    plain.show();
    EXPECT_TRUE(waitUntil([&] { return desktop.inputFocus() == xWindow(plain); }))
        << "a plain window opened over them never took the keys: " << desktop.inputFocus();

    QWidget quiet;
    quiet.setAttribute(Qt::WA_ShowWithoutActivating);
    quiet.resize(150, 80);
    quiet.show();
    EXPECT_FALSE(waitUntil([&] { return desktop.inputFocus() != xWindow(plain); }, watchMilliseconds))
        << "a window shown without activation took the keys";
}

} // namespace
