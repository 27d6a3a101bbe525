#include "managerFiles.h"

#include "support/testInstallation.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace standin {
namespace {

std::wstring wide(const std::string& text)
{
    const int size = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring converted(static_cast<size_t>(size), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), converted.data(), size);
    return converted;
}

// What an open by another program for reading meets, with the sharing it
// grants: 0 when it opened.
DWORD openFailure(const std::string& path, DWORD sharing)
{
    const HANDLE file = ::CreateFileW(
        wide(path).c_str(), GENERIC_READ, sharing, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return ::GetLastError();
    ::CloseHandle(file);
    return 0;
}

constexpr DWORD shareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// A point of sale that shares the file for reading only never takes an
// answer still being written in place; one that shares it for writing too
// meets the writer's half, as with any program writing through its C
// library.
TEST(StandInFilesOnWindows, AFileBetweenItsTwoPartsIsOpenForWriting)
{
    TestInstallation folder;
    makeFolders(folder.path("RESP"));
    const std::string path = folder.path("RESP/IntPos.001");
    InPlaceFile file(folder.path("RESP"), "IntPos.001", "first\r\n");
    EXPECT_EQ(openFailure(path, FILE_SHARE_READ), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    EXPECT_EQ(readHanded(path).state, HandedState::Held);
    EXPECT_EQ(openFailure(path, shareAll), 0U);
    file.finish("rest\r\n");
    EXPECT_EQ(openFailure(path, FILE_SHARE_READ), 0U);
    EXPECT_EQ(readHanded(path).bytes, "first\r\nrest\r\n");
}

TEST(StandInFilesOnWindows, AHeldFileOpensForNobodyUntilLetGo)
{
    TestInstallation folder;
    makeFolders(folder.path("RESP"));
    const std::string path = folder.path("RESP/IntPos.001");
    {
        const OpenFile held = handOverLocked(folder.path("RESP"), "IntPos.001", "bytes");
        EXPECT_EQ(openFailure(path, shareAll), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
        EXPECT_EQ(folder.list("RESP"), (std::vector<std::string> { "IntPos.001" })) << "in place all the same";
    }
    EXPECT_EQ(openFailure(path, FILE_SHARE_READ), 0U);
}

// The file the other side still reads is replaced once it lets it go.
TEST(StandInFilesOnWindows, AHandOverWaitsForAReaderOfTheOldFile)
{
    TestInstallation folder;
    makeFolders(folder.path("RESP"));
    folder.write("RESP/IntPos.001", "old");
    const HANDLE reader = ::CreateFileW(wide(folder.path("RESP/IntPos.001")).c_str(), GENERIC_READ, FILE_SHARE_READ,
        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    const HANDLE letGo = ::CreateThread(
        nullptr, 0,
        [](void* handle) -> DWORD {
            ::Sleep(100);
            ::CloseHandle(static_cast<HANDLE>(handle));
            return 0;
        },
        reader, 0, nullptr);
    handOver(folder.path("RESP"), "IntPos.001", "new");
    ::WaitForSingleObject(letGo, INFINITE);
    ::CloseHandle(letGo);
    EXPECT_EQ(folder.read("RESP/IntPos.001"), "new");
    EXPECT_EQ(folder.list("RESP"), (std::vector<std::string> { "IntPos.001" }));
}

} // namespace
} // namespace standin
