/*
 * Exercises the error log from the recorded trace to the file and the message shown. log_trace
 * adds lines to a pending trace held outside the fixture; log_error then writes to the file named
 * after the unit, shows the message, or both, as its flags say, and a write uses up the trace. The
 * fixture supplies a scratch installation, a fixed clock and a collector of shown messages, so
 * whole files can be compared byte for byte.
 */
#include "framework/libDialogsState.h"
#include "framework/libInifile.h"
#include "framework/liblog.h"
#include "framework/textCodec.h"
#include "support/testInstallation.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Must match the fixture's clock, day first; the expected file texts are built from it.
constexpr const char* stamp = "15/12/2026 - 10:30:00: ";

class ErrorLog : public ::testing::Test {
protected:
    TestInstallation installation;
    FixedClock clock { 2026, 12, 15, 10, 30, 0 };
    ShownErrors shown;

    // The pending trace outlives a test, so lines left by an earlier one would otherwise turn up
    // in this one's log.
    void SetUp() override { discardPendingTrace(); }
};

// Counts as the log's caps do: an accented letter is one character although it takes two bytes.
size_t characters(const std::string& text)
{
    return utf8::characterCount(text);
}

TEST_F(ErrorLog, FirstFailureWritesTraceBlankLineAndErrorAndShowsIt)
{
    log_trace("libFiles", "file_dirup");
    log_trace("libInifile", "ini_loadstring");
    log_error("libInifile", "ini_loadstring", "arquivo inválido", logAll);

    // The empty line closes the trace, and the error's own line follows it. The trace lists both
    // calls in the order they were recorded.
    EXPECT_EQ(installation.read("Logs/log_libInifile.txt"),
        std::string(stamp) + "unit \"libFiles\" - função \"file_dirup\"\r\n" + stamp
            + "unit \"libInifile\" - função \"ini_loadstring\"\r\n" + "\r\n" + stamp
            + "função \"ini_loadstring\" - arquivo inválido\r\n");
    EXPECT_EQ(shown.texts, std::vector<std::string> { "Erro em \"ini_loadstring\": arquivo inválido" });
    EXPECT_EQ(log_pendingtrace(), "");
}

TEST_F(ErrorLog, RealRoutineFailureNamesItsUnitAndRoutine)
{
    // A folder standing where the settings file belongs makes the save fail through the real code
    // path.
    std::filesystem::create_directories(installation.path("Configura/teftarvik.ini"));
    ini_savestring("teftarvik.ini", "tarvik", "pdv", "1");

    const std::string log = installation.read("Logs/log_libInifile.txt");
    // The double line break means that this was the last routine traced before the failure.
    EXPECT_NE(log.find("unit \"libInifile\" - função \"ini_savestring\"\r\n\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("função \"ini_savestring\" - Não foi possível"), std::string::npos) << log;
    EXPECT_NE(log.find(installation.folderPath("Configura") + "teftarvik.ini"), std::string::npos) << log;
    ASSERT_EQ(shown.texts.size(), 1u);
    EXPECT_EQ(shown.texts[0].rfind("Erro em \"ini_savestring\": ", 0), 0u);
}

TEST_F(ErrorLog, SecondFailureCarriesOnlyTheTraceRecordedSinceTheFirst)
{
    log_trace("libA", "primeira");
    log_error("libA", "primeira", "um", logAll);
    log_trace("libA", "segunda");
    log_error("libA", "segunda", "dois", logAll);

    EXPECT_EQ(installation.read("Logs/log_libA.txt"),
        std::string(stamp) + "unit \"libA\" - função \"primeira\"\r\n\r\n" + stamp + "função \"primeira\" - um\r\n"
            + stamp + "unit \"libA\" - função \"segunda\"\r\n\r\n" + stamp + "função \"segunda\" - dois\r\n");
}

TEST_F(ErrorLog, TraceWithMessageAndWriteWithoutTrace)
{
    // The message's own blanks are kept, which is why two spaces follow the dash's own.
    log_trace("libA", "rotina", "  detalhe ");
    EXPECT_EQ(log_pendingtrace(), std::string(stamp) + "unit \"libA\" - função \"rotina\" -   detalhe \r\n");

    // Without logWithTrace the pending line stays out of the file, yet it is dropped all the same
    // and will not appear with a later failure.
    log_error("libA", "rotina", "falhou", logShow | logWrite);
    EXPECT_EQ(installation.read("Logs/log_libA.txt"), std::string(stamp) + "função \"rotina\" - falhou\r\n");
    EXPECT_EQ(log_pendingtrace(), "") << "every write consumes the trace";
}

TEST_F(ErrorLog, AbortTextInAnyCaseIsNeitherWrittenNorShown)
{
    // The abort text is matched without regard to case and anywhere in the message, as the third
    // one shows.
    for (const char* message : { "Operation aborted", "OPERATION ABORTED", "falha: operation Aborted no meio" }) {
        SCOPED_TRACE(message);
        log_error("libReport", "rep_print", message, logAll);
        log_error("libReport", "rep_print", OperationAborted().what(), logAll);
    }
    EXPECT_FALSE(installation.exists("Logs/log_libReport.txt"));
    EXPECT_TRUE(shown.texts.empty());
}

TEST_F(ErrorLog, QuietFlagsAndOpenDialogWriteWithoutShowing)
{
    log_error("libInterface", "int_setcontrol", "sem janela", logWrite | logWithTrace);
    // While a dialog is open the error is still written, but no message is shown, even with
    // logAll.
    DialogOpen = true;
    log_error("libDialogs", "dlg_dialog", "dentro da caixa", logAll);
    // The flag is global: left set, it would silence the messages that later tests expect.
    DialogOpen = false;

    EXPECT_TRUE(shown.texts.empty());
    EXPECT_TRUE(installation.exists("Logs/log_libInterface.txt"));
    EXPECT_TRUE(installation.exists("Logs/log_libDialogs.txt"));
}

TEST_F(ErrorLog, FileStaysWithinItsCapDroppingOldestLines)
{
    // Accented lines: the cap counts characters, not bytes. The file starts
    // exactly at the cap.
    const std::string firstLine = std::string(stamp) + "primeira";
    // The three accented letters make this line three bytes longer than its character count, so a
    // cap measured in bytes would give a different result.
    const std::string oldLine = std::string(stamp) + "função \"antiga\" - " + std::string(960, 'x') + "ç";
    // The 2 is for the line break: 23 characters of stamp, 18 of routine text, 960 x and one ç
    // make 1002, so a line costs 1004.
    const size_t lineCharacters = characters(oldLine) + 2;
    std::string content = firstLine + "\r\n";
    size_t total = characters(content);
    while (total + lineCharacters <= logFileCap) {
        content += oldLine + "\r\n";
        total += lineCharacters;
    }
    // Fills the remaining room to the exact character. It needs at least 2 left for the line
    // break, because the unsigned subtraction would wrap below that; recheck this when changing
    // the cap or the line lengths.
    content += std::string(logFileCap - total - 2, 'z') + "\r\n";
    ASSERT_EQ(characters(content), logFileCap);
    installation.write("Logs/log_libA.txt", content);

    log_error("libA", "nova", "última", logWrite);

    const std::string log = installation.read("Logs/log_libA.txt");
    EXPECT_LE(characters(log), logFileCap);
    // The new line needs 47 characters and the first line frees just 33, so one old line of 1004
    // has to go too. That leaves the file 990 below the cap, less than one old line.
    EXPECT_GT(characters(log) + lineCharacters, logFileCap) << "only as many lines as needed are dropped";
    EXPECT_EQ(log.find("primeira"), std::string::npos);
    const std::string lastLine = std::string(stamp) + "função \"nova\" - última\r\n";
    EXPECT_EQ(log.substr(log.size() - lastLine.size()), lastLine);
}

TEST_F(ErrorLog, PendingTraceKeepsOnlyItsNewestLines)
{
    // The calls must add up to more than pendingTraceCap, or nothing would be dropped and the
    // check for "rotina0" would fail.
    for (int call = 0; call < 2000; ++call)
        log_trace("libString", "rotina" + std::to_string(call));

    const std::string trace = log_pendingtrace();
    const size_t lineLength = characters(std::string(stamp) + "unit \"libString\" - função \"rotina1999\"\r\n");
    EXPECT_LE(characters(trace), pendingTraceCap);
    // Lower bound: with room for another line of the longest kind, more would have been dropped
    // than the cap requires.
    EXPECT_GT(characters(trace) + lineLength, pendingTraceCap);
    EXPECT_NE(trace.find("\"rotina1999\"\r\n"), std::string::npos);
    EXPECT_EQ(trace.find("\"rotina0\""), std::string::npos);
}

TEST_F(ErrorLog, UnitsWriteToTheirOwnFiles)
{
    log_error("libInifile", "a", "x", logWrite);
    log_error("libString", "b", "y", logWrite);
    // The folder also holds log_descarte.txt, which neither call names, so the exact list has to
    // include it.
    EXPECT_EQ(installation.list("Logs"),
        (std::vector<std::string> { "log_descarte.txt", "log_libInifile.txt", "log_libString.txt" }));
}

TEST_F(ErrorLog, FailingWriterReportsOnceAndConsumesTheTrace)
{
    // A file where the Logs folder should be: no log can be written.
    std::filesystem::remove_all(installation.path("Logs"));
    // A plain file now has the folder's name, so opening a log beneath it fails.
    installation.write("Logs", "not a folder");
    log_trace("libA", "rotina");

    log_error("libA", "rotina", "original", logAll);

    // The writer's own failure is shown first and does not hide the original error, which still
    // follows.
    ASSERT_EQ(shown.texts.size(), 2u);
    EXPECT_EQ(shown.texts[0].rfind("Erro em \"log_writefile\": ", 0), 0u);
    EXPECT_EQ(shown.texts[1], "Erro em \"rotina\": original");
    // The trace is gone although it reached no file, so it cannot leak into the next failure's
    // log.
    EXPECT_EQ(log_pendingtrace(), "");
}

TEST_F(ErrorLog, GuardReportsFailuresAndReturnsEmptyResults)
{
    // The return types are spelled out because a lambda that just throws would be deduced as void,
    // leaving no empty result to check. The thrown 42 is no std::exception and has no text, hence
    // the general message.
    const int number = log_traced("libA", "contar", []() -> int { throw std::runtime_error("sem número"); });
    const std::string text = log_guarded("libA", "textar", []() -> std::string { throw 42; });

    EXPECT_EQ(number, 0);
    EXPECT_EQ(text, "");
    EXPECT_EQ(shown.texts,
        (std::vector<std::string> { "Erro em \"contar\": sem número", "Erro em \"textar\": Falha desconhecida" }));
    const std::string log = installation.read("Logs/log_libA.txt");
    // The test records no trace itself, so this line shows that log_traced did so before running
    // the body.
    EXPECT_NE(log.find("unit \"libA\" - função \"contar\"\r\n\r\n"), std::string::npos) << log;
}

} // namespace
