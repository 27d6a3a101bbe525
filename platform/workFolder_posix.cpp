#include "platform/workFolder.h"

#include "platform/systemErrorText.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <dirent.h>
#include <filesystem>
#include <stdexcept>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {

// mkdtemp's six characters after the prefix: only names of this exact shape
// are taken for work folders, never a folder of the user's that merely
// starts alike.
constexpr size_t uniqueLength = 6;

bool isWorkFolderName(std::string_view name, std::string_view prefix)
{
    if (!name.starts_with(prefix) || name.size() != prefix.size() + uniqueLength)
        return false;
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
        [](char character) { return std::isalnum(static_cast<unsigned char>(character)) != 0; });
}

// The folders of this user, not links, that no process holds.
void removeAbandoned(const std::string& parent, const std::string& prefix)
{
    std::vector<std::string> candidates;
    if (DIR* directory = ::opendir(parent.c_str())) {
        while (const dirent* entry = ::readdir(directory)) {
            if (isWorkFolderName(entry->d_name, prefix))
                candidates.push_back(parent + "/" + entry->d_name);
        }
        ::closedir(directory);
    }
    for (const std::string& candidate : candidates) {
        struct stat status { };
        if (::lstat(candidate.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::geteuid())
            continue;
        try {
            // Held while it goes, so that no one else takes it meanwhile.
            const std::optional<FileLock> abandoned = FileLock::tryLockFolder(candidate);
            if (!abandoned)
                continue;
            std::error_code ignored;
            std::filesystem::remove_all(candidate, ignored);
        } catch (const std::runtime_error&) {
            // Gone already, or not ours to open: left alone.
        }
    }
}

} // namespace

WorkFolder::WorkFolder(const std::string& parent, const std::string& prefix)
{
    const std::string folder = parent.empty() ? std::string(".") : parent;
    removeAbandoned(folder, prefix);
    for (int attempt = 0; attempt < 10; ++attempt) {
        std::string made = folder + "/" + prefix + std::string(uniqueLength, 'X');
        if (!::mkdtemp(made.data()))
            throw std::runtime_error(
                "Não foi possível criar uma pasta de trabalho em \"" + folder + "\": " + systemErrorText(errno));
        std::optional<FileLock> lock;
        try {
            lock = FileLock::tryLockFolder(made);
        } catch (const std::runtime_error&) {
            // Removed by another process's clean-up before it was locked.
            continue;
        }
        // Another process's clean-up may have taken it between its making
        // and its lock: locked, it must still be there.
        struct stat status { };
        if (lock && ::lstat(made.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
            path_ = std::move(made);
            lock_ = std::move(lock);
            return;
        }
    }
    throw std::runtime_error("Não foi possível criar uma pasta de trabalho em \"" + folder + "\"");
}

WorkFolder::~WorkFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

} // namespace platform
