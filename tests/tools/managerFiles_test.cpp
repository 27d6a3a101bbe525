#include "managerFiles.h"

#include "support/testInstallation.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace standin {
namespace {

TEST(StandInFiles, FindsNamesInAnyLetterCase)
{
    TestInstallation folder;
    folder.write("REQ/intpos.001", "x");
    folder.write("REQ/INTPOS.STS", "y");
    EXPECT_EQ(findEntry(folder.path("REQ"), "IntPos.001"), folder.path("REQ/intpos.001"));
    EXPECT_EQ(findEntry(folder.path("REQ"), "IntPos.Sts"), folder.path("REQ/INTPOS.STS"));
    EXPECT_FALSE(findEntry(folder.path("REQ"), "IntPos.tmp"));
    EXPECT_FALSE(findEntry(folder.path("REQ"), "IntPos.00"));
    EXPECT_FALSE(findEntry(folder.path("NONE"), "IntPos.001"));
}

TEST(StandInFiles, HandsOverWholeUnderItsNameOpenToTheGroup)
{
    TestInstallation folder;
    makeFolders(folder.path("TEF/RESP"));
    // What an earlier writer left under the temporary name is replaced.
    folder.write("TEF/RESP/IntPos.tmp", "half");
    const mode_t previous = ::umask(077);
    handOver(folder.path("TEF/RESP"), "IntPos.001", "000-000 = CRT\r\n");
    ::umask(previous);
    EXPECT_EQ(folder.list("TEF/RESP"), (std::vector<std::string> { "IntPos.001" }));
    EXPECT_EQ(folder.read("TEF/RESP/IntPos.001"), "000-000 = CRT\r\n");
    struct stat status { };
    ASSERT_EQ(::stat(folder.path("TEF/RESP/IntPos.001").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0660U);
}

TEST(StandInFiles, AFileHeldByItsWriterIsReadOnlyOnceLetGo)
{
    TestInstallation folder;
    makeFolders(folder.path("RESP"));
    const std::string path = folder.path("RESP/IntPos.001");
    EXPECT_EQ(readHanded(path).state, HandedState::Missing);
    {
        const OpenFile held = handOverLocked(folder.path("RESP"), "IntPos.001", "bytes");
        EXPECT_EQ(readHanded(path).state, HandedState::Held);
    }
    const HandedFile read = readHanded(path);
    EXPECT_EQ(read.state, HandedState::Read);
    EXPECT_EQ(read.bytes, "bytes");
}

TEST(StandInFiles, AFileWrittenInPlaceGrowsInTheSameFile)
{
    TestInstallation folder;
    makeFolders(folder.path("RESP"));
    const std::string path = folder.path("RESP/IntPos.001");
    InPlaceFile file(folder.path("RESP"), "IntPos.001", "first\r\n");
    EXPECT_EQ(folder.read("RESP/IntPos.001"), "first\r\n");
    struct stat before { };
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    file.finish("rest\r\n");
    EXPECT_EQ(folder.read("RESP/IntPos.001"), "first\r\nrest\r\n");
    struct stat after { };
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    EXPECT_EQ(before.st_ino, after.st_ino) << "never a rename";
    EXPECT_EQ(folder.list("RESP"), (std::vector<std::string> { "IntPos.001" }));
}

} // namespace
} // namespace standin
