#include "platform/handedFile.h"

#include "platform/createdFiles_posix.h"
#include "platform/fileWrites_posix.h"
#include "platform/systemErrorText.h"

#include <cerrno>
#include <fcntl.h>
#include <stdexcept>
#include <sys/file.h>
#include <unistd.h>

namespace platform {
namespace {

[[noreturn]] void fail(const std::string& what, const std::string& path, int error)
{
    throw std::runtime_error(what + " \"" + path + "\": " + systemErrorText(error));
}

// Closes the descriptor on the throwing paths too; a negative value owns nothing.
class Descriptor {
public:
    explicit Descriptor(int descriptor)
        : descriptor_(descriptor)
    {
    }
    ~Descriptor()
    {
        if (descriptor_ >= 0)
            ::close(descriptor_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return descriptor_; }
    // Closes it now, reporting a failure of the close as errno (0 on success).
    int close()
    {
        const int result = ::close(descriptor_) == 0 ? 0 : errno;
        // Forgotten even when the close failed: the number may already belong to another file,
        // which the destructor would then close.
        descriptor_ = -1;
        return result;
    }

private:
    int descriptor_;
};

} // namespace

HandedFile readHandedFile(const std::string& path)
{
    HandedFile file;
    const Descriptor descriptor(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (descriptor.get() < 0) {
        // The result still has its initial outcome, Missing.
        if (errno == ENOENT)
            return file;
        fail("Não foi possível ler o arquivo", path, errno);
    }
    if (::flock(descriptor.get(), LOCK_SH | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) {
            file.outcome = HandedRead::Locked;
            return file;
        }
        fail("Não foi possível ler o arquivo", path, errno);
    }
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(descriptor.get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            fail("Não foi possível ler o arquivo", path, errno);
        }
        if (got == 0)
            break;
        file.bytes.append(buffer, static_cast<size_t>(got));
    }
    file.outcome = HandedRead::Read;
    return file;
}

void handOverFile(const std::string& temporaryPath, const std::string& path, std::string_view bytes)
{
    // createFile refuses a path that exists, so a leftover has to go first; finding none is the
    // normal case.
    if (::unlink(temporaryPath.c_str()) != 0 && errno != ENOENT)
        fail("Não foi possível gravar o arquivo", temporaryPath, errno);
    Descriptor descriptor(createFile(temporaryPath, O_WRONLY, createdFileMode));
    if (descriptor.get() < 0)
        fail("Não foi possível gravar o arquivo", temporaryPath, errno);
    int error = writeAll(descriptor.get(), bytes);
    if (error == 0 && ::fsync(descriptor.get()) != 0)
        error = errno;
    // The close runs whatever happened before, but its error counts only when nothing failed
    // earlier.
    if (const int closing = descriptor.close(); error == 0)
        error = closing;
    if (error == 0 && ::rename(temporaryPath.c_str(), path.c_str()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(temporaryPath.c_str());
        fail("Não foi possível gravar o arquivo", path, error);
    }
    // The other program acts on the file at once; a power cut must not take
    // back what it may already have acted on.
    syncFolder(folderOf(path));
}

HeldFile::HeldFile(const std::string& path)
    : handle_ { ::open(path.c_str(), O_RDONLY | O_CLOEXEC) }
{
    if (!handle_.valid() || ::flock(static_cast<int>(handle_.value), LOCK_EX) != 0)
        fail("Não foi possível bloquear o arquivo", path, errno);
}

HeldFile::~HeldFile()
{
    if (handle_.valid())
        ::close(static_cast<int>(handle_.value));
}

} // namespace platform
