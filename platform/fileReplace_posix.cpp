#include "platform/fileReplace.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

[[noreturn]] void fail(const std::string& path, int error)
{
    throw std::runtime_error("Não foi possível gravar o arquivo \"" + path + "\": " + std::strerror(error));
}

std::string folderOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Returns 0 or the errno of the failed write.
int writeAll(int descriptor, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return 0;
}

void syncFolder(const std::string& folder)
{
    // Makes the rename itself durable; a folder that cannot be opened for
    // this (some network file systems) keeps the file content synced anyway.
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0) {
        ::fsync(descriptor);
        ::close(descriptor);
    }
}

} // namespace

void replaceFile(const std::string& path, std::string_view bytes, Durability durability)
{
    struct stat current { };
    const bool exists = ::stat(path.c_str(), &current) == 0;
    if (exists && S_ISDIR(current.st_mode))
        fail(path, EISDIR);
    // A rename would happily replace a read-only file; an in-place write would
    // not, and the file's owner made it read-only on purpose.
    if (exists && ::access(path.c_str(), W_OK) != 0)
        fail(path, errno);

    const std::string temporary = path + "." + std::to_string(::getpid()) + ".tmp";
    const mode_t mode = exists ? (current.st_mode & 07777) : 0666;
    const int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (descriptor < 0)
        fail(path, errno);

    int error = writeAll(descriptor, bytes);
    // umask may have narrowed the mode the copy was created with
    if (error == 0 && exists && ::fchmod(descriptor, mode) != 0)
        error = errno;
    if (error == 0 && durability == Durability::Synced && ::fsync(descriptor) != 0)
        error = errno;
    if (::close(descriptor) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(temporary.c_str());
        fail(path, error);
    }
    if (durability == Durability::Synced)
        syncFolder(folderOf(path));
}

} // namespace platform
