#pragma once

// The modes behind createdFiles.h, for the POSIX implementation files that
// create files.

#include <string>
#include <sys/types.h>

namespace platform {

// Read and written by the owner and the group: every member of a shop's group
// runs the terminal, so group read alone would not do.
inline constexpr mode_t createdFileMode = 0660;
// Folders likewise; a folder made in one that passes its group on does too.
inline constexpr mode_t createdFolderMode = 0770;

// The mode of a new content that replaces a file of the given mode: what a
// created file gets, less what the file denied (a file someone made stricter
// stays so; one open to others is closed to them).
mode_t replacementMode(mode_t current);

// Creates the file, which must not exist, with the mode whatever the umask.
// Returns the descriptor, or -1 with errno set.
int createFile(const std::string& path, int flags, mode_t mode);

// Opens the file, creating it with createdFileMode when missing. The flags
// must not hold O_CREAT. Returns the descriptor, or -1 with errno set.
int openOrCreateFile(const std::string& path, int flags);

} // namespace platform
