#pragma once

#include <string>
#include <string_view>

namespace platform {

// Appends the line and its line break to the file at the UTF-8 path, creating
// the file when missing. Both go in one write to a file opened for appending,
// so no kill falls between a line and its break, and processes appending at
// once wait for each other: their lines never cut into each other. When the
// file does not end with a line break (a line torn by a kill in the middle of
// its write, or left by something else), one goes first in the same write, so
// the torn line never swallows the new one. Throws std::runtime_error with a
// readable message.
void appendLine(const std::string& path, std::string_view line);

} // namespace platform
