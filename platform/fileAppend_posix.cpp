#include "platform/fileAppend.h"

#include "platform/createdFiles_posix.h"
#include "platform/fileWrites_posix.h"
#include "platform/systemErrorText.h"

#include <cerrno>
#include <fcntl.h>
#include <stdexcept>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

[[noreturn]] void fail(const std::string& path, int error)
{
    throw std::runtime_error("Não foi possível gravar o arquivo \"" + path + "\": " + systemErrorText(error));
}

// Returns 0 or the errno of the failed lock.
int lockExclusively(int descriptor)
{
    int result = 0;
    do
        result = ::flock(descriptor, LOCK_EX);
    while (result != 0 && errno == EINTR);
    return result == 0 ? 0 : errno;
}

// Returns 0, with `torn` telling whether the file has content and its last
// byte is not a line break, or the errno of the failed look.
int lookAtTheEnd(int descriptor, bool& torn)
{
    struct stat status { };
    if (::fstat(descriptor, &status) != 0)
        return errno;
    torn = false;
    if (status.st_size == 0)
        return 0;
    char last = '\n';
    ssize_t read = 0;
    do
        read = ::pread(descriptor, &last, 1, status.st_size - 1);
    while (read < 0 && errno == EINTR);
    if (read < 0)
        return errno;
    torn = read == 1 && last != '\n';
    return 0;
}

} // namespace

void appendLine(const std::string& path, std::string_view line)
{
    // Opened for reading too, to look at the last byte. O_APPEND moves each
    // write to the end at the moment it happens, whatever other processes
    // appended since the file was opened.
    const int descriptor = openOrCreateFile(path, O_RDWR | O_APPEND);
    if (descriptor < 0)
        fail(path, errno);

    // Another writer's line grows the file while it is being written, and its
    // last byte, looked at then, would seem torn: writers wait for each other,
    // which the lock drops by itself when the descriptor closes or the
    // process dies.
    bool torn = false;
    int error = lockExclusively(descriptor);
    if (error == 0)
        error = lookAtTheEnd(descriptor, torn);
    if (error == 0) {
        std::string bytes;
        bytes.reserve(line.size() + 2);
        if (torn)
            bytes += '\n';
        bytes += line;
        bytes += '\n';
        error = writeAll(descriptor, bytes);
    }
    if (::close(descriptor) != 0 && error == 0)
        error = errno;
    if (error != 0)
        fail(path, error);
}

} // namespace platform
