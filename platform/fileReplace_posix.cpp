#include "platform/fileReplace.h"

#include "platform/createdFiles_posix.h"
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

// A replacement writes "<file>.<process id>.<serial>.tmp" beside its file:
// the serial keeps a file prepared and not yet committed apart from a later
// replacement of the same file.
constexpr std::string_view temporarySuffix = ".tmp";

std::string temporaryName(const std::string& path)
{
    static std::atomic<unsigned> serial { 0 };
    return path + "." + std::to_string(::getpid()) + "." + std::to_string(++serial) + std::string(temporarySuffix);
}

bool allDigits(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

[[noreturn]] void fail(const std::string& path, int error)
{
    throw std::runtime_error("Não foi possível gravar o arquivo \"" + path + "\": " + systemErrorText(error));
}

// "<name>.<digits>.<digits>.tmp" of a process other than this one.
bool isLeftoverOfAnotherProcess(std::string_view name)
{
    if (!name.ends_with(temporarySuffix))
        return false;
    name.remove_suffix(temporarySuffix.size());
    const auto serialDot = name.find_last_of('.');
    if (serialDot == std::string_view::npos || !allDigits(name.substr(serialDot + 1)))
        return false;
    name = name.substr(0, serialDot);
    const auto processDot = name.find_last_of('.');
    if (processDot == std::string_view::npos || processDot == 0)
        return false;
    const std::string_view process = name.substr(processDot + 1);
    return allDigits(process) && process != std::to_string(::getpid());
}

} // namespace

void PreparedFile::discard() noexcept
{
    if (!temporary_.empty())
        ::unlink(temporary_.c_str());
    temporary_.clear();
}

void PreparedFile::commit()
{
    if (temporary_.empty())
        throw std::logic_error("prepared file committed twice: " + path_);
    if (::rename(temporary_.c_str(), path_.c_str()) != 0) {
        const int error = errno;
        discard();
        fail(path_, error);
    }
    temporary_.clear();
    if (durability_ == Durability::Synced)
        syncFolder(folderOf(path_));
}

PreparedFile prepareFile(const std::string& path, std::string_view bytes, Durability durability)
{
    struct stat current { };
    const bool exists = ::stat(path.c_str(), &current) == 0;
    if (exists && S_ISDIR(current.st_mode))
        fail(path, EISDIR);
    // A rename would happily replace a read-only file; an in-place write would
    // not, and the file's owner made it read-only on purpose.
    if (exists && ::access(path.c_str(), W_OK) != 0)
        fail(path, errno);

    // The new content is a new file: it gets its mode before it holds a byte.
    std::string temporary = temporaryName(path);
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
    if (error == 0 && durability == Durability::Synced && ::fsync(descriptor) != 0)
        error = errno;
    if (::close(descriptor) != 0 && error == 0)
        error = errno;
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
        if (isLeftoverOfAnotherProcess(entry->d_name))
            ::unlink((prefix + entry->d_name).c_str());
    }
    ::closedir(directory);
}

} // namespace platform
