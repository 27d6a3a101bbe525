#include "managerProcess.h"

#include <windows.h>

#include <stdexcept>

namespace {

std::wstring wide(const std::string& text)
{
    const int size = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring converted(static_cast<size_t>(size), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), converted.data(), size);
    return converted;
}

// One argument as the C runtime's parser of the command line reads it back.
std::wstring quoted(const std::wstring& argument)
{
    std::wstring text = L"\"";
    size_t backslashes = 0;
    for (const wchar_t character : argument) {
        if (character == L'\\') {
            ++backslashes;
            continue;
        }
        text.append(character == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        text += character;
    }
    text.append(backslashes * 2, L'\\');
    return text + L"\"";
}

} // namespace

struct ManagerProcess::Running {
    PROCESS_INFORMATION process {};
    bool ended = false;
};

ManagerProcess::ManagerProcess(
    const std::string& program, const std::vector<std::string>& arguments, const std::string& outputPath)
    : running_(std::make_unique<Running>())
{
    std::wstring commandLine = quoted(wide(program));
    for (const std::string& argument : arguments)
        commandLine += L" " + quoted(wide(argument));
    SECURITY_ATTRIBUTES inherited { sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE };
    const HANDLE output
        = ::CreateFileW(wide(outputPath).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
            &inherited, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (output == INVALID_HANDLE_VALUE)
        throw std::runtime_error("cannot create " + outputPath);
    HANDLE errors = nullptr;
    ::DuplicateHandle(::GetCurrentProcess(), ::GetStdHandle(STD_ERROR_HANDLE), ::GetCurrentProcess(), &errors, 0, TRUE,
        DUPLICATE_SAME_ACCESS);
    STARTUPINFOW startup {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = output;
    startup.hStdError = errors;
    startup.hStdInput = nullptr;
    const BOOL started = ::CreateProcessW(wide(program).c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
        nullptr, &startup, &running_->process);
    const DWORD error = started ? 0 : ::GetLastError();
    ::CloseHandle(output);
    if (errors != nullptr)
        ::CloseHandle(errors);
    if (!started)
        throw std::runtime_error("cannot start " + program + " (error " + std::to_string(error) + ")");
    ::CloseHandle(running_->process.hThread);
}

void ManagerProcess::askToEnd()
{
    ::GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, running_->process.dwProcessId);
}

int ManagerProcess::waitForExit(std::chrono::milliseconds limit)
{
    if (::WaitForSingleObject(running_->process.hProcess, static_cast<DWORD>(limit.count())) != WAIT_OBJECT_0)
        return -1;
    DWORD code = 0;
    ::GetExitCodeProcess(running_->process.hProcess, &code);
    running_->ended = true;
    return static_cast<int>(code);
}

// A console program has no end request another program can send it but
// through a console they share; the manager keeps nothing that an end by
// force would lose.
ManagerProcess::~ManagerProcess()
{
    if (!running_->ended) {
        ::TerminateProcess(running_->process.hProcess, 1);
        ::WaitForSingleObject(running_->process.hProcess, INFINITE);
    }
    ::CloseHandle(running_->process.hProcess);
}

unsigned long long fileIdentity(const std::string& path)
{
    const HANDLE file = ::CreateFileW(wide(path).c_str(), FILE_READ_ATTRIBUTES,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    BY_HANDLE_FILE_INFORMATION information {};
    const BOOL known = ::GetFileInformationByHandle(file, &information);
    ::CloseHandle(file);
    return known ? (static_cast<unsigned long long>(information.nFileIndexHigh) << 32) | information.nFileIndexLow : 0;
}

// The build gives the path on the build machine; under Wine its root is
// drive Z:.
std::string standInManagerProgram()
{
    const std::string program = STANDIN_MANAGER_PROGRAM;
    return program.starts_with('/') ? "Z:" + program : program;
}
