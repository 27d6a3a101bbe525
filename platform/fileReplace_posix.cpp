/*
 * Writes new content to a temporary beside the target and renames it into place, so readers never
 * meet a half-written file. prepareFile does the writing and hands the temporary to a
 * PreparedFile, which either commits it or unlinks it. With Synced, the content is flushed before
 * the rename and the folder synced after it.
 */
#include "platform/fileReplace.h"

#include "platform/createdFiles_posix.h"
#include "platform/fileReplaceNames.h"
#include "platform/fileWrites_posix.h"
#include "platform/systemErrorText.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform {
namespace {

[[noreturn]] void fail(const std::string& path, int error)
{
    throw std::runtime_error("Não foi possível gravar o arquivo \"" + path + "\": " + systemErrorText(error));
}

} // namespace

void PreparedFile::discard() noexcept
{
    // An empty name means committed, moved away or already discarded, so repeated calls do
    // nothing.
    if (!temporary_.empty())
        ::unlink(temporary_.c_str());
    temporary_.clear();
}

void PreparedFile::commit()
{
    if (temporary_.empty())
        throw std::logic_error("prepared file committed twice: " + path_);
    if (::rename(temporary_.c_str(), path_.c_str()) != 0) {
        // Saved first, because the unlink in discard may overwrite errno.
        const int error = errno;
        discard();
        fail(path_, error);
    }
    // The name is gone after the rename: cleared, it keeps the destructor from unlinking and makes
    // a second commit throw.
    temporary_.clear();
    if (durability_ == Durability::Synced)
        syncFolder(folderOf(path_));
}

PreparedFile prepareFile(const std::string& path, std::string_view bytes, Durability durability)
{
    struct stat current { };
    // Any failed stat counts as a missing file; when the folder is missing too, creating the
    // temporary fails below and reports it.
    const bool exists = ::stat(path.c_str(), &current) == 0;
    if (exists && S_ISDIR(current.st_mode))
        fail(path, EISDIR);
    // A rename would happily replace a read-only file; an in-place write would
    // not, and the file's owner made it read-only on purpose.
    if (exists && ::access(path.c_str(), W_OK) != 0)
        fail(path, errno);

    // The new content is a new file: it gets its mode before it holds a byte.
    std::string temporary = replacementName(path, static_cast<unsigned long>(::getpid()));
    const mode_t mode = exists ? replacementMode(current.st_mode) : createdFileMode;
    int descriptor = createFile(temporary, O_WRONLY, mode);
    if (descriptor < 0 && errno == EEXIST) {
        // Left by a killed process that had this process's id: serials of
        // this process never repeat.
        ::unlink(temporary.c_str());
        descriptor = createFile(temporary, O_WRONLY, mode);
    }
    if (descriptor < 0)
        fail(path, errno);

    int error = writeAll(descriptor, bytes);
    // Must come before the rename, or a power cut could leave the file's name on content that
    // never reached the disk.
    if (error == 0 && durability == Durability::Synced && ::fsync(descriptor) != 0)
        error = errno;
    // Closing can report a late write error, but an earlier error is the one kept.
    if (::close(descriptor) != 0 && error == 0)
        error = errno;
    // No PreparedFile owns the temporary yet, so it is removed here.
    if (error != 0) {
        ::unlink(temporary.c_str());
        fail(path, error);
    }
    return PreparedFile(path, std::move(temporary), durability);
}

void replaceFile(const std::string& path, std::string_view bytes, Durability durability)
{
    prepareFile(path, bytes, durability).commit();
}

void removeFile(const std::string& path, Durability durability)
{
    if (::unlink(path.c_str()) != 0) {
        if (errno == ENOENT)
            return;
        throw std::runtime_error("Não foi possível apagar o arquivo \"" + path + "\": " + systemErrorText(errno));
    }
    // A removal is a change to the folder, so the folder is what gets synced.
    if (durability == Durability::Synced)
        syncFolder(folderOf(path));
}

void removeLeftoverReplacements(const std::string& folder)
{
    DIR* directory = ::opendir(folder.c_str());
    if (!directory)
        return;
    const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    while (const dirent* entry = ::readdir(directory)) {
        // This process's own names are passed over: a PreparedFile may still be waiting to commit
        // one.
        if (isLeftoverOfAnotherProcess(entry->d_name, static_cast<unsigned long>(::getpid())))
            ::unlink((prefix + entry->d_name).c_str());
    }
    ::closedir(directory);
}

} // namespace platform
