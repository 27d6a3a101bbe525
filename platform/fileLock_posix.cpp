#include "platform/fileLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/file.h>
#include <unistd.h>
#include <utility>

namespace platform {
namespace {

[[noreturn]] void fail(const std::string& path, int error)
{
    throw std::runtime_error("Não foi possível bloquear \"" + path + "\": " + std::strerror(error));
}

int openForLocking(const std::string& path, int flags)
{
    const int descriptor = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
    if (descriptor < 0)
        fail(path, errno);
    return descriptor;
}

// flock, not fcntl locks: these belong to the open file, so a second
// descriptor of the same process does not quietly share them, and closing an
// unrelated descriptor of the same file does not drop them.
int lockDescriptor(int descriptor, int operation)
{
    int result = 0;
    do
        result = ::flock(descriptor, operation);
    while (result != 0 && errno == EINTR);
    return result == 0 ? 0 : errno;
}

} // namespace

FileLock::FileLock(int descriptor)
    : descriptor_(descriptor)
{
}

FileLock::FileLock(FileLock&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1))
{
}

FileLock& FileLock::operator=(FileLock&& other) noexcept
{
    if (this != &other) {
        if (descriptor_ >= 0)
            ::close(descriptor_);
        descriptor_ = std::exchange(other.descriptor_, -1);
    }
    return *this;
}

FileLock::~FileLock()
{
    if (descriptor_ >= 0)
        ::close(descriptor_);
}

std::optional<FileLock> FileLock::tryLockFolder(const std::string& folder)
{
    const int descriptor = openForLocking(folder, O_RDONLY | O_DIRECTORY);
    const int error = lockDescriptor(descriptor, LOCK_EX | LOCK_NB);
    if (error == 0)
        return FileLock(descriptor);
    ::close(descriptor);
    if (error == EWOULDBLOCK)
        return std::nullopt;
    fail(folder, error);
}

FileLock FileLock::lockFile(const std::string& path)
{
    const int descriptor = openForLocking(path, O_RDWR | O_CREAT);
    if (const int error = lockDescriptor(descriptor, LOCK_EX); error != 0) {
        ::close(descriptor);
        fail(path, error);
    }
    return FileLock(descriptor);
}

} // namespace platform
