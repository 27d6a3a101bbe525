#pragma once

#include "platform/fileLock.h"

#include <optional>
#include <string>

namespace platform {

// A private folder for files on their way somewhere else (a report waiting
// to go by e-mail, a spreadsheet being written before it replaces the
// chosen file): made in a parent folder under a name that starts with the
// prefix, open to this user alone, and removed with everything in it when
// the object goes. The folder is locked while the object lives, and the
// system drops the lock however the process ends, so a folder of the prefix
// that nobody holds was left by a process that was killed or crashed:
// making a work folder first removes those leftovers of the parent.
class WorkFolder {
public:
    // Throws std::runtime_error with a readable message.
    WorkFolder(const std::string& parent, const std::string& prefix);
    ~WorkFolder();
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string filePath(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
    std::optional<FileLock> lock_;
};

} // namespace platform
