#include "childProcesses.h"

#include "platform/wideText_windows.h"
#include "support/testInstallation.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <windows.h>

namespace {

// Tells a child which of them it is.
constexpr const wchar_t* childNumberVariable = L"TEF_TEST_CHILD";

} // namespace

// Windows cannot fork: each child is this test program again, running the
// same test alone on the same installation; it does what the test did up to
// here (the tests are deterministic), then only the work of its number.
void runInChildProcesses(int count, const std::function<bool(int)>& work)
{
    if (const char* number = std::getenv("TEF_TEST_CHILD")) {
        bool worked = false;
        try {
            worked = work(std::atoi(number));
        } catch (...) {
        }
        // Straight out: the child must not run the test's own clean-up.
        ::ExitProcess(worked ? 0 : 1);
    }

    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::wstring program(MAX_PATH, L'\0');
    program.resize(::GetModuleFileNameW(nullptr, program.data(), static_cast<DWORD>(program.size())));
    const std::wstring commandLine = L"\"" + program + L"\" --gtest_filter="
        + platform::wideText(std::string(test->test_suite_name()) + "." + test->name());

    // The children's own report of the one test would only repeat this one's.
    SECURITY_ATTRIBUTES inherited { sizeof inherited, nullptr, TRUE };
    HANDLE silence = ::CreateFileW(
        L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited, OPEN_EXISTING, 0, nullptr);
    ::SetEnvironmentVariableW(platform::wideText(TestInstallation::sharedBaseVariable).c_str(),
        platform::wideText(TestInstallation::latestBase()).c_str());
    std::vector<HANDLE> children;
    for (int number = 0; number < count; ++number) {
        ::SetEnvironmentVariableW(childNumberVariable, std::to_wstring(number).c_str());
        STARTUPINFOW startup {};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
        startup.hStdOutput = silence;
        startup.hStdError = silence;
        PROCESS_INFORMATION process {};
        std::wstring line = commandLine;
        if (!::CreateProcessW(
                program.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
            ADD_FAILURE() << "CreateProcessW failed: " << ::GetLastError();
            break;
        }
        ::CloseHandle(process.hThread);
        children.push_back(process.hProcess);
    }
    ::SetEnvironmentVariableW(childNumberVariable, nullptr);
    ::SetEnvironmentVariableW(platform::wideText(TestInstallation::sharedBaseVariable).c_str(), nullptr);
    ::CloseHandle(silence);
    for (const HANDLE child : children) {
        DWORD status = 1;
        EXPECT_EQ(::WaitForSingleObject(child, INFINITE), WAIT_OBJECT_0);
        ::GetExitCodeProcess(child, &status);
        EXPECT_EQ(status, 0u) << "child status " << status;
        ::CloseHandle(child);
    }
}
