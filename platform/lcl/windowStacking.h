#pragma once

class QWidget;

// Where a window of the program stands when it opens. A window opened while
// another window of the program is up (a question over the main window, the
// print dialog over the preview) must come out above that window, the
// opener, and take the keyboard, even when the opener is a stay-on-top
// window: X window managers keep a window over another only when it is
// transient for it, and keep it in the stay-on-top layer only when it has the
// state itself. The application calls these for every top-level window, so
// that no window has to ask for it.

// A top-level window is about to appear: it becomes transient for the
// program's window that is in front, takes its stay-on-top state, and asks
// for the keyboard.
void stackOverOpener(QWidget& window);

// A top-level window has been hidden: it no longer opens anything.
void forgetOpener(QWidget& window);

// The program's window that was shown last and is still up, other than the
// given one; nothing when there is none.
QWidget* frontWindow(const QWidget* except = nullptr);
