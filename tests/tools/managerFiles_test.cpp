#include "managerFiles.h"

#include "managerProcess.h"
#include "support/testInstallation.h"

#include <gtest/gtest.h>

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

TEST(StandInFiles, HandsOverWholeUnderItsNameReplacingWhatWasThere)
{
    TestInstallation folder;
    makeFolders(folder.path("TEF/RESP"));
    // What an earlier writer left under the temporary name is replaced, and
    // so is an answer the other side has not taken.
    folder.write("TEF/RESP/IntPos.tmp", "half");
    folder.write("TEF/RESP/IntPos.001", "an older answer that was longer");
    handOver(folder.path("TEF/RESP"), "IntPos.001", "000-000 = CRT\r\n");
    EXPECT_EQ(folder.list("TEF/RESP"), (std::vector<std::string> { "IntPos.001" }));
    EXPECT_EQ(folder.read("TEF/RESP/IntPos.001"), "000-000 = CRT\r\n");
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
    const unsigned long long before = fileIdentity(path);
    ASSERT_NE(before, 0U);
    file.finish("rest\r\n");
    EXPECT_EQ(folder.read("RESP/IntPos.001"), "first\r\nrest\r\n");
    EXPECT_EQ(fileIdentity(path), before) << "never a rename";
    EXPECT_EQ(folder.list("RESP"), (std::vector<std::string> { "IntPos.001" }));
}

TEST(StandInFiles, AppendsWholeLinesToAFileMadeWhenMissing)
{
    TestInstallation folder;
    appendLine(folder.path("requisicoes.log"), R"({"000-000":"ATV"})");
    appendLine(folder.path("requisicoes.log"), R"({"000-000":"CRT"})");
    EXPECT_EQ(folder.read("requisicoes.log"), "{\"000-000\":\"ATV\"}\n{\"000-000\":\"CRT\"}\n");
}

} // namespace
} // namespace standin
