#pragma once

namespace platform {

// Long framework loops let the user interface breathe between steps. The
// window layer installs the pump when it starts; without one (tools, tests of
// the core) the call does nothing.
using EventPump = void (*)();

void processPendingMessages();
void setEventPump(EventPump pump);

} // namespace platform
