// Watching a folder for another program's changes, with the system's notices
// and by looking: a change ends the wait long before its limit, a folder that
// appears (or comes back) later is watched, and window events go on meanwhile.
// Bounds are generous on purpose: they tell a wake-up from a wait that ran to
// its limit, not how fast either is.

#include "platform/eventPump.h"
#include "platform/folderWatch.h"
#include "support/testInstallation.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using platform::FolderNotices;

// Far longer than any wake-up takes, by notice or by look.
constexpr std::chrono::milliseconds longLimit = 10s;
constexpr std::chrono::milliseconds wokeWellBefore = 5s;

struct Mode {
    const char* name;
    FolderNotices notices;
};
constexpr Mode modes[] = { { "notices", FolderNotices::System }, { "looking", FolderNotices::Looking } };

void writeFile(const fs::path& path, const std::string& bytes, std::ios::openmode mode = std::ios::trunc)
{
    std::ofstream(path, std::ios::binary | mode) << bytes;
}

// Does the change from another thread a moment after the wait began, as
// another program would.
class LaterChange {
public:
    explicit LaterChange(std::function<void()> change)
        : thread_([change = std::move(change)] {
            std::this_thread::sleep_for(100ms);
            change();
        })
    {
    }

private:
    std::jthread thread_;
};

// How long a wait took, and what it said.
struct Waited {
    bool changed;
    std::chrono::milliseconds took;
};

Waited waitOn(platform::FolderWatch& watch, std::chrono::milliseconds limit)
{
    const auto start = std::chrono::steady_clock::now();
    const bool changed = watch.waitForChange(limit);
    return { changed, std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start) };
}

TEST(FolderWatch, EachKindOfChangeEndsTheWaitLongBeforeItsLimit)
{
    const struct {
        const char* name;
        std::function<void(const fs::path& folder, const fs::path& outside)> change;
    } changes[] = {
        { "a file created", [](const fs::path& folder, const fs::path&) { writeFile(folder / "IntPos.Sts", "x"); } },
        { "a file written in place",
            [](const fs::path& folder, const fs::path&) {
                writeFile(folder / "IntPos.001", "999-999 = 0\r\n", std::ios::app);
            } },
        { "a file removed", [](const fs::path& folder, const fs::path&) { fs::remove(folder / "IntPos.001"); } },
        { "a file moved in",
            [](const fs::path& folder, const fs::path& outside) {
                fs::rename(outside / "IntPos.tmp", folder / "IntPos.Sts");
            } },
    };
    for (const Mode& mode : modes) {
        for (const auto& entry : changes) {
            SCOPED_TRACE(std::string(mode.name) + ": " + entry.name);
            TestInstallation base;
            base.write("RESP/IntPos.001", "000-000 = CRT\r\n");
            base.write("Temp/IntPos.tmp", "000-000 = ATV\r\n");
            const fs::path folder = base.path("RESP");
            const fs::path outside = base.path("Temp");
            const auto watch = platform::watchFolder(folder.string(), mode.notices);

            const Waited waited = [&] {
                LaterChange later([&] { entry.change(folder, outside); });
                return waitOn(*watch, longLimit);
            }();
            EXPECT_TRUE(waited.changed);
            EXPECT_LT(waited.took, wokeWellBefore);
        }
    }
}

TEST(FolderWatch, AChangeBetweenWaitsEndsTheNextWaitAtOnce)
{
    for (const Mode& mode : modes) {
        SCOPED_TRACE(mode.name);
        TestInstallation base;
        base.write("RESP/.keep", "");
        const auto watch = platform::watchFolder(base.path("RESP"), mode.notices);
        base.write("RESP/IntPos.Sts", "000-000 = ATV\r\n");
        const Waited waited = waitOn(*watch, longLimit);
        EXPECT_TRUE(waited.changed);
        EXPECT_LT(waited.took, wokeWellBefore);
    }
}

int pumped = 0;

TEST(FolderWatch, AQuietFolderRunsTheWaitToItsLimitWithTheWindowsAlive)
{
    platform::setEventPump([] { ++pumped; });
    for (const Mode& mode : modes) {
        SCOPED_TRACE(mode.name);
        TestInstallation base;
        base.write("RESP/.keep", "");
        const auto watch = platform::watchFolder(base.path("RESP"), mode.notices);
        pumped = 0;
        EXPECT_FALSE(watch->waitForChange(300ms));
        // Window events were let through several times, not once at the end.
        EXPECT_GE(pumped, 3);
    }
    platform::setEventPump(nullptr);
}

// A folder the manager has not made yet, or that is taken away and made
// again, is watched once it is there: with notices where the system gives
// them.
TEST(FolderWatch, AFolderThatAppearsLaterIsWatched)
{
    for (const Mode& mode : modes) {
        SCOPED_TRACE(mode.name);
        TestInstallation base;
        const fs::path folder = base.path("TEF_DIAL/RESP");
        const auto watch = platform::watchFolder(folder.string(), mode.notices);
        EXPECT_FALSE(watch->systemNotifies());

        const auto changeUntilSeen = [&](const std::function<void()>& change, const std::function<bool()>& seen) {
            LaterChange later(change);
            // Wake-ups may come of steps before the one awaited: waits go on
            // until what was done shows, each well before its limit.
            const auto start = std::chrono::steady_clock::now();
            do {
                ASSERT_TRUE(watch->waitForChange(longLimit));
            } while (!seen() && std::chrono::steady_clock::now() - start < wokeWellBefore);
            EXPECT_TRUE(seen());
        };
        const auto there = [](const fs::path& path) { return [path] { return fs::exists(path); }; };
        changeUntilSeen([&] { fs::create_directories(folder); }, there(folder));
        changeUntilSeen([&] { writeFile(folder / "IntPos.Sts", "x"); }, there(folder / "IntPos.Sts"));
        // Notices as for a folder that was there from the start, where the
        // system has them.
        EXPECT_EQ(watch->systemNotifies(), platform::watchFolder(folder.string(), mode.notices)->systemNotifies());
        // Taken away and made again: the new folder is the one watched.
        changeUntilSeen([&] { fs::remove_all(folder); }, [&] { return !fs::exists(folder); });
        changeUntilSeen([&] { fs::create_directories(folder); }, there(folder));
        changeUntilSeen([&] { writeFile(folder / "IntPos.001", "x"); }, there(folder / "IntPos.001"));
    }
}

} // namespace
