/*
 * Prepares and checks runs in which a scripted operator robot answers the program's windows. The
 * writers put receipt and e-mail settings into an installation before it is started, and
 * robotActions reads back from the journal what the robot did. expectPreviewMailAndPrint joins
 * these into one debit flow and checks it from four sides: the result file, the robot's steps, the
 * SMTP test server and the captured print queue.
 */
#include "e2e/unattendedFlows.h"

#include "framework/libcrypt.h"
#include "mail/smtpTestServer.h"

#include <QJsonArray>

#include <gtest/gtest.h>

// Returns the inner "operator" objects, so fields of the journal line around them, such as its
// time, are not included.
std::vector<QJsonObject> robotActions(const TerminalInstallation& till)
{
    std::vector<QJsonObject> actions;
    for (const QJsonObject& entry : till.journal()) {
        if (entry.contains(QStringLiteral("operator")))
            actions.push_back(entry.value(QStringLiteral("operator")).toObject());
    }
    return actions;
}

void writePreviewedReceipts(const TerminalInstallation& till)
{
    // Without the customer's copy there is one receipt, which the fixed step list and the single
    // expected PDF below rely on.
    till.writeValidSettings(false);
    till.files().write("Configura/cupom_teftarvik.ini",
        "[cupom]\r\nprintername=" + testSpooler().rawQueue + "\r\nstyle=csVisual\r\npaperwidth=80\r\npreview=1\r\n");
}

void writeMailAccount(
    const TerminalInstallation& till, int port, const std::string& user, const std::string& password, int limitSeconds)
{
    // The password is stored encrypted with cry_encrypt; the other values go in as plain text.
    std::string settings = "[email]\r\nemail=caixa@padaria.com.br\r\nnome=Padaria\r\nsmtp=127.0.0.1\r\nporta="
        + std::to_string(port) + "\r\nusuario=" + user + "\r\nsenha=" + cry_encrypt(password) + "\r\n";
    // Zero or less leaves the key out of the file, so no limit is set here.
    if (limitSeconds > 0)
        settings += "tempo_limite=" + std::to_string(limitSeconds) + "\r\n";
    till.files().write("Configura/email.ini", settings);
}

void expectPreviewMailAndPrint(TerminalInstallation& till)
{
    SmtpTestServer server("caixa", "segredo");
    // An ASSERT in this function returns from it alone; the calling test carries on.
    ASSERT_EQ(server.failure(), "");
    CapturedReceipts receipts;
    // No email.ini is written, so the first btMail step meets the missing-account warning and the
    // account dialog, which the next seven steps answer.
    writePreviewedReceipts(till);
    const std::string steps = R"([
        { "control": "btMail", "key": "Enter" },
        { "key": "Enter" },
        { "control": "edmail", "text": "caixa@padaria.com.br" },
        { "target": "same", "control": "ednome", "text": "Padaria" },
        { "target": "same", "control": "edhost", "text": "127.0.0.1" },
        { "target": "same", "control": "edporta", "clear": true, "text": ")"
        + std::to_string(server.port("plain")) + R"(" },
        { "target": "same", "control": "edusuario", "text": "caixa" },
        { "target": "same", "control": "edsenha", "text": "segredo", "key": "F2" },
        { "control": "eddest", "text": "gerente@padaria.com.br" },
        { "target": "same", "control": "edsubj", "text": "Recibo", "key": "F2" },
        { "key": "Enter" },
        { "control": "btPrint", "key": "Enter" },
        { "key": "Enter" },
        { "control": "btClose", "key": "Enter" },
        { "key": "Enter" }
    ])";
    till.writeScenario(scenarioJson({ { "operator", steps } }));

    const ProgramRun run = till.run({ "DEBITO", "1000" });
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(isWholeApproval(till.result().value_or(ResultKeys {})));
    const std::vector<QJsonObject> actions = robotActions(till);
    // The count must match the script's steps and guards the fixed indexes below: 10 is the Enter
    // after the message is sent, 14 the final Enter that confirms the approval.
    ASSERT_EQ(actions.size(), 15U);
    for (const QJsonObject& action : actions)
        EXPECT_FALSE(action.contains(QStringLiteral("failed")))
            << action.value(QStringLiteral("failed")).toString().toStdString();
    EXPECT_EQ(actions[10].value(QStringLiteral("window")).toString(), QStringLiteral("Informação"))
        << "the success message follows the send";
    EXPECT_EQ(actions[14].value(QStringLiteral("window")).toString(), QStringLiteral("Transação Aprovada"));
    ASSERT_EQ(server.messageCount(), 1);
    const QJsonArray parts = server.decodedMessage(1)[QStringLiteral("parts")].toArray();
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(parts[1].toObject()[QStringLiteral("filename")].toString(), QStringLiteral("relatorio.pdf"));
    // Each PDF begins with "%PDF-", so one occurrence means one printed document; the e-mailed one
    // does not pass through the queue.
    EXPECT_EQ(occurrences(receipts.bytes(), "%PDF-"), 1U);
}
