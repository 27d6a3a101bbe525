#pragma once

#include <QImage>
#include <QRect>

#include <string>
#include <vector>

// The X desktop as a cashier meets it, read and driven from outside the
// program the way a person would: who holds the keyboard, how the window
// manager stacks the windows, where they stand on the screen; keys and
// clicks as real X input events (XTest), so that they go wherever the window
// system sends them, not to a window the test chose.
class X11Desktop {
public:
    using Window = unsigned long;

    // The display of DISPLAY; the test fails at once without one.
    X11Desktop();
    ~X11Desktop();
    X11Desktop(const X11Desktop&) = delete;
    X11Desktop& operator=(const X11Desktop&) = delete;

    bool connected() const { return display_ != nullptr; }

    // A window manager has announced itself on the screen (EWMH).
    bool windowManagerRuns() const;
    std::string windowManagerName() const;

    // The managed windows on the screen from bottom to top, as the window
    // manager has stacked them.
    std::vector<Window> stacking() const;
    // The managed window that holds the keyboard; 0 when none does.
    Window keyboardWindow() const;
    // The window the X server sends keys to, managed or not (on a bare
    // server a program's own window); 0 when none.
    Window inputFocus() const;

    std::string title(Window window) const;
    // The process that owns the window, as the window says (0 unknown).
    long processId(Window window) const;
    // The window's EWMH states, such as "_NET_WM_STATE_ABOVE".
    std::vector<std::string> states(Window window) const;
    bool hasState(Window window, const std::string& state) const;
    // The window with its frame, in screen coordinates.
    QRect frame(Window window) const;
    // The window's own area, in screen coordinates.
    QRect area(Window window) const;
    QRect screen() const;

    // A key by its X name ("Return", "Escape", "F2", "1"), pressed and
    // released.
    void pressKey(const std::string& keyName) const;
    // ASCII letters and digits, one key each.
    void typeText(const std::string& text) const;
    // A click of the left button at a point of the screen.
    void click(QPoint point) const;

    QImage picture() const;

    // One line per managed window, bottom to top, with the keyboard's
    // holder marked: for failure messages.
    std::string describe() const;

private:
    unsigned long atom(const char* name) const;
    // The windows the window manager manages, in the order they came.
    std::vector<Window> managed() const;
    // The children of the root window, from bottom to top.
    std::vector<Window> topLevels() const;
    Window parentOf(Window window) const;
    std::vector<unsigned long> cardinals(Window window, const char* property, unsigned long type) const;
    void settle() const;

    struct _XDisplay* display_ = nullptr;
};
