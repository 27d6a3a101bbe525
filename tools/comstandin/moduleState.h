#pragma once

#include <windows.h>

// What the server as a whole keeps: its own module, and the count of live
// objects and factory locks by which COM decides whether it may unload it.

namespace comstandin {

void setModule(HMODULE module);
HMODULE module();

void objectCreated();
void objectDestroyed();
void lockServer(bool lock);
bool serverInUse();

} // namespace comstandin
