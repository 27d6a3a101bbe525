#include "app/qtLog.h"

#include "framework/liblog.h"

void writeQtMessageToLog(const QtMessage& message)
{
    log_error("qt", message.category, message.kind + ": " + message.text, logWrite);
}
