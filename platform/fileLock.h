#pragma once

#include "platform/systemHandle.h"

#include <optional>
#include <string>

namespace platform {

// An exclusive lock that the operating system holds for the process, on a
// file or a folder, and drops by itself when the process ends however it
// ends: a kill never leaves a base locked. The lock is held for the life of
// the object.
class FileLock {
public:
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock();

    // Locks the existing folder (on systems that cannot lock a folder, a
    // file inside it); nothing when another process holds it. Throws
    // std::runtime_error when the folder cannot be opened.
    static std::optional<FileLock> tryLockFolder(const std::string& folder);
    // Locks the file, creating it when missing, and waits while another
    // process holds it. Throws std::runtime_error when it cannot.
    static FileLock lockFile(const std::string& path);

private:
    explicit FileLock(SystemHandle handle);

    SystemHandle handle_;
};

} // namespace platform
