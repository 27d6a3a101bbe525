// The program as an integrator meets it where they typed the command: the
// help and the version, a command line that names no command, a PDV started
// with no display to open, Qt's own messages kept off the standard error,
// and the version that opens each run's lines in the journal.

#include "e2e/terminalProcess.h"
#include "platform/fileLock.h"
#include "terminal/tefState.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const std::vector<std::string> commandNames = { "CONFIGURA", "CREDITO", "DEBITO", "CREDIARIO", "REIMPRIME", "CANCELA",
    "CPF", "FONE", "SENHA", "RECARGA", "PRINTTEST" };

// Every entry of the base with the bytes of its files (the program's own
// aside): what a run that must touch nothing leaves as it found it.
std::map<std::string, std::string> baseEntries(const TerminalInstallation& till)
{
    std::map<std::string, std::string> entries;
    const fs::path base = till.files().base();
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(base)) {
        const std::string relative = entry.path().lexically_relative(base).string();
        entries[relative] = entry.is_regular_file() && relative != "bin/teftarvik" ? till.files().read(relative) : "";
    }
    return entries;
}

// A till whose PDV had a success from an earlier run, which a run that does
// nothing must leave for what it is.
void writeEarlierOutcome(const TerminalInstallation& till)
{
    till.writeValidSettings();
    till.writeScenario("{}");
    till.files().write("Configura/teftarvik_retorno.ini", "[retorno]\r\nsucesso=sim\r\nnsu=123\r\n");
    till.files().write("Configura/teftarvik_retorno_mensagem.txt", "SALDO INSUFICIENTE\r\n");
}

// Started as from a service: the window system left to Qt, with no display
// to open, or one that cannot be opened.
void withoutDisplay(TerminalInstallation& till, const std::optional<std::string>& display)
{
    till.setPlatform("");
    till.setEnvironment("DISPLAY", display);
    till.setEnvironment("WAYLAND_DISPLAY", std::nullopt);
}

// Qt finds the private runtime folder open to others and says so as it
// starts, before the program knows its folders.
void makeQtWarnAtStart(const TerminalInstallation& till)
{
    fs::permissions(till.files().path("Temp/runtime"),
        fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec,
        fs::perm_options::add);
}

std::string commandLineText(const std::vector<std::string>& arguments)
{
    std::string text;
    for (const std::string& argument : arguments)
        text += "[" + argument + "]";
    return text.empty() ? "no arguments" : text;
}

TEST(CommandLine, HelpAndVersionNeedNoDisplayAndTouchNothing)
{
    const std::string help = "Uso: teftarvik COMANDO [ARG2 [ARG3 [ARG4]]]\n";
    const struct {
        const char* option;
        std::string output;
    } cases[] = {
        { "--help", help },
        { "-h", help },
        { "--version", std::string("teftarvik ") + TEF_PROGRAM_VERSION + "\n" },
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.option);
        TerminalInstallation till;
        writeEarlierOutcome(till);
        withoutDisplay(till, std::nullopt);
        const std::map<std::string, std::string> before = baseEntries(till);

        const ProgramRun run = till.run({ entry.option });
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(run.standardError, "");
        if (entry.output == help) {
            EXPECT_TRUE(run.standardOutput.starts_with(help)) << run.standardOutput;
            for (const std::string& name : commandNames)
                EXPECT_NE(run.standardOutput.find("\n  " + name), std::string::npos) << name;
            EXPECT_NE(run.standardOutput.find("CREDITO valor tipo_parcelamento parcelas\n"), std::string::npos);
            EXPECT_NE(
                run.standardOutput.find("REIMPRIME controle via_estabelecimento via_cliente\n"), std::string::npos);
        } else {
            EXPECT_EQ(run.standardOutput, entry.output);
        }
        EXPECT_EQ(baseEntries(till), before);
    }
}

TEST(CommandLine, AnUnknownOrMissingCommandSaysSoAndTouchesNothing)
{
    const struct {
        std::vector<std::string> arguments;
        std::string said;
    } cases[] = {
        { {}, "teftarvik: falta o comando; nada foi feito." },
        { { "PAGAR", "1500" }, "teftarvik: o comando \"PAGAR\" não existe; nada foi feito." },
        { { "x", "CREDITO", "1500" }, "teftarvik: o comando \"x\" não existe; nada foi feito." },
        // A dash might be one of Qt's own options: Qt starts, and speaks,
        // before the command line is judged.
        { { "-x", "1500" }, "teftarvik: o comando \"-x\" não existe; nada foi feito." },
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(commandLineText(entry.arguments));
        TerminalInstallation till;
        writeEarlierOutcome(till);
        makeQtWarnAtStart(till);
        const std::map<std::string, std::string> before = baseEntries(till);

        const ProgramRun run = till.run(entry.arguments);
        EXPECT_EQ(run.exitCode, tefExitUnknownCommand) << run.output;
        EXPECT_EQ(run.standardError, entry.said + " Veja \"teftarvik --help\".\n");
        EXPECT_EQ(run.standardOutput, "");
        EXPECT_EQ(baseEntries(till), before);
    }
}

TEST(NoDisplay, AnOperationLeavesAFailureWithTheReason)
{
    const struct {
        std::vector<std::string> command;
        std::optional<std::string> display;
        std::string reason;
    } cases[] = {
        { { "DEBITO", "1000" }, std::nullopt, "nenhuma tela foi indicada (DISPLAY vazio)" },
        { { "CPF" }, ":987", "a tela \":987\" não pôde ser aberta" },
        { { "REIMPRIME", "VAZIO", "1", "0" }, std::nullopt, "nenhuma tela foi indicada (DISPLAY vazio)" },
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(commandLineText(entry.command));
        TerminalInstallation till;
        writeEarlierOutcome(till);
        withoutDisplay(till, entry.display);

        const ProgramRun run = till.run(entry.command);
        const std::string reason
            = "Não foi possível abrir as janelas do terminal: " + entry.reason + "; nada foi feito.";
        EXPECT_EQ(run.exitCode, tefExitNoDisplay) << run.output;
        EXPECT_EQ(run.standardError, "teftarvik: " + reason + "\n");
        EXPECT_EQ(till.result(), failedResult);
        EXPECT_EQ(till.messageBytes(), pdvTextBytes(reason));
        // What Qt said of the display is kept for support; no client was made.
        EXPECT_NE(till.files().read("Logs/log_qt.txt").find("fatal: "), std::string::npos);
        EXPECT_FALSE(till.files().exists("Logs/teftarvik_cliente.log"));
    }
}

TEST(NoDisplay, ARunThatMayWriteNothingTouchesNothing)
{
    const struct {
        const char* name;
        std::vector<std::string> command;
        bool anotherCopyRuns;
        int status;
        std::string said;
    } cases[] = {
        { "the configuration", { "CONFIGURA" }, false, tefExitNoDisplay, "Não foi possível abrir as janelas" },
        { "the print test", { "PRINTTEST" }, false, tefExitNoDisplay, "Não foi possível abrir as janelas" },
        { "a reprint of neither receipt", { "REIMPRIME", "123", "0", "0" }, false, tefExitNoDisplay,
            "Não foi possível abrir as janelas" },
        { "an operation while another copy runs", { "DEBITO", "1000" }, true, tefExitAlreadyRunning,
            "Já existe um pagamento em andamento neste terminal." },
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        TerminalInstallation till;
        writeEarlierOutcome(till);
        withoutDisplay(till, std::nullopt);
        std::optional<platform::FileLock> firstCopy;
        if (entry.anotherCopyRuns)
            firstCopy = platform::FileLock::tryLockFolder(till.files().path("Configura/"));
        const std::map<std::string, std::string> before = baseEntries(till);

        const ProgramRun run = till.run(entry.command);
        EXPECT_EQ(run.exitCode, entry.status) << run.output;
        EXPECT_TRUE(run.standardError.starts_with("teftarvik: " + entry.said)) << run.standardError;
        EXPECT_EQ(baseEntries(till), before);
    }
}

// A run that may write its files: what Qt says, even before the program
// knows its folders, is in its own log, and the standard error holds only
// what the program has to say to the integrator, here nothing.
// A user who may look into the terminal's folders but not write in them
// (an installation opened to them for reading only) is refused as one
// they are closed to: nothing is done, nothing touched.
TEST(FolderRefusal, AUserWhoMayOnlyReadTheFoldersIsRefusedAndNothingIsTouched)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "só o root pode rodar o programa como outro usuário";
    TerminalInstallation till;
    writeEarlierOutcome(till);
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(till.files().base())) {
        if (entry.is_directory())
            fs::permissions(entry.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec
                    | fs::perms::others_read | fs::perms::others_exec);
        else
            fs::permissions(entry.path(), fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
    }
    fs::permissions(till.files().base(),
        fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read
            | fs::perms::others_exec);
    const std::map<std::string, std::string> before = baseEntries(till);
    const std::string nobody = "65534";
    for (const std::string command : { "DEBITO", "CONFIGURA" }) {
        SCOPED_TRACE(command);
        const ProgramRun run = TerminalInstallation::finish(*till.start(
            { command, "1500" }, { "setpriv", "--reuid=" + nobody, "--regid=" + nobody, "--clear-groups" }));
        ASSERT_TRUE(run.ended);
        EXPECT_EQ(run.exitCode, tefExitFoldersRefused) << run.standardError;
        EXPECT_NE(run.standardError.find("Permissão negada"), std::string::npos) << run.standardError;
        EXPECT_EQ(baseEntries(till), before);
    }
}

TEST(QtMessages, GoToTheirLogAndNotToTheStandardError)
{
    TerminalInstallation till;
    till.writeValidSettings();
    till.writeScenario("{}");
    makeQtWarnAtStart(till);

    const ProgramRun run = till.run({ "CPF" });
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(till.result(), (ResultKeys { { "sucesso", "sim" }, { "cpf", "52998224725" } }));
    EXPECT_EQ(run.standardError, "");
    EXPECT_EQ(run.standardOutput, "");
    EXPECT_NE(
        till.files().read("Logs/log_qt.txt").find("aviso: QStandardPaths: wrong permissions on runtime directory"),
        std::string::npos);
}

// Each run's lines in the journal follow one line naming the version, so
// that support knows which program wrote what follows.
TEST(Journal, EachRunsLinesFollowTheVersion)
{
    TerminalInstallation till;
    till.writeValidSettings();
    till.writeScenario("{}");

    for (int run = 0; run < 2; ++run)
        ASSERT_EQ(till.run({ "CPF" }).exitCode, 0);
    std::vector<std::string> lines;
    for (const QJsonObject& entry : till.journal()) {
        if (entry.contains(QStringLiteral("run"))) {
            EXPECT_EQ(entry.value(QStringLiteral("run")).toObject(),
                (QJsonObject { { QStringLiteral("version"), QStringLiteral(TEF_PROGRAM_VERSION) } }));
            EXPECT_TRUE(entry.contains(QStringLiteral("time")));
        }
        lines.push_back(entry.contains(QStringLiteral("run"))
                ? "run"
                : entry.value(QStringLiteral("call")).toString().toStdString());
    }
    const std::vector<std::string> oneRun = { "run", "Authenticate", "Configure", "RequestPinpadInfo" };
    std::vector<std::string> twoRuns = oneRun;
    twoRuns.insert(twoRuns.end(), oneRun.begin(), oneRun.end());
    EXPECT_EQ(lines, twoRuns);
}

} // namespace
