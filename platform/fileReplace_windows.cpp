#include "platform/fileReplace.h"

#include "platform/fileReplaceNames.h"
#include "platform/fileWrites_windows.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <utility>

#include <windows.h>

namespace platform {
namespace {

[[noreturn]] void fail(const std::string& path, std::error_code error)
{
    failFile("Não foi possível gravar o arquivo", path, error);
}

[[noreturn]] void fail(const std::string& path, DWORD error)
{
    fail(path, systemError(error));
}

// Returns the handle of the new file, or INVALID_HANDLE_VALUE with the
// error. Nobody shares it while it is written: a reader would see a part.
HANDLE createTemporary(const std::wstring& path, DWORD& error)
{
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    error = file == INVALID_HANDLE_VALUE ? ::GetLastError() : 0;
    return file;
}

} // namespace

void PreparedFile::discard() noexcept
{
    if (!temporary_.empty())
        ::DeleteFileW(widePath(temporary_).c_str());
    temporary_.clear();
}

void PreparedFile::commit()
{
    if (temporary_.empty())
        throw std::logic_error("prepared file committed twice: " + path_);
    // Write-through: the rename is on the disk when the call returns, which
    // on POSIX takes a sync of the folder.
    if (const DWORD error = replaceByRename(temporary_, path_, durability_ == Durability::Synced); error != 0) {
        discard();
        fail(path_, error);
    }
    temporary_.clear();
}

PreparedFile prepareFile(const std::string& path, std::string_view bytes, Durability durability)
{
    const std::wstring target = widePath(path);
    const DWORD attributes = ::GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if (attributes & FILE_ATTRIBUTE_DIRECTORY)
            fail(path, std::make_error_code(std::errc::is_a_directory));
        // A rename would refuse a read-only file only at the end; its owner
        // made it so on purpose, and it fails before anything is written.
        if (attributes & FILE_ATTRIBUTE_READONLY)
            fail(path, static_cast<DWORD>(ERROR_ACCESS_DENIED));
        // Nor one whose access rules keep this user from writing or
        // replacing it; one held by another program is waited for at the
        // commit.
        HANDLE current = ::CreateFileW(target.c_str(), FILE_WRITE_DATA | DELETE,
            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
        if (current != INVALID_HANDLE_VALUE)
            ::CloseHandle(current);
        else if (const DWORD error = ::GetLastError(); error == ERROR_ACCESS_DENIED)
            fail(path, error);
    }

    // The new content takes the access rules of the folder, as any file
    // made there does; nothing of the old file's rules carries over.
    std::string temporary = replacementName(path, ::GetCurrentProcessId());
    const std::wstring wideTemporary = widePath(temporary);
    DWORD error = 0;
    HANDLE file = createTemporary(wideTemporary, error);
    if (file == INVALID_HANDLE_VALUE && error == ERROR_FILE_EXISTS) {
        // Left by a killed process that had this process's id: serials of
        // this process never repeat.
        ::DeleteFileW(wideTemporary.c_str());
        file = createTemporary(wideTemporary, error);
    }
    if (file == INVALID_HANDLE_VALUE)
        fail(path, error);

    error = writeAll(file, bytes);
    if (error == 0 && durability == Durability::Synced && !::FlushFileBuffers(file))
        error = ::GetLastError();
    if (!::CloseHandle(file) && error == 0)
        error = ::GetLastError();
    if (error != 0) {
        ::DeleteFileW(wideTemporary.c_str());
        fail(path, error);
    }
    return PreparedFile(path, std::move(temporary), durability);
}

void replaceFile(const std::string& path, std::string_view bytes, Durability durability)
{
    prepareFile(path, bytes, durability).commit();
}

// A removal on Windows is done when the last handle of the file closes;
// there is no step that makes it durable sooner.
void removeFile(const std::string& path, Durability)
{
    const DWORD error = removeRetried(path);
    if (error == 0 || error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
        return;
    failFile("Não foi possível apagar o arquivo", path, systemError(error));
}

void removeLeftoverReplacements(const std::string& folder)
{
    const std::string prefix = folder.empty() || folder.back() == '/' || folder.back() == '\\' ? folder : folder + "/";
    WIN32_FIND_DATAW entry {};
    HANDLE search = ::FindFirstFileW(widePath(prefix + "*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        const std::string name = utf8Name(entry.cFileName);
        if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0
            && isLeftoverOfAnotherProcess(name, ::GetCurrentProcessId()))
            ::DeleteFileW(widePath(prefix + name).c_str());
    } while (::FindNextFileW(search, &entry));
    ::FindClose(search);
}

} // namespace platform
