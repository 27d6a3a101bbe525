#include "platform/terminationRequest.h"

#include <atomic>
#include <thread>

#include <windows.h>

namespace platform {
namespace {

std::atomic<bool> requested { false };

// Once the handler returns from a close, logoff or shutdown, the system ends
// the process: the handler waits for the program's orderly end instead, and
// the system ends it anyway after its own grace time (5 s for a closed
// console).
void waitForTheEnd()
{
    ::Sleep(INFINITE);
}

BOOL WINAPI noteConsoleRequest(DWORD event)
{
    requested = true;
    switch (event) {
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        waitForTheEnd();
        return TRUE;
    default:
        return TRUE;
    }
}

// A program with windows hears of the end of the user's session through
// them, not through its console: a hidden window of its own, on a thread of
// its own, so that a program without windows hears of it too.
LRESULT CALLBACK sessionWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_QUERYENDSESSION) {
        requested = true;
        return TRUE;
    }
    if (message == WM_ENDSESSION && wParam) {
        requested = true;
        // Returning ends the process.
        waitForTheEnd();
        return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

void watchSession()
{
    WNDCLASSW windowClass {};
    windowClass.lpfnWndProc = sessionWindowProcedure;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"teftarvik_fim_da_sessao";
    if (!::RegisterClassW(&windowClass))
        return;
    // Top-level, never shown: the session's end is sent to top-level windows
    // only.
    if (!::CreateWindowExW(0, windowClass.lpszClassName, L"", WS_OVERLAPPED, 0, 0, 0, 0, nullptr, nullptr,
            windowClass.hInstance, nullptr))
        return;
    MSG message;
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
}

} // namespace

// Windows knows no broken-pipe signal: a write to a reader that went away
// fails by itself.
void catchTerminationRequests()
{
    static const bool caught = [] {
        ::SetConsoleCtrlHandler(noteConsoleRequest, TRUE);
        std::thread(watchSession).detach();
        return true;
    }();
    (void)caught;
}

bool terminationRequested()
{
    return requested;
}

} // namespace platform
