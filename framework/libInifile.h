#pragma once

#include <string>

// Settings and result files in the INI layout, all in the Configura folder.
// Every call opens the file, reads or writes one key and closes it again, so
// nothing is cached and a write is on disk when the call returns. A write
// replaces the file as a whole: a failed write leaves the old file intact.

std::string ini_path(const std::string& fileName);

int ini_loadinteger(const std::string& fileName, const std::string& section, const std::string& key, int defaultValue);
void ini_saveinteger(const std::string& fileName, const std::string& section, const std::string& key, int value);
std::string ini_loadstring(
    const std::string& fileName, const std::string& section, const std::string& key, const std::string& defaultValue);
void ini_savestring(
    const std::string& fileName, const std::string& section, const std::string& key, const std::string& value);
bool ini_loadbool(const std::string& fileName, const std::string& section, const std::string& key, bool defaultValue);
void ini_savebool(const std::string& fileName, const std::string& section, const std::string& key, bool value);
