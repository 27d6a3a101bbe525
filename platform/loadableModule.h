#pragma once

#include <string>
#include <string_view>

namespace platform {

// What most runs never need (the sound system, the spooler's client, the
// barcode encoder) lives in modules of the program's own, opened on first
// use, so that a run that does not play, print or draw a barcode never loads
// those libraries and starts as fast as a bare window.
//
// Address of the named entry point of the module (its name without prefix
// or extension), looked for in the program's run path: beside the program
// once installed, in the build tree's module folder for the programs built
// there. The module stays loaded
// until the program ends. Throws std::runtime_error naming the module and the
// system's reason.
void* moduleEntry(const std::string& moduleName, const char* entryName);

// The ending the system gives a module's file: ".so", ".dll". A module named
// by a full path (a library of another maker's, where the deployment put
// it) is opened there, its name being that path without the ending.
std::string_view moduleFileSuffix();

// The table of calls a module offers through an entry point that takes no
// arguments and returns a pointer to it; the module is opened on the first
// call and the table kept. A module that cannot be opened is thrown to the
// caller and tried again at the next call. One table type per module.
template <typename Calls> const Calls& moduleCalls(const std::string& moduleName, const char* entryName)
{
    static const Calls* opened = nullptr;
    if (!opened) {
        using Entry = const void* (*)();
        const auto entry = reinterpret_cast<Entry>(moduleEntry(moduleName, entryName));
        opened = static_cast<const Calls*>(entry());
    }
    return *opened;
}

} // namespace platform
