#pragma once

#include "terminal/tefArguments.h"

#include <optional>
#include <string>

// What the command line asks besides a command for the PDV: the help and
// the version, which an integrator reads where they typed the command, and
// a command line naming no command, which must not pass for a run whose
// files the PDV may read. All of them are answered without a window and
// touch no file.

// The program's version, the package's.
std::string tef_version();

// Writes "teftarvik: " and the text as a line on the standard error, where
// whoever started the program (the PDV's integrator) reads why a run did
// nothing; the text's line breaks may be CR LF, as for the message window.
void tef_tellintegrator(const std::string& text);

// Answers a command line that runs no command: the help ("--help", "-h")
// or the version ("--version") on the standard output with status 0, or,
// for an unknown or missing command, the reason on the standard error with
// tefExitUnknownCommand. Nothing for a known command, which is to run.
std::optional<int> tef_answercommandline(const TefArguments& arguments);

// Whether the first word could be an option of the window system's own
// (such as "-platform NAME"), which it takes out of the command line when
// it starts: such a command line is judged once it has.
bool tef_mayholdsystemoptions(const TefArguments& arguments);
