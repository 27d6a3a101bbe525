/*
 * Checks that the running program's reported path, read as UTF-8, is absolute, names a regular
 * file and has the expected stem.
 */
#include "platform/processPath.h"

#include <gtest/gtest.h>

#include <filesystem>

TEST(ProcessPath, IsTheFullPathOfTheRunningTestProgram)
{
    const std::filesystem::path program = std::filesystem::u8path(platform::programFilePath());
    EXPECT_TRUE(program.is_absolute()) << program;
    EXPECT_TRUE(std::filesystem::is_regular_file(program)) << program;
    EXPECT_EQ(program.stem().string(), "platform_tests");
}
