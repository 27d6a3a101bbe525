#pragma once

class QWindow;

// Gives the keyboard to one of the program's windows at once, as the
// outcome of what the cashier just did (closing a window that stood over
// it), even when the window manager has just handed it to another program.
void activateNow(QWindow& window);
