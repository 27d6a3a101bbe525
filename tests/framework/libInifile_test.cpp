/*
 * Loads and saves single keys of a settings file and looks at the file's raw bytes beside them. A
 * test lays down the content, calls a load or a save, then compares the value or the whole file,
 * so a change to any other line shows. Failures do not reach the caller as exceptions: they are
 * collected as shown errors, and a load still returns a value.
 */
#include "framework/libInifile.h"
#include "support/testInstallation.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Built anew for each test, so shown errors are counted from zero. store and stored go past the
// ini functions, which keeps a fault in loading from hiding one in saving.
class SettingsFile : public ::testing::Test {
protected:
    TestInstallation installation;
    ShownErrors shown;

    void store(const std::string& content) const { installation.write("Configura/teste.ini", content); }
    std::string stored() const { return installation.read("Configura/teste.ini"); }
};

TEST_F(SettingsFile, MissingFileReadsDefaultsWithoutCreatingIt)
{
    EXPECT_EQ(ini_loadstring("teste.ini", "s", "k", "padrão"), "padrão");
    EXPECT_EQ(ini_loadinteger("teste.ini", "s", "k", 7), 7);
    EXPECT_TRUE(ini_loadbool("teste.ini", "s", "k", true));
    EXPECT_TRUE(installation.exists("Configura"));
    // Only a save makes the file; a load that finds none is no error either.
    EXPECT_FALSE(installation.exists("Configura/teste.ini"));
    EXPECT_TRUE(shown.texts.empty());
}

TEST_F(SettingsFile, BooleansAndIntegersFollowTheStoredForms)
{
    struct Case {
        const char* stored;
        bool asBool; // read with default true
        int asInteger; // read with default -1
    };
    // As a boolean, a value is true when its first character is 1, so "12x" is true and "true" is
    // false. As an integer, the whole value must be a decimal number in range once the blanks
    // around it are dropped; otherwise the default -1 comes back, as for "12x" and 99999999999.
    const Case cases[] = {
        { "1", true, 1 },
        { "1abc", true, -1 },
        { "0", false, 0 },
        { "true", false, -1 },
        { "S", false, -1 },
        { "", true, -1 },
        { "12x", true, -1 },
        { "  42  ", false, 42 },
        { "-5", false, -5 },
        { "+8", false, 8 },
        { "99999999999", false, -1 },
        { "$1F", false, -1 },
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.stored);
        store(std::string("[s]\r\nk=") + entry.stored + "\r\n");
        EXPECT_EQ(ini_loadbool("teste.ini", "s", "k", true), entry.asBool);
        EXPECT_EQ(ini_loadinteger("teste.ini", "s", "k", -1), entry.asInteger);
    }
    // The cases above all pass true as the default; this one shows that a missing key gives back
    // false when asked to.
    EXPECT_FALSE(ini_loadbool("teste.ini", "s", "ausente", false));
}

TEST_F(SettingsFile, TextsReadAsUtf8OrWindows1252)
{
    // Both encodings stand in one file, so the choice cannot be made once for the whole file.
    store("[s]\r\nutf8=Impressora Térmica\r\nwindows=Jo\xE3o da Concei\xE7\xE3o\r\nvazio=\r\n");
    EXPECT_EQ(ini_loadstring("teste.ini", "s", "utf8", ""), "Impressora Térmica");
    EXPECT_EQ(ini_loadstring("teste.ini", "s", "windows", ""), "João da Conceição");
    // A key that is present but empty is a text of its own; the default is for a missing key.
    EXPECT_EQ(ini_loadstring("teste.ini", "s", "vazio", "padrão"), "");
}

// Printer names, the e-mail account and the scenarios' texts may hold ';'
// and '#': only a line that starts with one is a comment.
TEST_F(SettingsFile, ValuesHoldingCommentMarksReadAndWriteWhole)
{
    for (const std::string value : { "a;b", "a#b" }) {
        SCOPED_TRACE(value);
        const std::string file = "[s]\r\nk=" + value + "\r\n";
        store(file);
        EXPECT_EQ(ini_loadstring("teste.ini", "s", "k", ""), value);
        ini_savestring("teste.ini", "s", "k", value);
        EXPECT_EQ(stored(), file);
    }
}

TEST_F(SettingsFile, NamesMatchWithoutRegardToCase)
{
    store("; tema do sistema\r\n[TEMA]\r\nTHEMECOLOR = 5\r\n");
    EXPECT_EQ(ini_loadinteger("teste.ini", "tema", "themecolor", 0), 5);

    ini_saveinteger("teste.ini", "Tema", "ThemeColor", 9);
    // The saved line keeps the file's spelling of the key, not the caller's, and loses the blanks
    // around the equals sign.
    EXPECT_EQ(stored(), "; tema do sistema\r\n[TEMA]\r\nTHEMECOLOR=9\r\n");
}

// A file edited by hand may hold a key twice: the first one counts, for
// reading and for writing alike, so that a saved value is the one read back.
TEST_F(SettingsFile, AKeyTwiceIsReadAndWrittenAtItsFirstPlace)
{
    store("[tarvik]\r\npdv=1\r\npdv=2\r\n[tarvik]\r\npdv=3\r\n");
    EXPECT_EQ(ini_loadstring("teste.ini", "tarvik", "pdv", ""), "1");

    ini_savestring("teste.ini", "tarvik", "pdv", "7");
    EXPECT_EQ(ini_loadstring("teste.ini", "tarvik", "pdv", ""), "7");
    EXPECT_EQ(stored(), "[tarvik]\r\npdv=7\r\npdv=2\r\n[tarvik]\r\npdv=3\r\n");
}

TEST_F(SettingsFile, WritingOneKeyKeepsEverythingElse)
{
    store("[tarvik]\nempresa=11222333000181\n# comentário\n\n[cupom]\nlargura=80\n");

    ini_savestring("teste.ini", "tarvik", "pdv", "1");
    ini_savebool("teste.ini", "cupom", "quebra", true);
    ini_savestring("teste.ini", "novo", "nome", "Açaí");

    // A new key goes after its section's last line that is not blank, here the comment, so the
    // blank line still parts the sections. A new section gets a blank line before it, and the LF
    // line ends become CRLF throughout.
    EXPECT_EQ(stored(),
        "[tarvik]\r\nempresa=11222333000181\r\n# comentário\r\npdv=1\r\n\r\n[cupom]\r\nlargura=80\r\nquebra=1\r\n\r\n"
        "[novo]\r\nnome=Açaí\r\n");
    EXPECT_EQ(ini_loadstring("teste.ini", "novo", "nome", ""), "Açaí");
}

TEST_F(SettingsFile, FirstWriteCreatesFolderFileSectionAndKey)
{
    // With the folder gone too, the save has to make every level itself.
    std::filesystem::remove_all(installation.path("Configura"));
    ini_saveinteger("teste.ini", "retorno", "valor", -15);
    EXPECT_EQ(stored(), "[retorno]\r\nvalor=-15\r\n");
}

TEST_F(SettingsFile, ValueWithLineBreaksCannotAddKeys)
{
    ini_savestring("teste.ini", "retorno", "mensagem", "recusada\r\nsucesso=sim");
    EXPECT_EQ(ini_loadstring("teste.ini", "retorno", "sucesso", "ausente"), "ausente");
    // CR and LF each become a space, hence the two spaces, and the rest stays on the same line as
    // part of the value.
    EXPECT_EQ(ini_loadstring("teste.ini", "retorno", "mensagem", ""), "recusada  sucesso=sim");
}

TEST_F(SettingsFile, FailedWriteIsReportedAndLeavesTheOldFile)
{
    // A folder under the file's name makes loading and saving fail whatever rights the user
    // running the test has.
    std::filesystem::create_directories(installation.path("Configura/pasta.ini"));
    ini_savestring("pasta.ini", "s", "k", "v");
    ASSERT_EQ(shown.texts.size(), 1u);
    EXPECT_EQ(shown.texts[0].rfind("Erro em \"ini_savestring\": ", 0), 0u);
    // Unlike a missing file, one that cannot be read does not give the default, and it adds a
    // second shown error.
    EXPECT_EQ(ini_loadstring("pasta.ini", "s", "k", "padrão"), "") << "an unreadable file reads empty";
    EXPECT_EQ(shown.texts.size(), 2u);
}

} // namespace
