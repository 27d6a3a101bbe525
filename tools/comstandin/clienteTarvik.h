#pragma once

#include <windows.h>

#include <oaidl.h>

// The component's client object: every method is the simulator's own, with
// the scenario of the deployment of the program it is loaded into, as the
// terminal's simulator client would have it. What each call brought and
// got is journaled in Logs/teftarvik_com_simulado.log.

namespace comstandin {

// A new object holding one reference for its caller.
IDispatch* createClienteTarvik();

} // namespace comstandin
