#pragma once

#include "terminal/tefArguments.h"

#include <string>
#include <vector>

// The commands of the command line and the run of one of them.

// True when the first argument names a command; anything else does nothing
// at all, and touches no file.
bool tef_isknowncommand(const TefArguments& arguments);
// True when the command runs an operation whose outcome the PDV reads, and
// so starts by making it a failure.
bool tef_hasoutcome(const TefArguments& arguments);

// A command as the help lists it, in the order of the command table.
struct TefCommandHelp {
    std::string name;
    std::string arguments;
    std::string description;
};
std::vector<TefCommandHelp> tef_commandhelp();

// Runs the command of the arguments: an operation command first makes its
// outcome a failure (so that nothing an earlier run left can be read as
// this one's), authenticates, settles what an earlier run left interrupted,
// and then does its work. Returns whether the program ends with the
// command: every command but "CONFIGURA", whose window stays open.
bool tef_runcommand(const TefArguments& arguments);

// Runs the command of the command line, once per run, then (for every
// command but "CONFIGURA") asks the application to end.
void tef_dispatch();

// Drops the terminal's payment client.
void tef_releaseclient();
