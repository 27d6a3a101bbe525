// What only Windows has.
#include "platform/childProcess.h"
#include "platform/systemErrorText.h"
#include "platform/systemLocale.h"
#include "platform/terminationRequest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <system_error>
#include <thread>

#include <windows.h>

TEST(SystemLocaleWindows, TheAnsiCodePageIsTheBrazilianWindowsOne)
{
    EXPECT_EQ(::GetACP(), 1252u);
    EXPECT_EQ(platform::toAnsiCodePage("ação ß € Ç"), std::string("a\xE7\xE3o \xDF \x80 \xC7"));
    // A letter 1252 lacks becomes a likeness or a question mark, never
    // vanishes.
    EXPECT_EQ(platform::toAnsiCodePage("Ω").value_or(std::string()).size(), 1u);
}

TEST(SystemErrorTextWindows, TheSystemsOwnCodesAreToldInPortugueseAsOneSentenceOfUtf8)
{
    for (const DWORD code : { DWORD { ERROR_FILE_NOT_FOUND }, DWORD { ERROR_ACCESS_DENIED },
             DWORD { ERROR_SHARING_VIOLATION }, DWORD { ERROR_DISK_FULL } }) {
        const std::string text
            = platform::systemErrorText(std::error_code(static_cast<int>(code), std::system_category()));
        SCOPED_TRACE(text);
        ASSERT_FALSE(text.empty());
        EXPECT_NE(text.back(), '.');
        EXPECT_EQ(text.find('\r'), std::string::npos);
        // Valid UTF-8: the wide text turns back into it.
        EXPECT_GT(::MultiByteToWideChar(
                      CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()), nullptr, 0),
            0);
    }
    const std::string notFound
        = platform::systemErrorText(std::error_code(ERROR_FILE_NOT_FOUND, std::system_category()));
    EXPECT_NE(notFound.find("não"), std::string::npos) << notFound;
}

TEST(ChildProcessWindows, StartingOneSaysItIsNotAvailableHere)
{
    try {
        platform::ChildProcess::start("C:/programa.exe", {});
        FAIL() << "started";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("não disponível neste sistema"), std::string::npos) << error.what();
    }
}

// A console's Ctrl+C cannot be made where the tests run (ctest gives them no
// console, and Wine makes none without a display); the end of the session
// can, by the message Windows sends the program's top-level windows, here
// to the hidden one that hears it for the program (its class is the
// implementation's).
TEST(TerminationRequestWindows, TheEndOfTheSessionIsNotedAndEndsNothing)
{
    platform::catchTerminationRequests();
    ASSERT_FALSE(platform::terminationRequested());
    HWND window = nullptr;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!window && std::chrono::steady_clock::now() < giveUp) {
        window = ::FindWindowW(L"teftarvik_fim_da_sessao", nullptr);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_NE(window, nullptr);
    DWORD_PTR answer = 0;
    ASSERT_NE(
        ::SendMessageTimeoutW(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_ABORTIFHUNG, 5000, &answer), 0);
    EXPECT_EQ(answer, DWORD_PTR { TRUE });
    EXPECT_TRUE(platform::terminationRequested());
}
