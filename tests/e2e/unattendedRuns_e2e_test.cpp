// Unattended runs always end: a step of the operator robot that cannot act
// or waits too long ends the script with the reason told; an e-mail server
// that takes the connection and keeps the terminal waiting holds nothing up.

#include "e2e/terminalProcess.h"
#include "e2e/unattendedFlows.h"
#include "mail/unresponsiveSmtpServer.h"
#include "terminal/tefState.h"

#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// A send that ends "at once" ends well within this, also in a sanitized
// build on a loaded machine; the exchange's own limit is far longer.
constexpr qint64 promptEndMilliseconds = 5000;

QString text(const QJsonObject& object, const char* name)
{
    return object.value(QLatin1String(name)).toString();
}

qint64 millisecondsBetween(const QJsonObject& earlier, const QJsonObject& later)
{
    const auto time = [](const QJsonObject& entry) {
        return QDateTime::fromString(entry.value(QStringLiteral("time")).toString(), Qt::ISODateWithMs);
    };
    return time(earlier).msecsTo(time(later));
}

// The journal's lines (calls and robot actions) of the robot's steps.
std::vector<QJsonObject> stepEntries(const TerminalInstallation& till)
{
    std::vector<QJsonObject> entries;
    for (const QJsonObject& entry : till.journal()) {
        if (entry.contains(QStringLiteral("operator")))
            entries.push_back(entry);
    }
    return entries;
}

TEST(UnattendedRun, AStepThatCannotActEndsTheScriptWithItsReason)
{
    REQUIRE_SPOOLER();
    struct Case {
        const char* name;
        std::vector<std::string> command;
        const char* scenario;
        bool previewed;
        const char* window;
        const char* reason;
        bool approvalUndone;
    };
    const Case cases[] = {
        { "a control the preview does not have", { "DEBITO", "1000" },
            R"({ "operator": [ { "control": "naoexiste", "key": "Enter" } ] })", true, "Relatório",
            "o controle \"naoexiste\" não existe na janela", true },
        { "an item the list does not have", { "RECARGA" },
            R"({ "operator": [ { "control": "ctinput", "select": "NEXTEL", "key": "Enter" } ] })", false, "Operadora",
            "a lista \"ctinput\" não tem o item \"NEXTEL\"", false },
        { "text for a button", { "DEBITO", "1000" }, R"({ "operator": [ { "control": "btyes", "text": "12" } ] })",
            false, "Transação Aprovada", "o controle \"btyes\" não aceita texto", true },
        { "a window that never comes", { "CONFIGURA" }, R"({ "stepTimeout": 0.5, "operator": [ { "key": "Enter" } ] })",
            false, "Terminal PDV Tarvik", "a janela da etapa não apareceu em 0.5 s (stepTimeout)", false },
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        TerminalInstallation till;
        if (entry.previewed)
            writePreviewedReceipts(till);
        else {
            till.writeValidSettings();
            till.writeFileReceiptSettings();
        }
        till.writeScenario(entry.scenario);
        CapturedReceipts receipts;

        const ProgramRun run = till.run(entry.command);
        ASSERT_TRUE(run.ended) << "the run did not end";
        EXPECT_EQ(run.exitCode, tefExitScriptFailed) << run.output;
        const std::vector<QJsonObject> actions = robotActions(till);
        ASSERT_FALSE(actions.empty());
        EXPECT_EQ(actions.front().value(QStringLiteral("step")).toInt(), 1);
        EXPECT_EQ(text(actions.front(), "window").toStdString(), entry.window);
        EXPECT_EQ(text(actions.front(), "failed").toStdString(), entry.reason);
        const std::string errorLog = till.files().read("Logs/log_teftarvik.txt");
        EXPECT_NE(errorLog.find("O roteiro do operador parou na etapa 1"), std::string::npos) << errorLog;
        EXPECT_NE(errorLog.find(entry.reason), std::string::npos) << errorLog;
        if (entry.command.front() != "CONFIGURA") {
            EXPECT_EQ(till.result(), failedResult);
        }
        EXPECT_EQ(till.callsOf("UndoPayment").size(), entry.approvalUndone ? 1U : 0U);
        EXPECT_TRUE(till.callsOf("ConfirmPayment").empty());
        EXPECT_TRUE(till.callsOf("Recharge").empty());
    }
}

// The limit is each step's own: quick steps whose waits add up to far
// more than it still run to the end.
TEST(UnattendedRun, TheStepTimeoutLimitsEachStepNotTheirSum)
{
    TerminalInstallation till;
    till.writeValidSettings(false);
    till.writeFileReceiptSettings();
    // Each message stays half a second before the next one.
    till.writeScenario(R"({ "stepTimeout": 1,
        "iterate": [ { "message": "UM" }, { "message": "DOIS" }, { "message": "TRES" }, { "message": "QUATRO" },
                     { "message": "CINCO" }, { "kind": 1, "approved": { "authorization": "A1", "acquirer": "REDE", "brand": "VISA",
                     "nsu": "1", "nsuNumber": 1, "control": "1", "brandCode": 1 } } ],
        "operator": [ { "target": "main", "message": "DOIS" }, { "target": "main", "message": "TRES" },
                      { "target": "main", "message": "QUATRO" }, { "target": "main", "message": "CINCO" },
                      { "key": "Enter" } ] })");
    const ProgramRun run = till.run({ "DEBITO", "1000" });
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.exitCode, tefExitNormal) << run.output;
    const std::vector<QJsonObject> steps = stepEntries(till);
    ASSERT_GE(steps.size(), 2U);
    EXPECT_GT(millisecondsBetween(steps.front(), steps.back()), 1000) << "the steps took less than the limit";
    EXPECT_EQ(resultValue(till.result().value_or(ResultKeys {}), "sucesso"), "sim");
    EXPECT_EQ(till.callsOf("ConfirmPayment").size(), 1U);
}

TEST(UnattendedRun, PreviewMailAndPrintOnTheOffscreenPlatform)
{
    REQUIRE_SPOOLER();
    TerminalInstallation till;
    expectPreviewMailAndPrint(till);
}

// The steps of a previewed receipt sent by e-mail, up to the send; then
// whatever the test has the robot do.
std::string mailSteps(const std::string& rest)
{
    return R"({ "operator": [
        { "control": "btMail", "key": "Enter" },
        { "control": "eddest", "text": "gerente@padaria.com.br" },
        { "target": "same", "control": "edsubj", "text": "Recibo", "key": "F2" })"
        + rest + " ] }";
}

// Waits for a run's send to connect to the server.
bool reachedTheServer(const UnresponsiveSmtpServer& server)
{
    QElapsedTimer waited;
    waited.start();
    while (server.connections() == 0 && waited.elapsed() < runLimitSeconds * 1000)
        QThread::msleep(20);
    return server.connections() >= 1;
}

const char* const closeAndConfirm = R"(,
        { "control": "btClose", "key": "Enter" },
        { "key": "Enter" })";

TEST(UnattendedRun, TheOperatorGivesUpASendTheServerNeverAnswers)
{
    REQUIRE_SPOOLER();
    UnresponsiveSmtpServer server(UnresponsiveSmtpServer::Manner::Silent);
    ASSERT_NE(server.port(), 0);
    TerminalInstallation till;
    writePreviewedReceipts(till);
    writeMailAccount(till, server.port(), "caixa", "segredo");
    till.writeScenario(mailSteps(std::string(R"(,
        { "target": "progress", "key": "Escape" })")
        + closeAndConfirm));
    CapturedReceipts receipts;

    const ProgramRun run = till.run({ "DEBITO", "1000" });
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(isWholeApproval(till.result().value_or(ResultKeys {})));
    const std::vector<QJsonObject> steps = stepEntries(till);
    ASSERT_EQ(steps.size(), 6U);
    const QJsonObject giveUp = steps[3].value(QStringLiteral("operator")).toObject();
    EXPECT_EQ(text(giveUp, "name"), QStringLiteral("frProgresso"));
    // Given up, the send ends at once: the preview is in front again long
    // before the server's limit, with no error shown.
    EXPECT_LT(millisecondsBetween(steps[3], steps[4]), promptEndMilliseconds);
    EXPECT_EQ(text(steps[4].value(QStringLiteral("operator")).toObject(), "window"), QStringLiteral("Relatório"));
    EXPECT_FALSE(till.files().exists("Logs/log_libemail.txt"));
}

TEST(UnattendedRun, ATerminationRequestEndsASendTheServerNeverAnswers)
{
    REQUIRE_SPOOLER();
    UnresponsiveSmtpServer server(UnresponsiveSmtpServer::Manner::Silent);
    ASSERT_NE(server.port(), 0);
    TerminalInstallation till;
    writePreviewedReceipts(till);
    writeMailAccount(till, server.port(), "caixa", "segredo");
    till.writeScenario(mailSteps(closeAndConfirm));
    CapturedReceipts receipts;

    const std::unique_ptr<QProcess> process = till.start({ "DEBITO", "1000" });
    ASSERT_TRUE(reachedTheServer(server)) << "the send never reached the server";
    QElapsedTimer ending;
    ending.start();
    process->terminate();
    ASSERT_TRUE(process->waitForFinished(static_cast<int>(promptEndMilliseconds))) << "the run went on";
    EXPECT_LT(ending.elapsed(), promptEndMilliseconds);
    EXPECT_EQ(process->exitCode(), 0);
    EXPECT_EQ(till.result(), failedResult) << "the approval waiting for its answer is undone";
    EXPECT_EQ(till.callsOf("UndoPayment").size(), 1U);
}

// A run killed while its report is on its way by e-mail leaves the report's
// PDF in its private folder of the system's temporary files; the next send
// takes that folder away, and its own goes with it.
TEST(UnattendedRun, TheReportOfAKilledSendGoesAtTheNextSend)
{
    REQUIRE_SPOOLER();
    UnresponsiveSmtpServer server(UnresponsiveSmtpServer::Manner::Silent);
    ASSERT_NE(server.port(), 0);
    TerminalInstallation till;
    writePreviewedReceipts(till);
    writeMailAccount(till, server.port(), "caixa", "segredo");
    const std::string temporary = till.files().path("Temp/sistema");
    std::filesystem::create_directories(temporary);
    qputenv("TMPDIR", QByteArray::fromStdString(temporary));
    CapturedReceipts receipts;

    till.writeScenario(mailSteps(closeAndConfirm));
    const std::unique_ptr<QProcess> killed = till.start({ "DEBITO", "1000" });
    ASSERT_TRUE(reachedTheServer(server)) << "the send never reached the server";
    killed->kill();
    ASSERT_TRUE(killed->waitForFinished());
    const std::vector<std::string> left = till.files().list("Temp/sistema");
    ASSERT_EQ(left.size(), 1U);
    EXPECT_EQ(left.front().rfind("teftarvik-relatorio-", 0), 0U) << left.front();
    EXPECT_EQ(till.files().list("Temp/sistema/" + left.front()), std::vector<std::string> { "relatorio.pdf" });

    // The next send ends by the exchange's limit rather than by a give-up, so
    // that it surely reaches the server: a send given up before it connects is
    // not begun.
    writeMailAccount(till, server.port(), "caixa", "segredo", 2);
    till.writeScenario(mailSteps(std::string(R"(,
        { "key": "Enter" })")
        + closeAndConfirm));
    const ProgramRun run = till.run({ "DEBITO", "1000" });
    qunsetenv("TMPDIR");
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_GE(server.connections(), 2) << "the next run sent again";
    EXPECT_EQ(till.files().list("Temp/sistema"), std::vector<std::string>());
}

TEST(UnattendedRun, AServerSlowerThanTheLimitEndsInTheErrorMessage)
{
    REQUIRE_SPOOLER();
    UnresponsiveSmtpServer server(UnresponsiveSmtpServer::Manner::Slow, std::chrono::milliseconds(1500));
    ASSERT_NE(server.port(), 0);
    TerminalInstallation till;
    writePreviewedReceipts(till);
    writeMailAccount(till, server.port(), "caixa", "segredo", 2);
    till.writeScenario(mailSteps(std::string(R"(,
        { "key": "Enter" })")
        + closeAndConfirm));
    CapturedReceipts receipts;

    const ProgramRun run = till.run({ "DEBITO", "1000" });
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(isWholeApproval(till.result().value_or(ResultKeys {})));
    const std::vector<QJsonObject> steps = stepEntries(till);
    ASSERT_EQ(steps.size(), 6U);
    EXPECT_EQ(text(steps[3].value(QStringLiteral("operator")).toObject(), "window"), QStringLiteral("Erro"));
    const qint64 sendMilliseconds = millisecondsBetween(steps[2], steps[3]);
    EXPECT_GE(sendMilliseconds, 1900) << "the limit is the whole exchange, two seconds";
    EXPECT_LT(sendMilliseconds, promptEndMilliseconds);
    const std::string errorLog = till.files().read("Logs/log_libemail.txt");
    EXPECT_NE(errorLog.find("O servidor SMTP não respondeu a tempo"), std::string::npos) << errorLog;
}

} // namespace
