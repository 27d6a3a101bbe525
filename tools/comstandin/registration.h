#pragma once

#include <windows.h>

// Registration for the current user alone (HKCU\Software\Classes), which
// needs no administrator: each class's ProgID names its CLSID, and the
// CLSID names this DLL as its apartment-threaded in-process server. Where
// the system does not show the user's classes to COM (Wine), the same
// entries are written for the machine as well.

namespace comstandin {

HRESULT registerClasses();
HRESULT unregisterClasses();

} // namespace comstandin
