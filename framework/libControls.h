#pragma once

#include "platform/lcl/forms.h"

#include <string>

// Keyboard conveniences shared by every window.

// Enter moves the focus to the next field (but in a memo, where it starts a
// new line); the key is then consumed (emptied).
void ctr_entertab(TForm* window, std::string& key);

// The global key handler every built window calls first on key-down: Delete
// clears the choice of a drop-down list. A key code of 0 afterwards means the
// key was consumed.
void ctr_keydown(TControl* control, int& key, TShiftState shift);
