#pragma once

#include <string>
#include <vector>

namespace standin {

// The program's arguments in UTF-8, its name first: on Windows taken from
// the wide command line, since argv holds them in the ANSI code page.
std::vector<std::string> programArguments(int argc, char** argv);

} // namespace standin
