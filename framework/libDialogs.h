#pragma once

// True while a standard message box is open. The error log reads it so that a
// failure inside a message box is written but opens no further box.
extern bool DialogOpen;
