#pragma once

// The steps the Windows implementation files share to open, write, lock and
// rename files: UTF-8 paths widened at each call, failures told in the
// operator's words, and the waits a file held by another process needs.

#include <string>
#include <string_view>
#include <system_error>

#include <windows.h>

namespace platform {

// The UTF-8 text in UTF-16. Text that is no UTF-8 is taken byte by byte,
// as Windows-1252 would show it, rather than refused.
std::wstring wideText(const std::string& text);
// The UTF-8 path as the wide calls take it, long ones in the form that
// lifts MAX_PATH.
std::wstring widePath(const std::string& path);
// A name the system gave back, in UTF-8.
std::string utf8Name(const wchar_t* name);

// A failure the system reported in its own code, by its portable meaning.
std::error_code systemError(DWORD error);

// "<what> "<path>": <reason>", as the file helpers' failures read.
std::string fileFailureText(const std::string& what, const std::string& path, std::error_code error);
// Throws std::runtime_error with that text.
[[noreturn]] void failFile(const std::string& what, const std::string& path, std::error_code error);

// Another handle holds the file in a way this one may not share: a writer
// still busy with it, an antivirus or an indexer looking at it.
bool isSharingFailure(DWORD error);
// The same for a rename over the file or its removal, which a held file
// answers with "access denied" (as one being removed does).
bool mayBeHeld(const std::wstring& target, DWORD error);

// Runs the step again while it fails for a sharing failure, for a bounded
// time: what holds a file for a moment lets it go soon, and what holds it
// for longer is reported. The step returns 0 or the error of its failure;
// the last one is returned.
template <typename Step> DWORD retryWhileShared(Step step);
// Waits before the attempt after this one; ERROR_TIMEOUT, without a wait,
// when the time for a held file is over.
DWORD waitForSharing(int attempt);

// Writes all the bytes. Returns 0 or the error of the failed write.
DWORD writeAll(HANDLE file, std::string_view bytes);

// Reads the whole file from where it stands. Returns 0 or the error.
DWORD readAll(HANDLE file, std::string& bytes);

// A lock on a byte far beyond the end of any file the program writes: a
// lock of Windows bars other handles from the bytes it covers, and a lock
// on the content would bar readers of the file. Returns 0 or the error;
// ERROR_LOCK_VIOLATION when another handle holds it and `wait` is false.
DWORD lockExclusively(HANDLE file, bool wait);
void unlock(HANDLE file);

// Renames the file over the target, which it replaces, retried while the
// target is held. Returns 0 or the error.
DWORD replaceByRename(const std::string& from, const std::string& to, bool writeThrough);
// Removes the file, retried while it is held. Returns 0 or the error.
DWORD removeRetried(const std::string& path);

template <typename Step> DWORD retryWhileShared(Step step)
{
    for (int attempt = 0;; ++attempt) {
        const DWORD error = step();
        if (error == 0 || !isSharingFailure(error) || waitForSharing(attempt) != 0)
            return error;
    }
}

} // namespace platform
