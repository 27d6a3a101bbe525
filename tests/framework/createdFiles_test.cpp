// Folders made for the program, and why one could not be, in the words the
// operator reads on every system.

#include "platform/createdFiles.h"
#include "support/testInstallation.h"

#include <gtest/gtest.h>

#include <clocale>
#include <optional>
#include <stdexcept>
#include <string>

namespace {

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

// The C library speaks English here, as on a till without its translations;
// the reason the operator reads is Portuguese all the same.
class EnglishSystem : public ::testing::Test {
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

TEST_F(EnglishSystem, AFolderThatCannotBeMadeIsToldInPortuguese)
{
    TestInstallation base;
    base.write("arquivo", "no caminho");
    const std::string tooLong(300, 'a');
    const struct {
        std::string path;
        std::string failedLevel;
        const char* reason;
    } cases[] = {
        { base.path("arquivo/TEF_DIAL/REQ"), base.path("arquivo/TEF_DIAL"), "Uma parte do caminho não é uma pasta" },
        { base.path("arquivo"), base.path("arquivo"), "Já existe um arquivo com esse nome" },
        { base.path(tooLong + "/REQ"), base.path(tooLong), "O nome ou o caminho é longo demais" },
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.path);
        EXPECT_EQ(creationFailure(entry.path),
            "Não foi possível criar a pasta \"" + entry.failedLevel + "\": " + entry.reason);
    }
}

// What keeps a user from a folder that is there only a system of modes or of
// access rules tells, tested with each; a missing folder reads the same.
TEST_F(EnglishSystem, AFolderThatIsNotThereIsRefusedInPortuguese)
{
    TestInstallation base;
    base.write("Configura/teftarvik.ini", "");
    EXPECT_FALSE(platform::folderRefusal(base.path("Configura")));
    const std::optional<platform::FolderRefusal> refusal = platform::folderRefusal(base.path("Ausente"));
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->reason,
        "Não foi possível usar a pasta \"" + base.path("Ausente") + "\": O arquivo ou a pasta não existe");
    EXPECT_EQ(refusal->group, "");
}

TEST(CreatedFolders, EveryMissingLevelIsMadeAndAnExistingFolderIsNoFailure)
{
    TestInstallation base;
    const std::string deep = base.path("TEF_DIAL/REQ/novo");
    platform::createFolders(deep);
    platform::createFolders(deep + "/");
    platform::createFolders(deep);
    base.write("TEF_DIAL/REQ/novo/IntPos.001", "x");
    EXPECT_EQ(base.read("TEF_DIAL/REQ/novo/IntPos.001"), "x");
}

} // namespace
