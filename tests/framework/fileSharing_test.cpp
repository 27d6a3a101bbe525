// Files that processes share: the base's lock, files handed over to a
// manager and read back while their writer may still hold them, lines that
// writers append at once, and a replacement while a reader holds the file.
// Locks of both systems belong to an open file, not to a process, so a
// second open in this process meets them as another process would.

#include "platform/fileAppend.h"
#include "platform/fileLock.h"
#include "platform/fileReplace.h"
#include "platform/handedFile.h"
#include "support/testInstallation.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

TEST(FileSharing, TheFolderLockIsHeldForTheLockObjectsLife)
{
    TestInstallation base;
    base.write("Configura/teftarvik.ini", "");
    const std::string folder = base.path("Configura");
    std::optional<platform::FileLock> first = platform::FileLock::tryLockFolder(folder);
    ASSERT_TRUE(first);
    EXPECT_FALSE(platform::FileLock::tryLockFolder(folder));
    EXPECT_FALSE(platform::FileLock::tryLockFolder(folder + "/"));

    // Moved, it is still held; dropped, the next copy takes the base.
    std::optional<platform::FileLock> moved = std::move(first);
    first.reset();
    EXPECT_FALSE(platform::FileLock::tryLockFolder(folder));
    moved.reset();
    EXPECT_TRUE(platform::FileLock::tryLockFolder(folder));

    EXPECT_THROW(platform::FileLock::tryLockFolder(base.path("Ausente")), std::runtime_error);
}

TEST(FileSharing, ALockedFileIsWaitedForUntilLetGo)
{
    TestInstallation base;
    base.write("Configura/.keep", "");
    const std::string path = base.path("Configura/teftarvik_simulador.lock");
    std::optional<platform::FileLock> held = platform::FileLock::lockFile(path);
    std::future<void> waiter = std::async(std::launch::async, [&] { platform::FileLock::lockFile(path); });
    EXPECT_EQ(waiter.wait_for(200ms), std::future_status::timeout);
    held.reset();
    EXPECT_EQ(waiter.wait_for(10s), std::future_status::ready);
    waiter.get();
}

TEST(FileSharing, AHandedFileIsReadOnlyOnceItsWriterLetsItGo)
{
    TestInstallation base;
    base.write("RESP/.keep", "");
    const std::string path = base.path("RESP/IntPos.001");
    EXPECT_EQ(platform::readHandedFile(path).outcome, platform::HandedRead::Missing);
    EXPECT_EQ(platform::readHandedFile(base.path("Ausente/IntPos.001")).outcome, platform::HandedRead::Missing);

    // What an earlier writer left under the temporary name is replaced, and
    // nothing stays under it.
    base.write("RESP/IntPos.tmp", "metade");
    platform::handOverFile(base.path("RESP/IntPos.tmp"), path, "000-000 = CRT\r\n");
    EXPECT_EQ(base.list("RESP"), (std::vector<std::string> { ".keep", "IntPos.001" }));
    {
        const platform::HeldFile held(path);
        const platform::HandedFile read = platform::readHandedFile(path);
        EXPECT_EQ(read.outcome, platform::HandedRead::Locked);
        EXPECT_EQ(read.bytes, "");
    }
    const platform::HandedFile read = platform::readHandedFile(path);
    EXPECT_EQ(read.outcome, platform::HandedRead::Read);
    EXPECT_EQ(read.bytes, "000-000 = CRT\r\n");

    // A second hand-over replaces the first.
    platform::handOverFile(base.path("RESP/IntPos.tmp"), path, "000-000 = ATV\r\n");
    EXPECT_EQ(platform::readHandedFile(path).bytes, "000-000 = ATV\r\n");
    EXPECT_THROW(platform::HeldFile(base.path("RESP/IntPos.002")), std::runtime_error);
}

// A reader of the file (an antivirus, the PDV reading the outcome) holds it
// for a moment: the replacement waits for it rather than failing.
TEST(FileSharing, AReplacementWaitsForAReaderThatHoldsTheFile)
{
    TestInstallation base;
    base.write("Configura/teftarvik_retorno.ini", "antes");
    const std::string path = base.path("Configura/teftarvik_retorno.ini");
    std::optional<platform::HeldFile> reader(std::in_place, path);
    std::jthread letGo([&] {
        std::this_thread::sleep_for(150ms);
        reader.reset();
    });
    platform::replaceFile(path, "depois", platform::Durability::Synced);
    letGo.join();
    EXPECT_EQ(base.read("Configura/teftarvik_retorno.ini"), "depois");
    platform::removeFile(path, platform::Durability::Synced);
    platform::removeFile(path, platform::Durability::Synced);
    EXPECT_FALSE(base.exists("Configura/teftarvik_retorno.ini"));
}

TEST(FileSharing, LinesAppendedAtOnceStayWholeAfterATornOne)
{
    TestInstallation base;
    base.write("Logs/teftarvik.log", "inteira\nrasgada pela me");
    const std::string path = base.path("Logs/teftarvik.log");
    constexpr int writers = 4;
    constexpr int linesEach = 50;
    {
        std::vector<std::jthread> threads;
        for (int writer = 0; writer < writers; ++writer)
            threads.emplace_back([&, writer] {
                for (int line = 0; line < linesEach; ++line)
                    platform::appendLine(path,
                        "escritor " + std::to_string(writer) + " linha " + std::to_string(line) + " "
                            + std::string(200, 'x'));
            });
    }
    platform::appendLine(base.path("Logs/novo.log"), "primeira");
    EXPECT_EQ(base.read("Logs/novo.log"), "primeira\n");

    std::istringstream lines(base.read("Logs/teftarvik.log"));
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "inteira");
    std::getline(lines, line);
    EXPECT_EQ(line, "rasgada pela me");
    int whole = 0;
    while (std::getline(lines, line)) {
        EXPECT_TRUE(line.starts_with("escritor ") && line.ends_with(std::string(200, 'x'))) << line;
        ++whole;
    }
    EXPECT_EQ(whole, writers * linesEach);
}

} // namespace
