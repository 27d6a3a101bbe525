#pragma once

#include <filesystem>
#include <optional>
#include <string>

// File access shared by the framework units. Paths are UTF-8 texts, as every
// text of the program; these helpers throw with a readable message and leave
// the reporting to the framework routine that called them.

std::filesystem::path fsPath(const std::string& utf8Path);
// The path as the program's UTF-8 text.
std::string pathText(const std::filesystem::path& path);

// The file's bytes, or nothing when no file exists at the path. A file that
// exists but cannot be read throws.
std::optional<std::string> readFileBytes(const std::string& path);
