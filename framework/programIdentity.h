#pragma once

#include <string>

// Who this program is, as it tells support and the programs it talks to.

// The program's name, as the package installs it.
std::string programName();
// Its version, the package's.
std::string programVersion();
