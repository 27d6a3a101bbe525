#pragma once

// True while a message box is open. The error log reads it so that a
// failure inside a message box is written but opens no further box. It
// lives in the core library, beside the error log, so that the core does
// not depend on the window layer where the dialogs live.
extern bool DialogOpen;
