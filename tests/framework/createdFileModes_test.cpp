// The modes of the files and folders the program creates: its user's and
// their group's, nobody else's, whatever the umask of whoever runs it; a file
// rewritten keeps what it denied. POSIX only: Windows has no modes, and the
// base's access rules are the installer's.

#include "framework/libFiles.h"
#include "platform/createdFiles.h"
#include "platform/fileAppend.h"
#include "platform/fileLock.h"
#include "platform/fileReplace.h"
#include "platform/systemErrorText.h"
#include "support/testInstallation.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <functional>
#include <stdexcept>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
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

// Why a folder could not be made, as the operator reads it; empty when it
// was made.
std::string creationFailure(const std::string& path)
{
    try {
        platform::createFolders(path);
    } catch (const std::runtime_error& failure) {
        return failure.what();
    }
    return {};
}

// The same, tried by a user who may not write where root may: root is never
// refused, so a child process gives its rights up first.
std::string creationFailureAsAnotherUser(const std::string& path)
{
    if (::getuid() != 0)
        return creationFailure(path);
    int channel[2];
    if (::pipe(channel) != 0)
        return "pipe: " + std::string(std::strerror(errno));
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        const gid_t nobody = 65534;
        std::string text = ::setgroups(0, nullptr) == 0 && ::setgid(nobody) == 0 && ::setuid(nobody) == 0
            ? creationFailure(path)
            : "não deixou de ser root";
        const ssize_t written = ::write(channel[1], text.data(), text.size());
        ::_exit(written == static_cast<ssize_t>(text.size()) ? 0 : 1);
    }
    ::close(channel[1]);
    std::string text;
    char buffer[512];
    for (ssize_t count; (count = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(count));
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return text;
}

// The C library speaks English here, as on a till without its translations;
// the reason the operator reads is Portuguese all the same.
class EnglishSystemOfUsers : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous_ = std::setlocale(LC_ALL, nullptr);
        std::setlocale(LC_ALL, "C");
    }
    void TearDown() override { std::setlocale(LC_ALL, previous_.c_str()); }

private:
    std::string previous_;
};

// What only a system of modes and users can refuse; the reasons of the other
// failures are tested with the folders on every system.
TEST_F(EnglishSystemOfUsers, AFolderClosedToThisUserIsToldInPortuguese)
{
    TestInstallation base;
    // In a folder this user may not write.
    const std::string closed = base.path("Fechada");
    ASSERT_EQ(::mkdir(closed.c_str(), 0555), 0);
    ASSERT_EQ(::chmod(base.base().c_str(), 0755), 0);
    EXPECT_EQ(creationFailureAsAnotherUser(closed + "/REQ"),
        "Não foi possível criar a pasta \"" + closed + "/REQ\": Permissão negada");

    // A failure a till hardly meets keeps the system's own words.
    EXPECT_EQ(platform::systemErrorText(EHOSTUNREACH), std::strerror(EHOSTUNREACH));
}

} // namespace
