/*
 * Checks how far a folder path can be climbed, when the application's folders come into being and
 * which bytes a text file gets. Climbing is tried on bare text first, then from the program's
 * path, which is kept between calls. The later tests work on an installation on disk: asking for a
 * folder makes it, while writing a file into a missing folder fails and is reported.
 */
#include "framework/libFiles.h"
#include "support/testInstallation.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(FolderUp, WorksOnTheTextOfEveryKindOfPath)
{
    struct Case {
        const char* folder;
        int levels;
        const char* expected;
    };
    // Results end in a separator. A climb that would reach the root or pass it is not made at all:
    // "/app/" up 1 stays "/app/", and "/a/b/c" up 5 gives "/a/b/c/" instead of stopping partway.
    // On a share, the server and share name together are the root.
    const Case cases[] = {
        { "C:\\APP\\bin\\", 1, "C:\\APP\\" },
        { "C:\\APP\\bin", 1, "C:\\APP\\" },
        { "C:\\APP\\", 1, "C:\\APP\\" },
        { "C:\\", 1, "C:\\" },
        { "C:\\A\\B\\C\\", 2, "C:\\A\\" },
        { "C:\\A\\B", 0, "C:\\A\\B\\" },
        { "\\\\servidor\\loja\\app\\bin\\", 1, "\\\\servidor\\loja\\app\\" },
        { "\\\\servidor\\loja\\app\\", 1, "\\\\servidor\\loja\\app\\" },
        { "\\\\servidor\\loja\\", 1, "\\\\servidor\\loja\\" },
        { "/opt/x/bin/", 1, "/opt/x/" },
        { "/app/", 1, "/app/" },
        { "/", 1, "/" },
        { "/a/b/c", 5, "/a/b/c/" },
        { "/a/b/c/", -1, "/a/b/c/" },
        { "relativa/pasta/", 1, "relativa/" },
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(std::string(entry.folder) + " up " + std::to_string(entry.levels));
        EXPECT_EQ(file_dirup(entry.folder, entry.levels), entry.expected);
    }
}

TEST(FolderUp, BaseFolderIsOneAboveTheProgramsFolder)
{
    const struct {
        const char* program;
        const char* base;
    } cases[] = { { "/opt/x/bin/teftarvik", "/opt/x/" }, { "/app/prog", "/app/" }, { "/prog", "/" } };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.program);
        file_setprogramfile(entry.program);
        EXPECT_EQ(file_dirupexe(1), entry.base);
    }
    // The path stays set after a call, so the last case's must not remain for the tests that
    // follow.
    file_setprogramfile({});
}

TEST(ApplicationFolders, AreCreatedUnderTheBaseWhenFirstAskedFor)
{
    TestInstallation installation;
    EXPECT_FALSE(installation.exists("Logs"));

    EXPECT_EQ(file_logsfolder(), installation.folderPath("Logs"));
    EXPECT_EQ(file_configfolder(), installation.folderPath("Configura"));
    EXPECT_EQ(file_imagesfolder(), installation.folderPath("Imagens"));
    EXPECT_EQ(file_soundsfolder(), installation.folderPath("Sons"));
    // Compared as a whole list, so a folder nobody asked for would fail it too.
    EXPECT_EQ(installation.list(""), (std::vector<std::string> { "Configura", "Imagens", "Logs", "Sons" }));
    EXPECT_EQ(file_logsfolder(), installation.folderPath("Logs")) << "an existing folder is returned as it is";
}

TEST(ApplicationFolders, FolderGetterCreatesEveryMissingLevel)
{
    TestInstallation installation;
    EXPECT_EQ(file_folder(installation.path("a/b/c")), installation.folderPath("a/b/c"));
    EXPECT_TRUE(std::filesystem::is_directory(installation.path("a/b/c")));
    EXPECT_EQ(file_folder(" \t"), installation.path("bin/")) << "a blank folder is the program's own";
}

TEST(TextForThePdv, HasCrLfLineEndsAndWindows1252Bytes)
{
    TestInstallation installation;
    ShownErrors shown;
    // LF, CR and CRLF each become one CRLF, and a last line without an end gets one. A character
    // that Windows-1252 lacks, such as the arrow, becomes a question mark without an error.
    const struct {
        const char* text;
        const char* bytes;
    } cases[] = {
        { "linha 1\nlinha 2", "linha 1\r\nlinha 2\r\n" },
        { "a\r\nb\rc\n", "a\r\nb\r\nc\r\n" },
        { "Transação não autorizada €", "Transa\xE7\xE3o n\xE3o autorizada \x80\r\n" },
        { "seta →", "seta ?\r\n" },
        { "", "" },
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.text);
        // The cases share one file, so each also shows that the earlier content is replaced, not
        // added to.
        file_write(installation.path("mensagem.txt"), entry.text);
        EXPECT_EQ(installation.read("mensagem.txt"), entry.bytes);
    }
    EXPECT_TRUE(shown.texts.empty());

    file_write(installation.path("nao/existe/mensagem.txt"), "x");
    ASSERT_EQ(shown.texts.size(), 1u);
    // rfind from position 0 only asks whether the text starts this way; the reason after it is
    // left open.
    EXPECT_EQ(shown.texts[0].rfind("Erro em \"file_write\": ", 0), 0u);
    EXPECT_NE(installation.read("Logs/log_libFiles.txt").find("função \"file_write\""), std::string::npos);
}

} // namespace
