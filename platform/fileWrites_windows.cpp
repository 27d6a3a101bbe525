/*
 * Wraps the Win32 file calls that the callers share. The steps that touch a file return a plain
 * error code, 0 for success, and leave it to the caller to turn a failure into an exception
 * through failFile. The rename and the removal run the same loop: try, ask mayBeHeld whether
 * waiting can help, then sleep in waitForSharing. The attempt number is all that the loop carries
 * from one try to the next.
 */
#include "platform/fileWrites_windows.h"

#include "platform/systemErrorText.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>

namespace platform {
namespace {

// How long a held file is waited for, in steps growing up to the last one.
constexpr DWORD sharingWaits[] = { 10, 20, 50, 100, 100, 200, 200, 300, 300, 400 };

// Far beyond any file the program writes, and within what every file
// system takes as an offset.
constexpr ULONGLONG lockedByte = 0x7FFFFFFF00000000ULL;

// The structure takes the offset in two 32-bit halves: lockedByte gives Offset 0 and OffsetHigh
// 0x7FFFFFFF.
OVERLAPPED at(ULONGLONG offset)
{
    OVERLAPPED position {};
    position.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFULL);
    position.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return position;
}

} // namespace

std::wstring wideText(const std::string& text)
{
    // The conversion answers 0 for a zero size, which below would pass for invalid UTF-8.
    if (text.empty())
        return {};
    const int size = static_cast<int>(text.size());
    int length = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
    // The strict first call gives 0 for malformed input. A lone byte E9, for one, is then taken as
    // U+00E9.
    const UINT codePage = length > 0 ? CP_UTF8 : 1252;
    if (length <= 0)
        length = ::MultiByteToWideChar(codePage, 0, text.data(), size, nullptr, 0);
    std::wstring wide(static_cast<size_t>(length), L'\0');
    ::MultiByteToWideChar(codePage, 0, text.data(), size, wide.data(), length);
    return wide;
}

std::wstring widePath(const std::string& path)
{
    std::wstring wide = wideText(path);
    // Past MAX_PATH (less room for a file name in a folder) the calls take a
    // path only in its full form with the prefix that lifts the limit.
    constexpr size_t shortPathLength = 240;
    if (wide.size() < shortPathLength)
        return wide;
    // With no buffer the call returns the size including the terminator; the second call returns
    // the length without it, which the resize then cuts to.
    DWORD length = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (length == 0)
        return wide;
    std::wstring full(length, L'\0');
    length = ::GetFullPathNameW(wide.c_str(), length, full.data(), nullptr);
    full.resize(length);
    if (full.starts_with(L"\\\\?\\"))
        return full;
    // A share needs its own form: \\server\share\f becomes \\?\UNC\server\share\f, its two leading
    // backslashes dropped.
    if (full.starts_with(L"\\\\"))
        return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

std::string utf8Name(const wchar_t* name)
{
    // The -1 makes the length count the terminator, so 1 is an empty name and 0 a failure.
    const int length = ::WideCharToMultiByte(CP_UTF8, 0, name, -1, nullptr, 0, nullptr, nullptr);
    if (length <= 1)
        return {};
    std::string text(static_cast<size_t>(length), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, name, -1, text.data(), length, nullptr, nullptr);
    text.pop_back();
    return text;
}

std::error_code systemError(DWORD error)
{
    return { static_cast<int>(error), std::system_category() };
}

std::string fileFailureText(const std::string& what, const std::string& path, std::error_code error)
{
    return what + " \"" + path + "\": " + systemErrorText(error);
}

void failFile(const std::string& what, const std::string& path, std::error_code error)
{
    throw std::runtime_error(fileFailureText(what, path, error));
}

bool isSharingFailure(DWORD error)
{
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

DWORD waitForSharing(int attempt)
{
    // Attempts 0 to 9 sleep 1680 ms in total, so a held file gets eleven tries before the loop
    // gives up.
    if (attempt < 0 || static_cast<size_t>(attempt) >= std::size(sharingWaits))
        return ERROR_TIMEOUT;
    ::Sleep(sharingWaits[attempt]);
    return 0;
}

DWORD writeAll(HANDLE file, std::string_view bytes)
{
    while (!bytes.empty()) {
        // WriteFile takes a 32-bit count, so larger content goes in pieces: 2.5 GiB as 1, 1 and
        // 0.5 GiB.
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1u << 30));
        DWORD written = 0;
        if (!::WriteFile(file, bytes.data(), chunk, &written, nullptr))
            return ::GetLastError();
        // A success that wrote nothing would otherwise repeat this loop forever.
        if (written == 0)
            return ERROR_WRITE_FAULT;
        bytes.remove_prefix(written);
    }
    return 0;
}

DWORD readAll(HANDLE file, std::string& bytes)
{
    char buffer[4096];
    for (;;) {
        DWORD got = 0;
        if (!::ReadFile(file, buffer, sizeof buffer, &got, nullptr))
            return ::GetLastError();
        if (got == 0)
            return 0;
        // Appends to what the caller's string already holds; after a failed read, the part read so
        // far stays in it.
        bytes.append(buffer, got);
    }
}

DWORD lockExclusively(HANDLE file, bool wait)
{
    OVERLAPPED position = at(lockedByte);
    const DWORD flags = LOCKFILE_EXCLUSIVE_LOCK | (wait ? 0 : LOCKFILE_FAIL_IMMEDIATELY);
    return ::LockFileEx(file, flags, 0, 1, 0, &position) ? 0 : ::GetLastError();
}

void unlock(HANDLE file)
{
    // Must name the same offset and length as lockExclusively, since Windows releases only a range
    // that matches the locked one.
    OVERLAPPED position = at(lockedByte);
    ::UnlockFileEx(file, 0, 1, 0, &position);
}

bool mayBeHeld(const std::wstring& target, DWORD error)
{
    if (isSharingFailure(error))
        return true;
    if (error != ERROR_ACCESS_DENIED)
        return false;
    // A read-only file or a folder answers so too, and no wait changes them.
    const DWORD attributes = ::GetFileAttributesW(target.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES
        && (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) == 0;
}

DWORD replaceByRename(const std::string& from, const std::string& to, bool writeThrough)
{
    const std::wstring source = widePath(from);
    const std::wstring target = widePath(to);
    // Without a flag that allows copying, a move to another volume fails instead of turning into a
    // copy that readers could see half done.
    const DWORD flags = MOVEFILE_REPLACE_EXISTING | (writeThrough ? MOVEFILE_WRITE_THROUGH : 0);
    for (int attempt = 0;; ++attempt) {
        if (::MoveFileExW(source.c_str(), target.c_str(), flags))
            return 0;
        const DWORD error = ::GetLastError();
        // The order matters: an error that waiting cannot cure returns without a sleep. When the
        // waits run out, the caller gets the error of the move itself, not ERROR_TIMEOUT.
        if (!mayBeHeld(target, error) || waitForSharing(attempt) != 0)
            return error;
    }
}

DWORD removeRetried(const std::string& path)
{
    const std::wstring wide = widePath(path);
    for (int attempt = 0;; ++attempt) {
        if (::DeleteFileW(wide.c_str()))
            return 0;
        const DWORD error = ::GetLastError();
        if (!mayBeHeld(wide, error) || waitForSharing(attempt) != 0)
            return error;
    }
}

} // namespace platform
