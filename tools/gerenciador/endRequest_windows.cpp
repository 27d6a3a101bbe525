#include "endRequest.h"

#include <windows.h>

#include <atomic>

namespace standin {
namespace {

std::atomic<bool> requested { false };

// Runs on a thread of its own. Ctrl+C, Ctrl+Break, the console's closing,
// the session's end: each only noted, as SIGINT and SIGTERM are on POSIX.
BOOL WINAPI noteEnd(DWORD)
{
    requested = true;
    return TRUE;
}

} // namespace

void watchEndRequests()
{
    ::SetConsoleCtrlHandler(noteEnd, TRUE);
}

bool endRequested()
{
    return requested;
}

} // namespace standin
