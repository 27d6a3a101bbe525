#include "framework/libDialogs.h"

// Defined in the core library, beside the error log that reads it, so that
// the core does not depend on the window layer where the dialogs live.
bool DialogOpen = false;
