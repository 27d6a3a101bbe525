/*
 * Keeps an exclusive flock on a folder or a file for as long as a FileLock owns the descriptor.
 * Both factories open, lock and then hand the descriptor over; a move passes it on and leaves a
 * default handle behind, and closing it is what drops the lock.
 */
#include "platform/fileLock.h"

#include "platform/createdFiles_posix.h"
#include "platform/systemErrorText.h"

#include <cerrno>
#include <fcntl.h>
#include <stdexcept>
#include <sys/file.h>
#include <unistd.h>
#include <utility>

namespace platform {
namespace {

[[noreturn]] void fail(const std::string& path, int error)
{
    throw std::runtime_error("Não foi possível bloquear \"" + path + "\": " + systemErrorText(error));
}

// flock, not fcntl locks: these belong to the open file, so a second
// descriptor of the same process does not quietly share them, and closing an
// unrelated descriptor of the same file does not drop them.
int lockDescriptor(int descriptor, int operation)
{
    int result = 0;
    // A signal can interrupt a waiting flock with EINTR; the call is made again, so lockFile goes
    // on waiting instead of failing.
    do
        result = ::flock(descriptor, operation);
    while (result != 0 && errno == EINTR);
    return result == 0 ? 0 : errno;
}

} // namespace

FileLock::FileLock(SystemHandle handle)
    : handle_(handle)
{
}

FileLock::FileLock(FileLock&& other) noexcept
    : handle_(std::exchange(other.handle_, SystemHandle {}))
{
}

FileLock& FileLock::operator=(FileLock&& other) noexcept
{
    // The lock held so far is dropped before the other is taken over. Without this check, a
    // self-assignment would close the very descriptor it should keep.
    if (this != &other) {
        if (handle_.valid())
            ::close(static_cast<int>(handle_.value));
        handle_ = std::exchange(other.handle_, SystemHandle {});
    }
    return *this;
}

FileLock::~FileLock()
{
    if (handle_.valid())
        ::close(static_cast<int>(handle_.value));
}

std::optional<FileLock> FileLock::tryLockFolder(const std::string& folder)
{
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        fail(folder, errno);
    // LOCK_NB answers EWOULDBLOCK at once when the lock is held elsewhere, and that alone becomes
    // nullopt. The code is kept in a variable because close may change errno.
    const int error = lockDescriptor(descriptor, LOCK_EX | LOCK_NB);
    if (error == 0)
        return FileLock(SystemHandle { descriptor });
    ::close(descriptor);
    if (error == EWOULDBLOCK)
        return std::nullopt;
    fail(folder, error);
}

FileLock FileLock::lockFile(const std::string& path)
{
    const int descriptor = openOrCreateFile(path, O_RDWR);
    if (descriptor < 0)
        fail(path, errno);
    if (const int error = lockDescriptor(descriptor, LOCK_EX); error != 0) {
        ::close(descriptor);
        fail(path, error);
    }
    return FileLock(SystemHandle { descriptor });
}

} // namespace platform
