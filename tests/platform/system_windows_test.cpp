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

TEST(SystemErrorTextWindows, TheSystemsOwnCodesReadAsOnEveryOtherSystemOrInTheSystemsWordsAsOneSentence)
{
    // Sharing violations and a full disk have a portable meaning; a missing
    // service has none.
    const auto text = [](DWORD code) {
        return platform::systemErrorText(std::error_code(static_cast<int>(code), std::system_category()));
    };
    EXPECT_EQ(text(ERROR_FILE_NOT_FOUND), "O arquivo ou a pasta não existe");
    EXPECT_EQ(text(ERROR_PATH_NOT_FOUND), "O arquivo ou a pasta não existe");
    EXPECT_EQ(text(ERROR_ACCESS_DENIED), "Permissão negada");
    EXPECT_EQ(text(ERROR_DISK_FULL), "Não há espaço livre no disco");

    const std::string systems = text(ERROR_SERVICE_DOES_NOT_EXIST);
    ASSERT_FALSE(systems.empty());
    EXPECT_NE(systems.back(), '.') << systems;
    EXPECT_EQ(systems.find_first_of("\r\n"), std::string::npos) << systems;
    // UTF-8, not the ANSI code page: the wide text turns back into it.
    EXPECT_GT(::MultiByteToWideChar(
                  CP_UTF8, MB_ERR_INVALID_CHARS, systems.data(), static_cast<int>(systems.size()), nullptr, 0),
        0)
        << systems;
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
