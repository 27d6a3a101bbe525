/*
 * Runs the one installed callback, or does nothing while none is set.
 */
#include "platform/eventPump.h"

namespace platform {
namespace {
EventPump installedPump = nullptr;
}

void processPendingMessages()
{
    if (installedPump)
        installedPump();
}

void setEventPump(EventPump pump)
{
    installedPump = pump;
}

} // namespace platform
