#include "platform/createdFiles.h"

#include "platform/createdFiles_posix.h"
#include "platform/systemErrorText.h"

#include <cerrno>
#include <fcntl.h>
#include <grp.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {

// Gives a file or folder this process has just made the mode that the umask
// may have narrowed. Returns 0 or the errno of the failed change.
int giveMode(int descriptor, const struct stat& status, mode_t mode)
{
    if ((status.st_mode & 07777) == mode)
        return 0;
    return ::fchmod(descriptor, mode) == 0 ? 0 : errno;
}

// Returns 0, or the errno of the failed creation (EEXIST when something is
// there already).
int createFolder(const std::string& path)
{
    if (::mkdir(path.c_str(), createdFolderMode) != 0)
        return errno;
    // Opened without following links, so that the mode goes to the folder
    // just made even if something took its place.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0)
        return errno;
    struct stat status { };
    int error = ::fstat(descriptor, &status) == 0 ? 0 : errno;
    // A folder made in one that passes its group on passes it on too.
    if (error == 0)
        error = giveMode(descriptor, status, createdFolderMode | (status.st_mode & S_ISGID));
    ::close(descriptor);
    return error;
}

[[noreturn]] void failToCreate(const std::string& path, int error)
{
    throw std::runtime_error("Não foi possível criar a pasta \"" + path + "\": " + systemErrorText(error));
}

std::string groupName(gid_t group)
{
    std::vector<char> buffer(1024);
    struct group entry { };
    struct group* found = nullptr;
    int error = 0;
    while ((error = ::getgrgid_r(group, &entry, buffer.data(), buffer.size(), &found)) == ERANGE)
        buffer.resize(buffer.size() * 2);
    return error == 0 && found ? std::string(found->gr_name) : std::to_string(group);
}

} // namespace

mode_t replacementMode(mode_t current)
{
    return current & createdFileMode;
}

int createFile(const std::string& path, int flags, mode_t mode)
{
    const int descriptor = ::open(path.c_str(), flags | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (descriptor < 0)
        return -1;
    struct stat status { };
    int error = ::fstat(descriptor, &status) == 0 ? 0 : errno;
    if (error == 0)
        error = giveMode(descriptor, status, mode);
    if (error != 0) {
        // Nothing is left behind with a mode other than the one asked for.
        ::close(descriptor);
        ::unlink(path.c_str());
        errno = error;
        return -1;
    }
    return descriptor;
}

int openOrCreateFile(const std::string& path, int flags)
{
    for (;;) {
        const int existing = ::open(path.c_str(), flags | O_CLOEXEC);
        if (existing >= 0 || errno != ENOENT)
            return existing;
        const int created = createFile(path, flags, createdFileMode);
        if (created >= 0 || errno != EEXIST)
            return created;
        // Another process made it in between: that one is opened.
    }
}

void createFolders(const std::string& path)
{
    struct stat status { };
    if (::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode))
        return;
    // From the top down; the levels that exist answer EEXIST.
    for (size_t separator = path.find('/', 1);; separator = path.find('/', separator + 1)) {
        const std::string level = path.substr(0, separator);
        if (!level.empty() && level.back() != '/') {
            const int error = createFolder(level);
            if (error != 0 && error != EEXIST)
                failToCreate(level, error);
        }
        if (separator == std::string::npos)
            break;
    }
    if (::stat(path.c_str(), &status) != 0)
        failToCreate(path, errno);
    // A file by that name is in the folder's way.
    if (!S_ISDIR(status.st_mode))
        failToCreate(path, EEXIST);
}

std::optional<FolderRefusal> folderRefusal(const std::string& folder)
{
    // The effective user and groups, those that opening a file is judged by.
    if (::faccessat(AT_FDCWD, folder.c_str(), R_OK | W_OK | X_OK, AT_EACCESS) == 0)
        return std::nullopt;
    FolderRefusal refusal;
    refusal.reason = "Não foi possível usar a pasta \"" + folder + "\": " + systemErrorText(errno);
    struct stat status { };
    if (::stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode) && (status.st_mode & S_IRWXG) == S_IRWXG)
        refusal.group = groupName(status.st_gid);
    return refusal;
}

} // namespace platform
