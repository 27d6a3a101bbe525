#pragma once

#include <string>
#include <string_view>

// The names of replacements in progress, the same on every system.
namespace platform {

// A replacement writes "<file>.<process id>.<serial>.tmp" beside its file:
// the serial keeps a file prepared and not yet committed apart from a later
// replacement of the same file.
std::string replacementName(const std::string& path, unsigned long processId);

// "<name>.<digits>.<digits>.tmp" of a process other than this one: what a
// replacement cut short left behind.
bool isLeftoverOfAnotherProcess(std::string_view name, unsigned long processId);

} // namespace platform
