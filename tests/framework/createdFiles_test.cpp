// The modes of the files and folders the program creates: its user's and
// their group's, nobody else's, whatever the umask of whoever runs it; a file
// rewritten keeps what it denied.

#include "framework/libFiles.h"
#include "platform/fileAppend.h"
#include "platform/fileLock.h"
#include "platform/fileReplace.h"
#include "support/testInstallation.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

class Umask {
public:
    explicit Umask(mode_t mask)
        : previous_(::umask(mask))
    {
    }
    ~Umask() { ::umask(previous_); }
    Umask(const Umask&) = delete;
    Umask& operator=(const Umask&) = delete;

private:
    mode_t previous_;
};

struct stat statusOf(const std::string& path)
{
    struct stat status { };
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return status;
}

// In octal, as a failure shows it.
std::string octal(mode_t mode)
{
    char text[8];
    std::snprintf(text, sizeof text, "%o", static_cast<unsigned>(mode));
    return text;
}

std::string modeOf(const std::string& path)
{
    return octal(statusOf(path).st_mode & 07777);
}

TEST(CreatedFiles, AreTheOwnersAndTheGroupsWhateverTheUmask)
{
    const struct {
        const char* name;
        std::function<void(const std::string& path)> create;
    } creators[] = {
        { "a replaced file",
            [](const std::string& path) { platform::replaceFile(path, "x", platform::Durability::Synced); } },
        { "a prepared file",
            [](const std::string& path) { platform::prepareFile(path, "x", platform::Durability::Cached).commit(); } },
        { "an appended line", [](const std::string& path) { platform::appendLine(path, "x"); } },
        { "a lock file", [](const std::string& path) { platform::FileLock::lockFile(path); } },
    };
    for (const mode_t mask : { 0022, 0077, 0002, 0000 }) {
        SCOPED_TRACE("umask " + octal(mask));
        TestInstallation base;
        const Umask umask(mask);
        // Every level a folder getter makes, and the application folders.
        const std::string deep = file_folder(base.path("a/b/c"));
        for (const std::string& folder : { base.path("a"), base.path("a/b"), deep, file_configfolder() })
            EXPECT_EQ(modeOf(folder), "770") << folder;
        for (const auto& creator : creators) {
            SCOPED_TRACE(creator.name);
            const std::string path = file_configfolder() + "novo";
            creator.create(path);
            EXPECT_EQ(modeOf(path), "660");
            ::unlink(path.c_str());
        }
    }
}

TEST(CreatedFiles, ARewrittenFileKeepsWhatItDeniedAndIsClosedToOthers)
{
    const struct {
        mode_t before;
        mode_t replaced;
    } cases[] = {
        { 0600, 0600 },
        { 0640, 0640 },
        { 0644, 0640 },
        { 0660, 0660 },
        { 0664, 0660 },
        { 0666, 0660 },
        { 0775, 0660 },
        { 0440, 0440 },
    };
    TestInstallation base;
    // The umask leaves out the group, which the rewritten file keeps all
    // the same.
    const Umask umask(0077);
    const std::string path = base.path("Configura/teftarvik.ini");
    for (const auto& entry : cases) {
        SCOPED_TRACE(octal(entry.before));
        base.write("Configura/teftarvik.ini", "antes");
        ASSERT_EQ(::chmod(path.c_str(), entry.before), 0);
        platform::replaceFile(path, "depois", platform::Durability::Synced);
        EXPECT_EQ(modeOf(path), octal(entry.replaced));
        EXPECT_EQ(base.read("Configura/teftarvik.ini"), "depois");
    }
    // A line appended to an existing file leaves its mode alone.
    ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
    platform::appendLine(path, "linha");
    EXPECT_EQ(modeOf(path), "600");
}

// A shop's folders pass their group on: what the program makes in them is
// the group's, and a folder made there passes the group on too.
TEST(CreatedFiles, InAFolderThatPassesItsGroupOnTakeItsGroup)
{
    TestInstallation base;
    const Umask umask(0022);
    const std::string shared = file_folder(base.path("Compartilhada"));
    // Another group than the user's own, where the user may give one.
    const gid_t group = ::getuid() == 0 ? 1 : ::getgid();
    ASSERT_EQ(::chown(shared.c_str(), static_cast<uid_t>(-1), group), 0);
    ASSERT_EQ(::chmod(shared.c_str(), 02770), 0);

    const std::string folder = file_folder(shared + "Configura");
    platform::replaceFile(folder + "teftarvik_retorno.ini", "x", platform::Durability::Synced);
    EXPECT_EQ(modeOf(folder), "2770");
    EXPECT_EQ(statusOf(folder).st_gid, group);
    EXPECT_EQ(modeOf(folder + "teftarvik_retorno.ini"), "660");
    EXPECT_EQ(statusOf(folder + "teftarvik_retorno.ini").st_gid, group);
}

} // namespace
