/*
 * Checks the Portuguese texts for common failures, reached from a plain errno number, from a
 * portable error code and from a real failed file system call.
 */
#include "platform/systemErrorText.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

TEST(SystemErrorText, TellsTheFailuresATillMeetsInPortugueseByCodeOrByMeaning)
{
    struct Case {
        int error;
        const char* text;
    };
    const Case cases[] = {
        { ENOENT, "O arquivo ou a pasta não existe" },
        { EACCES, "Permissão negada" },
        { ENOSPC, "Não há espaço livre no disco" },
        { EEXIST, "Já existe um arquivo com esse nome" },
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.text);
        EXPECT_EQ(platform::systemErrorText(entry.error), entry.text);
        // std::errc takes its values from the errno constants, so the cast keeps the meaning.
        EXPECT_EQ(platform::systemErrorText(std::make_error_code(static_cast<std::errc>(entry.error))), entry.text);
    }
}

TEST(SystemErrorText, AFailureOfTheFileSystemCallsIsToldInPortuguese)
{
    std::error_code error;
    // create_directory makes only the last level, so the absent parent makes it fail.
    std::filesystem::create_directory(std::filesystem::path("pasta_que_nao_existe") / "nem_esta", error);
    ASSERT_TRUE(error);
    EXPECT_EQ(platform::systemErrorText(error), "O arquivo ou a pasta não existe");
}
