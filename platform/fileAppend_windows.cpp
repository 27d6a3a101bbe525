#include "platform/fileAppend.h"

#include "platform/fileWrites_windows.h"

#include <windows.h>

namespace platform {
namespace {

[[noreturn]] void fail(const std::string& path, DWORD error)
{
    failFile("Não foi possível gravar o arquivo", path, systemError(error));
}

// Returns 0, with `torn` telling whether the file has content and its last
// byte is not a line break, or the error of the failed look.
DWORD lookAtTheEnd(HANDLE file, bool& torn)
{
    torn = false;
    LARGE_INTEGER size {};
    if (!::GetFileSizeEx(file, &size))
        return ::GetLastError();
    if (size.QuadPart == 0)
        return 0;
    const ULONGLONG last = static_cast<ULONGLONG>(size.QuadPart) - 1;
    OVERLAPPED position {};
    position.Offset = static_cast<DWORD>(last & 0xFFFFFFFFULL);
    position.OffsetHigh = static_cast<DWORD>(last >> 32);
    char byte = '\n';
    DWORD read = 0;
    if (!::ReadFile(file, &byte, 1, &read, &position))
        return ::GetLastError();
    torn = read == 1 && byte != '\n';
    return 0;
}

} // namespace

void appendLine(const std::string& path, std::string_view line)
{
    // Opened to append only (no FILE_WRITE_DATA): every write goes to the
    // end at the moment it happens, whatever other processes appended since
    // the file was opened. Shared with everyone else who reads, appends to,
    // rotates or removes the file.
    const std::wstring wide = widePath(path);
    HANDLE file = INVALID_HANDLE_VALUE;
    DWORD error = retryWhileShared([&]() -> DWORD {
        file = ::CreateFileW(wide.c_str(), FILE_APPEND_DATA | FILE_READ_DATA | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL,
            nullptr);
        return file == INVALID_HANDLE_VALUE ? ::GetLastError() : 0;
    });
    if (file == INVALID_HANDLE_VALUE)
        fail(path, error);

    // Another writer's line grows the file while it is being written, and its
    // last byte, looked at then, would seem torn: writers wait for each other,
    // which the lock drops by itself when the handle closes or the process
    // dies.
    bool torn = false;
    error = lockExclusively(file, true);
    const bool locked = error == 0;
    if (error == 0)
        error = lookAtTheEnd(file, torn);
    if (error == 0) {
        std::string bytes;
        bytes.reserve(line.size() + 2);
        if (torn)
            bytes += '\n';
        bytes += line;
        bytes += '\n';
        error = writeAll(file, bytes);
    }
    if (locked)
        unlock(file);
    if (!::CloseHandle(file) && error == 0)
        error = ::GetLastError();
    if (error != 0)
        fail(path, error);
}

} // namespace platform
