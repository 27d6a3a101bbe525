#include "platform/fileLock.h"

#include "platform/fileWrites_windows.h"

#include <utility>

#include <windows.h>

namespace platform {
namespace {

// Windows cannot lock a folder: the lock is on this file inside it. Its name
// is no file the program reads or writes, nor one a replacement leaves
// behind, so nothing in the base takes it for its own.
constexpr const char* folderLockName = "teftarvik_pasta.lock";

[[noreturn]] void fail(const std::string& path, DWORD error)
{
    failFile("Não foi possível bloquear", path, systemError(error));
}

HANDLE handleOf(SystemHandle handle)
{
    return reinterpret_cast<HANDLE>(handle.value);
}

void release(SystemHandle handle)
{
    if (handle.valid()) {
        // Dropped now rather than whenever the system gets to it after the
        // close: a copy started next must find the base free.
        unlock(handleOf(handle));
        ::CloseHandle(handleOf(handle));
    }
}

// Opens the file, creating it when missing, shared with every process that
// comes to lock it (and with its removal, since the lock, not the file, is
// what counts). Returns INVALID_HANDLE_VALUE with the error.
HANDLE openLockFile(const std::string& path, DWORD access, DWORD& error)
{
    const std::wstring wide = widePath(path);
    HANDLE file = INVALID_HANDLE_VALUE;
    error = retryWhileShared([&]() -> DWORD {
        file = ::CreateFileW(wide.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        return file == INVALID_HANDLE_VALUE ? ::GetLastError() : 0;
    });
    return file;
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
    if (this != &other) {
        release(handle_);
        handle_ = std::exchange(other.handle_, SystemHandle {});
    }
    return *this;
}

FileLock::~FileLock()
{
    release(handle_);
}

std::optional<FileLock> FileLock::tryLockFolder(const std::string& folder)
{
    const DWORD attributes = ::GetFileAttributesW(widePath(folder).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        fail(folder, ::GetLastError());
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
        failFile("Não foi possível bloquear", folder, std::make_error_code(std::errc::not_a_directory));
    const bool separated = !folder.empty() && (folder.back() == '/' || folder.back() == '\\');
    DWORD error = 0;
    // Read access is enough to lock, as a folder open to read is on POSIX.
    HANDLE file = openLockFile((separated ? folder : folder + "/") + folderLockName, GENERIC_READ, error);
    if (file == INVALID_HANDLE_VALUE)
        fail(folder, error);
    error = lockExclusively(file, false);
    if (error == 0)
        return FileLock(SystemHandle { reinterpret_cast<std::intptr_t>(file) });
    ::CloseHandle(file);
    if (error == ERROR_LOCK_VIOLATION)
        return std::nullopt;
    fail(folder, error);
}

FileLock FileLock::lockFile(const std::string& path)
{
    DWORD error = 0;
    HANDLE file = openLockFile(path, GENERIC_READ | GENERIC_WRITE, error);
    if (file == INVALID_HANDLE_VALUE)
        fail(path, error);
    if (error = lockExclusively(file, true); error != 0) {
        ::CloseHandle(file);
        fail(path, error);
    }
    return FileLock(SystemHandle { reinterpret_cast<std::intptr_t>(file) });
}

} // namespace platform
