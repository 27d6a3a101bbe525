/*
 * Exercises platform::WorkFolder on the real file system: its creation and removal, its clearing
 * of abandoned folders and its failure message. Each test gets a parent folder of its own, so
 * nothing else in the temporary directory can affect which folders are found.
 */
#include "platform/workFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>

namespace fs = std::filesystem;

namespace {

class WorkFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::random_device random;
        parent = fs::temp_directory_path() / ("teftarvik-workfolder-" + std::to_string(random()));
        fs::create_directories(parent);
    }
    void TearDown() override
    {
        // The error_code overload reports a failed removal here instead of throwing out of the
        // cleanup.
        std::error_code ignored;
        fs::remove_all(parent, ignored);
    }
    std::string parentText() const { return parent.generic_string(); }

    fs::path parent;
};

} // namespace

TEST_F(WorkFolderTest, IsMadeUnderTheParentAndGoesWithEverythingInIt)
{
    // Declared outside the block because the folder object is gone when its path is checked for
    // the last time.
    std::string path;
    {
        platform::WorkFolder folder(parentText(), "envio-");
        path = folder.path();
        EXPECT_TRUE(fs::is_directory(fs::u8path(path)));
        EXPECT_EQ(fs::u8path(path).parent_path(), parent);
        // Searching backwards from position 0 can match only at the start, so 0 means the name
        // begins with the prefix.
        EXPECT_EQ(fs::u8path(path).filename().string().rfind("envio-", 0), 0u);
        std::ofstream(fs::u8path(folder.filePath("relatorio.pdf"))) << "%PDF";
        EXPECT_TRUE(fs::exists(fs::u8path(folder.filePath("relatorio.pdf"))));
    }
    EXPECT_FALSE(fs::exists(fs::u8path(path)));
}

TEST_F(WorkFolderTest, ALeftoverNobodyHoldsIsRemovedButOneInUseAndTheUsersOwnStay)
{
    // A killed process's folder, one of a copy still running, and folders of
    // the user's that merely start alike.
    fs::create_directories(parent / "envio-Ab12Cd" / "dentro");
    // Lives to the end of the test, so its folder is still in use when the next one is made.
    std::optional<platform::WorkFolder> running;
    running.emplace(parentText(), "envio-");
    fs::create_directories(parent / "envio-fotos");
    // One character longer than the leftover's ending, so the prefix alone must not condemn a
    // folder.
    fs::create_directories(parent / "envio-Ab12Cd3");

    platform::WorkFolder folder(parentText(), "envio-");

    EXPECT_FALSE(fs::exists(parent / "envio-Ab12Cd"));
    EXPECT_TRUE(fs::is_directory(fs::u8path(running->path())));
    EXPECT_TRUE(fs::is_directory(parent / "envio-fotos"));
    EXPECT_TRUE(fs::is_directory(parent / "envio-Ab12Cd3"));
    EXPECT_NE(folder.path(), running->path());
}

TEST_F(WorkFolderTest, AParentThatCannotHoldItIsToldInTheMessage)
{
    try {
        platform::WorkFolder folder((parent / "nao-existe").generic_string(), "envio-");
        FAIL() << folder.path();
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("Não foi possível criar uma pasta de trabalho em"), std::string::npos)
            << error.what();
    }
}
