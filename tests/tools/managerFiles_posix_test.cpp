#include "managerFiles.h"

#include "support/testInstallation.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace standin {
namespace {

// At a shop the point of sale runs as another member of the group.
TEST(StandInFilesOnPosix, FilesAreOpenToTheGroupWhateverTheUmask)
{
    TestInstallation folder;
    const mode_t previous = ::umask(077);
    makeFolders(folder.path("TEF/RESP"));
    handOver(folder.path("TEF/RESP"), "IntPos.001", "000-000 = CRT\r\n");
    appendLine(folder.path("requisicoes.log"), "{}");
    ::umask(previous);
    for (const char* relative : { "TEF", "TEF/RESP" }) {
        struct stat status { };
        ASSERT_EQ(::stat(folder.path(relative).c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0770U) << relative;
    }
    for (const char* relative : { "TEF/RESP/IntPos.001", "requisicoes.log" }) {
        struct stat status { };
        ASSERT_EQ(::stat(folder.path(relative).c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0660U) << relative;
    }
}

} // namespace
} // namespace standin
