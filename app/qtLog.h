#pragma once

#include "platform/lcl/qtMessages.h"

// Qt's messages go to an error log of their own, Logs/log_qt.txt, under
// their logging category: "função "qt.qpa.xcb" - aviso: ...".
void writeQtMessageToLog(const QtMessage& message);
