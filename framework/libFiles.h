#pragma once

#include <filesystem>
#include <string>

// Where the program keeps its files: eight application folders under one base
// folder, one level above the program's own folder, each created the first
// time it is asked for. Paths are UTF-8 texts ending with a separator.

inline constexpr char pathSeparator = static_cast<char>(std::filesystem::path::preferred_separator);

void file_initfolders();
std::string file_folder(const std::string& folder);
std::string file_imagesfolder();
std::string file_logsfolder();
std::string file_configfolder();
std::string file_soundsfolder();

std::string file_dirup(const std::string& folder, int levels);
std::string file_dirupexe(int levels);

// Writes a text for the PDV: CR LF line ends, in the system's ANSI code page
// (Windows-1252 where the system has none), replacing the file as a whole.
void file_write(const std::string& fileName, const std::string& text);

// The program file the folders are computed from. Tests point it into a
// temporary installation; an empty path restores the running program's own.
void file_setprogramfile(const std::string& path);
