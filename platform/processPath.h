#pragma once

#include <string>

namespace platform {

// Full UTF-8 path of the running program's file; empty when the system
// cannot tell.
std::string programFilePath();

} // namespace platform
