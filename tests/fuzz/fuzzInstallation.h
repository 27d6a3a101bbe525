#pragma once

#include "framework/libFiles.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

// Points the framework at a throw-away installation whose Logs folder cannot
// be created (a file stands in its place): failures that a fuzz input
// provokes then cost a failed open instead of a rewrite of a full log file,
// and the log writer's own failure path is exercised on every one of them.
inline void useFuzzInstallation()
{
    static const bool ready = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "teftarvik-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            std::abort();
        std::ofstream(pattern + "/Logs") << "not a folder";
        file_setprogramfile(pattern + "/bin/fuzz");
        file_initfolders();
        return true;
    }();
    (void)ready;
}
