/*
 * Exchanges whole files with the other side through a folder, using POSIX calls. A handed-over
 * file is written under a temporary name, flushed, renamed into place and followed by a flush of
 * the folder; a reader takes a shared lock without waiting and reports the file as held if a
 * writer has it locked. Descriptors travel inside OpenFile, so a failure that throws midway still
 * closes them and drops their locks.
 */
#include "managerFiles.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <stdexcept>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace standin {
namespace {

constexpr mode_t fileMode = 0660;
constexpr mode_t folderMode = 0770;

[[noreturn]] void fail(const std::string& what, const std::string& path, int error)
{
    throw std::runtime_error(what + " \"" + path + "\": " + std::strerror(error));
}

std::string inFolder(const std::string& folder, std::string_view name)
{
    return folder + (folder.ends_with('/') ? "" : "/") + std::string(name);
}

// The protocol's temporary name: "IntPos.tmp" for "IntPos.001".
std::string temporaryName(std::string_view name)
{
    // A name without a dot is kept whole, since find then gives npos and substr runs to the end.
    return std::string(name.substr(0, name.find('.'))) + ".tmp";
}

// Only A to Z change, whatever the locale; accented letters must match byte for byte.
char lowerLetter(char character)
{
    return character >= 'A' && character <= 'Z' ? static_cast<char>(character - 'A' + 'a') : character;
}

bool sameLetters(std::string_view one, std::string_view other)
{
    return one.size() == other.size() && std::equal(one.begin(), one.end(), other.begin(), [](char left, char right) {
        return lowerLetter(left) == lowerLetter(right);
    });
}

// The umask must not keep the group out.
void openToGroup(int descriptor, const std::string& path)
{
    struct stat status { };
    if (::fstat(descriptor, &status) != 0)
        fail("Não foi possível gravar o arquivo", path, errno);
    // Only a file's owner (or root) may change its mode, so one that is already 0660 is left
    // alone: another member of the group can then still write to it.
    if ((status.st_mode & 0777) != fileMode && ::fchmod(descriptor, fileMode) != 0)
        fail("Não foi possível gravar o arquivo", path, errno);
}

int descriptorOf(const OpenFile& file)
{
    return static_cast<int>(file.handle().value);
}

OpenFile opened(int descriptor)
{
    return OpenFile(platform::SystemHandle { descriptor });
}

OpenFile openForWriting(const std::string& path, int flags)
{
    OpenFile file = opened(::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | flags, fileMode));
    if (!file.handle().valid())
        fail("Não foi possível gravar o arquivo", path, errno);
    openToGroup(descriptorOf(file), path);
    return file;
}

void writeAll(const OpenFile& file, std::string_view bytes, const std::string& path)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptorOf(file), bytes.data(), bytes.size());
        if (written < 0) {
            // A signal came before anything was written; the same bytes are tried again.
            if (errno == EINTR)
                continue;
            fail("Não foi possível gravar o arquivo", path, errno);
        }
        // write() may take only part: if 4 of 10 bytes went out, the next turn sends the other 6.
        bytes.remove_prefix(static_cast<size_t>(written));
    }
}

void syncFolder(const std::string& folder)
{
    const OpenFile listing = opened(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!listing.handle().valid() || ::fsync(descriptorOf(listing)) != 0)
        fail("Não foi possível gravar na pasta", folder, errno);
}

OpenFile handOverFile(const std::string& folder, std::string_view name, std::string_view bytes, bool locked)
{
    const std::string temporary = inFolder(folder, temporaryName(name));
    const std::string path = inFolder(folder, name);
    // A temporary file left by an interrupted run would make the O_EXCL open below fail; finding
    // none is the usual case.
    if (::unlink(temporary.c_str()) != 0 && errno != ENOENT)
        fail("Não foi possível gravar o arquivo", temporary, errno);
    OpenFile file = openForWriting(temporary, O_EXCL);
    // Locked before anything is in it, so that the lock is there the moment
    // the name is.
    if (locked && ::flock(descriptorOf(file), LOCK_EX) != 0)
        fail("Não foi possível bloquear o arquivo", temporary, errno);
    writeAll(file, bytes, temporary);
    // Flushed before the rename, or a power cut could leave the final name on a file whose
    // contents never reached the disk.
    if (::fsync(descriptorOf(file)) != 0)
        fail("Não foi possível gravar o arquivo", temporary, errno);
    // Replaces a file already under the final name in one step. A lock belongs to the open file
    // and not to its name, so it survives the rename.
    if (::rename(temporary.c_str(), path.c_str()) != 0)
        fail("Não foi possível gravar o arquivo", path, errno);
    syncFolder(folder);
    // An unlocked file is closed on return and the caller gets an empty OpenFile; a locked one
    // stays locked for as long as the caller keeps it.
    return locked ? std::move(file) : OpenFile();
}

} // namespace

void OpenFile::close()
{
    if (handle_.valid())
        ::close(static_cast<int>(handle_.value));
    // Emptied so that a later close() does not close the same number again, which may by then
    // belong to another file.
    handle_ = {};
}

void makeFolders(const std::string& folder)
{
    // Works from the top down: "/a/b" makes "/a", then "/a/b". The search starts at 1 so that a
    // leading slash does not give an empty first part.
    for (size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
        const std::string part = folder.substr(0, end);
        if (::mkdir(part.c_str(), folderMode) == 0) {
            // mkdir() is subject to the umask, so the mode is set again, but only on folders made
            // here; existing ones keep theirs.
            if (::chmod(part.c_str(), folderMode) != 0)
                fail("Não foi possível criar a pasta", part, errno);
        } else if (errno != EEXIST) {
            fail("Não foi possível criar a pasta", part, errno);
        }
        if (end == std::string::npos)
            return;
    }
}

std::optional<std::string> findEntry(const std::string& folder, std::string_view name)
{
    DIR* listing = ::opendir(folder.c_str());
    // A folder that cannot be opened counts as having no such entry.
    if (listing == nullptr)
        return std::nullopt;
    std::optional<std::string> found;
    while (const dirent* entry = ::readdir(listing)) {
        if (sameLetters(entry->d_name, name)) {
            // Returned as spelled on the disk, since the path must open on a case-sensitive file
            // system. If several entries differ only in case, the first one listed wins.
            found = inFolder(folder, entry->d_name);
            break;
        }
    }
    ::closedir(listing);
    return found;
}

HandedFile readHanded(const std::string& path)
{
    const OpenFile file = opened(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.handle().valid()) {
        // The file may vanish between being found and being opened; that gives Missing, the
        // default state, and not a failure.
        if (errno == ENOENT)
            return {};
        fail("Não foi possível ler o arquivo", path, errno);
    }
    // LOCK_NB makes a file held by its writer return at once as Held instead of stalling the
    // caller. The shared lock lasts until the file closes on return, covering the whole read.
    if (::flock(descriptorOf(file), LOCK_SH | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK)
            return { HandedState::Held, {} };
        fail("Não foi possível ler o arquivo", path, errno);
    }
    HandedFile read { HandedState::Read, {} };
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(descriptorOf(file), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            fail("Não foi possível ler o arquivo", path, errno);
        }
        if (got == 0)
            return read;
        read.bytes.append(buffer, static_cast<size_t>(got));
    }
}

void removeFile(const std::string& path)
{
    // A file that is already gone counts as removed.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        fail("Não foi possível remover o arquivo", path, errno);
}

void handOver(const std::string& folder, std::string_view name, std::string_view bytes)
{
    handOverFile(folder, name, bytes, false);
}

OpenFile handOverLocked(const std::string& folder, std::string_view name, std::string_view bytes)
{
    return handOverFile(folder, name, bytes, true);
}

// Opening uses path_, which works because the class declares it before file_. O_TRUNC empties any
// earlier file of that name.
InPlaceFile::InPlaceFile(const std::string& folder, std::string_view name, std::string_view firstPart)
    : path_(inFolder(folder, name))
    , file_(openForWriting(path_, O_TRUNC))
{
    writeAll(file_, firstPart, path_);
}

void InPlaceFile::finish(std::string_view rest)
{
    writeAll(file_, rest, path_);
    // Assigning an empty OpenFile closes the descriptor.
    file_ = OpenFile();
}

void appendLine(const std::string& path, std::string_view line)
{
    const OpenFile file = openForWriting(path, O_APPEND);
    // Line and line end go out as one buffer, normally in a single write() that O_APPEND places at
    // the end, so that another writer's line does not land between them.
    writeAll(file, std::string(line) + "\n", path);
}

} // namespace standin
