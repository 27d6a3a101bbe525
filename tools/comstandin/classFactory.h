#pragma once

#include <string_view>

#include <windows.h>

#include <oaidl.h>
#include <unknwn.h>

// The component's six classes, and the factory COM asks for each.

namespace comstandin {

// The provider's prefix of the class names, which the terminal's settings
// default to.
inline constexpr std::wstring_view progIdPrefix = L"Tarvik_Gp_Api_Com_1_0.";

struct ComClass {
    CLSID id;
    const wchar_t* name;
    IDispatch* (*create)();
};

extern const ComClass comClasses[6];

// A new factory for the class, holding one reference for its caller.
IClassFactory* createClassFactory(const ComClass& comClass);

} // namespace comstandin
