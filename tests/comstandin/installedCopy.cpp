/*
 * Moves the COM side of a test into a second process whose program file lies inside the test's
 * installation. The parent registers the component, copies its own executable and starts it
 * filtered to the running test. Two environment variables, inherited by the child, carry the state
 * across: one marks it as the copy, the other names the installation to share.
 */
#include "installedCopy.h"

#include "platform/wideText_windows.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <windows.h>

namespace {

constexpr const wchar_t* copyVariable = L"TEF_COMSTANDIN_COPY";

std::wstring programFile()
{
    std::wstring path(4096, L'\0');
    path.resize(::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
    return path;
}

// The command line is taken by value because CreateProcessW may write into its buffer. With an
// empty program, Windows finds the executable from the command line. A failed start returns the
// error with the top bit set, so error 2 becomes 0x80000002 and never reads as success.
DWORD runAndWait(const std::wstring& program, std::wstring commandLine)
{
    STARTUPINFOW startup {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process {};
    if (!::CreateProcessW(program.empty() ? nullptr : program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0,
            nullptr, nullptr, &startup, &process))
        return ::GetLastError() | 0x80000000u;
    ::CloseHandle(process.hThread);
    ::WaitForSingleObject(process.hProcess, INFINITE);
    // Starts as a failure, in case the exit code cannot be read.
    DWORD status = 1;
    ::GetExitCodeProcess(process.hProcess, &status);
    ::CloseHandle(process.hProcess);
    return status;
}

void setVariable(const wchar_t* name, const std::string& value)
{
    ::SetEnvironmentVariableW(name, value.empty() ? nullptr : platform::wideText(value).c_str());
}

} // namespace

bool inInstalledCopy()
{
    // Without a buffer the call returns the size needed, terminator included: 2 for "1", and 0
    // when the variable is not set.
    return ::GetEnvironmentVariableW(copyVariable, nullptr, 0) > 0;
}

void runInInstalledCopy(const TestInstallation& installation)
{
    const std::filesystem::path program = programFile();
    const std::wstring server = (program.parent_path() / COM_STANDIN_LIBRARY).wstring();
    ASSERT_EQ(runAndWait({}, L"regsvr32.exe /s \"" + server + L"\""), 0u) << "the stand-in did not register";

    const std::filesystem::path copy = std::filesystem::path(installation.path("bin")) / program.filename();
    std::filesystem::create_directories(copy.parent_path());
    std::filesystem::copy_file(program, copy, std::filesystem::copy_options::overwrite_existing);
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter = std::string(test->test_suite_name()) + "." + test->name();

    ::SetEnvironmentVariableW(copyVariable, L"1");
    setVariable(platform::wideText(TestInstallation::sharedBaseVariable).c_str(), installation.base());
    const DWORD status
        = runAndWait(copy.wstring(), L"\"" + copy.wstring() + L"\" --gtest_filter=" + platform::wideText(filter));
    // Both variables are cleared before the status is checked, so what this process does next is
    // not taken for the copy's work.
    setVariable(platform::wideText(TestInstallation::sharedBaseVariable).c_str(), {});
    ::SetEnvironmentVariableW(copyVariable, nullptr);
    EXPECT_EQ(status, 0u) << "the COM side failed (its report is above)";
}
