#pragma once

// The steps of writing a file durably, for the POSIX implementation files
// that write files.

#include <string>
#include <string_view>

namespace platform {

// Writes all the bytes, going on after a signal or a short write. Returns 0
// or the errno of the failed write.
int writeAll(int descriptor, std::string_view bytes);

// The folder the path names its file in: "." for a bare name.
std::string folderOf(const std::string& path);

// Makes a rename or a removal in the folder durable. A folder that cannot
// be opened or synced for this (some network file systems) keeps the file
// content synced anyway.
void syncFolder(const std::string& folder);

} // namespace platform
