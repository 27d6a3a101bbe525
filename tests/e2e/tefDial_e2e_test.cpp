// The real program with the TEF Dial client, against the stand-in payment
// manager: what it asks the manager, what it tells the PDV, and what it
// settles at the next start when a run ended on the way.

#include "e2e/standInManager.h"
#include "e2e/terminalProcess.h"
#include "terminal/tefState.h"

#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <filesystem>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Enter on one modal window, which accepts the question asked after an approval and so leads to
// CNF.
const std::string confirm = modalKeySteps({ "Enter" });

// Waits for the response a manager writes after the run that asked for it
// has ended; well beyond the scripts' delays.
bool lateResponseCame(const TerminalInstallation& till)
{
    QElapsedTimer waited;
    waited.start();
    while (!till.files().exists("TEF_DIAL/RESP/IntPos.001") && waited.elapsed() < 15000)
        QThread::msleep(50);
    return till.files().exists("TEF_DIAL/RESP/IntPos.001");
}

// Each test gets an installation of its own and shares nothing with the others. A test usually
// starts the manager, writes the deployment with the operator's steps, runs the program to its end
// and then compares the result file, the message and the manager's log.
class TefDialRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        till.writeValidSettings(false);
        till.writeFileReceiptSettings();
    }

    // The control number and NSU of the approval the PDV was told of.
    std::string control() const { return resultValue(till.result().value_or(ResultKeys {}), "numero_controle"); }

    // The message file holds single-byte text; it is turned into UTF-8 here so that it can be
    // searched and printed when a check fails.
    std::string message() const
    {
        return QString::fromLatin1(QByteArray::fromStdString(till.messageBytes().value_or(""))).toStdString();
    }

    // A folder that was never made counts as empty.
    bool folderEmpty(const char* folder) const
    {
        return !till.files().exists(folder) || till.files().list(folder).empty();
    }

    // As a fixture member it outlives a StandInManager on a test's stack, which keeps a reference
    // to it.
    TerminalInstallation till;
};

TEST_F(TefDialRun, AnApprovedSaleIsPrintedConfirmedAndTold)
{
    StandInManager manager(till, R"({ "CRT": [ { "receipt": [ "PADARIA BOM PAO", "DEBITO R$ 10,00" ],
        "fields": { "013-000": "654321" } } ] })");
    writeTefDialDeployment(till, confirm);

    const ProgramRun run = till.run({ "CREDITO", "1000", "2", "3" });
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    const ResultKeys result = till.result().value_or(ResultKeys {});
    ASSERT_TRUE(isWholeApproval(result)) << run.output;
    EXPECT_EQ(resultValue(result, "codigo_autorizacao"), "654321");
    EXPECT_EQ(resultValue(result, "nome_adquirente"), "REDE TESTE");
    EXPECT_EQ(manager.operations(), (std::vector<std::string> { "ATV", "CRT", "CNF" }));
    const QJsonObject sale = manager.requestsOf("CRT").front();
    EXPECT_EQ(requestField(sale, "003-000"), "1000");
    EXPECT_EQ(requestField(sale, "004-000"), "0");
    EXPECT_EQ(requestField(sale, "731-000"), "1") << "credit";
    EXPECT_EQ(requestField(sale, "732-000"), "2") << "instalments of the second plan, the card issuer's";
    EXPECT_EQ(requestField(sale, "018-000"), "3");
    const QJsonObject confirmation = manager.requestsOf("CNF").front();
    EXPECT_EQ(requestField(confirmation, "012-000"), resultValue(result, "nsu"));
    EXPECT_EQ(requestField(confirmation, "010-000"), "REDE TESTE");
    EXPECT_EQ(requestField(confirmation, "027-000"), "FIN" + resultValue(result, "nsu"));
    EXPECT_NE(till.files().read(TerminalInstallation::receiptFile).find("PADARIA BOM PAO"), std::string::npos);
    EXPECT_TRUE(folderEmpty("TEF_DIAL/REQ"));
    EXPECT_TRUE(folderEmpty("TEF_DIAL/RESP"));
}

TEST_F(TefDialRun, ARefusalShowsTheManagersTextWithItsLetters)
{
    // The text is sent in single-byte letters, so the check below compares the bytes of the
    // message file rather than decoded text. A refusal leaves nothing to confirm or undo, hence no
    // CNF or NCN after the CRT.
    StandInManager manager(
        till, R"({ "CRT": [ { "status": "51", "text": "CARTÃO SEM SALDO", "textInWindows1252": true } ] })");
    writeTefDialDeployment(till, "[]");

    const ProgramRun run = till.run({ "DEBITO", "1000" });
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(till.result(), failedResult);
    EXPECT_EQ(till.messageBytes(), pdvTextBytes("Operação Recusada!\r\n51\r\nCARTÃO SEM SALDO"));
    EXPECT_EQ(manager.operations(), (std::vector<std::string> { "ATV", "CRT" }));
}

TEST_F(TefDialRun, NaoThenYesUndoesTheSale)
{
    StandInManager manager(till);
    // Escape says no to the first question and Enter says yes to the second, which turns the
    // approval into an NCN instead of a CNF.
    writeTefDialDeployment(till, modalKeySteps({ "Escape", "Enter" }));

    const ProgramRun run = till.run({ "DEBITO", "2500" });
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(till.result(), failedResult);
    EXPECT_EQ(manager.operations(), (std::vector<std::string> { "ATV", "CRT", "NCN" }));
    const QJsonObject undo = manager.requestsOf("NCN").front();
    EXPECT_FALSE(requestField(undo, "012-000").empty());
    EXPECT_FALSE(requestField(undo, "027-000").empty());

    // Nothing is left to settle at the next start.
    writeTefDialDeployment(till, confirm);
    // Had the undo been left pending, this run would send another NCN between its ATV and its CRT.
    ASSERT_TRUE(till.run({ "DEBITO", "100" }).ended);
    EXPECT_EQ(manager.operations(), (std::vector<std::string> { "ATV", "CRT", "NCN", "ATV", "CRT", "CNF" }));
}

TEST_F(TefDialRun, ReprintAndCancellationUseTheSaleKept)
{
    StandInManager manager(till, R"({ "CRT": [ { "receipt": [ "VIA UNICA 4711" ] } ] })");
    writeTefDialDeployment(till, confirm);
    ASSERT_TRUE(till.run({ "DEBITO", "1234" }).ended);
    const ResultKeys sale = till.result().value_or(ResultKeys {});
    ASSERT_TRUE(isWholeApproval(sale));
    const std::string saleControl = resultValue(sale, "numero_controle");

    // A reprint asks the manager nothing but whether it is alive.
    till.files().write(TerminalInstallation::receiptFile, "");
    // The receipt file was emptied just before, so the text found in it afterwards must come from
    // the reprint and not from the sale.
    ASSERT_TRUE(till.run({ "REIMPRIME", saleControl, "1", "0" }).ended);
    EXPECT_TRUE(isWholeApproval(till.result().value_or(ResultKeys {})));
    EXPECT_NE(till.files().read(TerminalInstallation::receiptFile).find("VIA UNICA 4711"), std::string::npos);
    EXPECT_EQ(manager.operations(), (std::vector<std::string> { "ATV", "CRT", "CNF", "ATV" }));

    // Only the control number is given. The amount of 1234, the NSU and the acquirer checked below
    // therefore have to come from what the terminal kept of the sale.
    ASSERT_TRUE(till.run({ "CANCELA", "DESISTENCIA", saleControl }).ended);
    EXPECT_EQ(resultValue(till.result().value_or(ResultKeys {}), "sucesso"), "sim");
    ASSERT_EQ(manager.requestsOf("CNC").size(), 1U);
    const QJsonObject cancellation = manager.requestsOf("CNC").front();
    const QJsonObject original = manager.requestsOf("CNF").front();
    EXPECT_EQ(requestField(cancellation, "003-000"), "1234");
    EXPECT_EQ(requestField(cancellation, "012-000"), requestField(original, "012-000"));
    EXPECT_EQ(requestField(cancellation, "010-000"), "REDE TESTE");
    // Just the lengths of these two fields are checked, not their contents.
    EXPECT_EQ(requestField(cancellation, "022-000").size(), 8U);
    EXPECT_EQ(requestField(cancellation, "023-000").size(), 6U);
    EXPECT_EQ(manager.requestsOf("CNF").size(), 2U) << "the cancellation is confirmed too";

    // A sale cancelled once is not found again.
    ASSERT_TRUE(till.run({ "CANCELA", "DESISTENCIA", saleControl }).ended);
    EXPECT_EQ(till.result(), failedResult);
    // Still one CNC: the second attempt fails in the terminal, without a cancellation being sent
    // to the manager.
    EXPECT_EQ(manager.requestsOf("CNC").size(), 1U);
}

TEST_F(TefDialRun, AManagerThatIsNotRunningIsToldAndNothingIsLeft)
{
    writeTefDialDeployment(till, "[]");
    QElapsedTimer waited;
    waited.start();
    // No manager was started in this test, so nobody takes the request out of the folder and the
    // run has to end by its own time limit. The wait is checked from below only, as a slow machine
    // may take longer.
    const ProgramRun run = till.run({ "DEBITO", "1000" });
    ASSERT_TRUE(run.ended);
    EXPECT_GE(waited.elapsed(), 7000) << "the acknowledgement has seven seconds";
    EXPECT_EQ(till.result(), failedResult);
    EXPECT_NE(message().find("TEF n"), std::string::npos) << message();
    EXPECT_TRUE(folderEmpty("TEF_DIAL/REQ")) << "the request the manager never took is taken back";
}

TEST_F(TefDialRun, AFolderThatCannotBeMadeIsToldWithItsReasonInPortuguese)
{
    // A file where the manager's folders go.
    till.files().write("TEF_DIAL", "");
    writeTefDialDeployment(till, "[]");
    ASSERT_TRUE(till.run({ "DEBITO", "1000" }).ended);
    EXPECT_EQ(till.result(), failedResult);
    EXPECT_NE(message().find("Não foi possível criar a pasta \"" + till.files().path("TEF_DIAL/REQ")
                  + "\": Uma parte do caminho não é uma pasta"),
        std::string::npos)
        << message();
}

TEST_F(TefDialRun, AStaleResponseIsRemovedAndTheRightOneTaken)
{
    // One of an earlier run lies in the folder; another comes in while the
    // sale waits; a third is held locked a moment by its writer.
    till.files().write("TEF_DIAL/RESP/intpos.001", "000-000 = CRT\r\n001-000 = 17\r\n009-000 = 0\r\n999-999 = 0\r\n");
    StandInManager manager(
        till, R"({ "CRT": [ { "earlierResponse": true, "lockFor": 300, "fields": { "012-000": "555001" } } ] })");
    writeTefDialDeployment(till, confirm);

    const ProgramRun run = till.run({ "DEBITO", "1000" });
    ASSERT_TRUE(run.ended);
    EXPECT_TRUE(isWholeApproval(till.result().value_or(ResultKeys {}))) << run.output;
    EXPECT_EQ(manager.operations(), (std::vector<std::string> { "ATV", "CRT", "CNF" }));
    // The sale ends with its own response's NSU, not the earlier one's, and
    // nothing of either is left.
    const std::string nsu = resultValue(till.result().value_or(ResultKeys {}), "nsu");
    EXPECT_EQ(requestField(manager.requestsOf("CNF").front(), "012-000"), nsu);
    EXPECT_EQ(nsu, "555001") << "not the earlier response's, 9555001";
    EXPECT_TRUE(folderEmpty("TEF_DIAL/RESP")) << "the stale response in lower case is still there";
}

// Managers spell their files as they like; the answers are found whatever
// their letter case.
TEST_F(TefDialRun, AManagerThatSpellsItsFilesInAnotherCaseIsAnswered)
{
    for (const char* spelling : { "upper", "lower" }) {
        SCOPED_TRACE(spelling);
        TerminalInstallation sale;
        sale.writeValidSettings(false);
        sale.writeFileReceiptSettings();
        StandInManager manager(sale,
            std::string(R"({ "CRT": [ { "spelling": ")") + spelling + R"(" } ],
            "CNF": [ { "spelling": ")"
                + spelling + R"(" } ], "ATV": [ { "spelling": ")" + spelling + R"(" } ] })");
        writeTefDialDeployment(sale, confirm);
        const ProgramRun run = sale.run({ "DEBITO", "1000" });
        ASSERT_TRUE(run.ended);
        EXPECT_TRUE(isWholeApproval(sale.result().value_or(ResultKeys {}))) << run.output;
        EXPECT_EQ(manager.operations(), (std::vector<std::string> { "ATV", "CRT", "CNF" }));
        EXPECT_TRUE(sale.files().list("TEF_DIAL/RESP").empty());
    }
}

// An acknowledgement of another request is no acknowledgement of the sale:
// the sale fails as a broken exchange, and its request is not left to be
// taken later.
TEST_F(TefDialRun, AnAcknowledgementOfAnotherRequestFailsTheSale)
{
    StandInManager manager(till, R"({ "CRT": [ { "identification": "123", "respond": false } ] })");
    writeTefDialDeployment(till, confirm);
    const ProgramRun run = till.run({ "DEBITO", "1000" });
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(till.result(), failedResult);
    EXPECT_NE(message().find("não é da requisição enviada"), std::string::npos) << message();
    EXPECT_EQ(manager.operations(), (std::vector<std::string> { "ATV", "CRT" }));
}

TEST_F(TefDialRun, WhatTheProtocolDoesNotHaveFailsWithAMessage)
{
    // The manager is running, so these commands cannot fail for want of one; the name looked for
    // in the message tells this failure from that.
    StandInManager manager(till);
    writeTefDialDeployment(till, "[]");
    for (const char* command : { "FONE", "SENHA", "RECARGA" }) {
        SCOPED_TRACE(command);
        ASSERT_TRUE(till.run({ command }).ended);
        EXPECT_EQ(till.result(), failedResult);
        EXPECT_NE(message().find("TEF Discado"), std::string::npos) << message();
    }
}

TEST_F(TefDialRun, AResponseAfterTheCancelIsUndoneAtTheNextStart)
{
    // The operator gives up while the manager still talks to the card; the
    // approval comes after the run is over: before the next run starts, or
    // while it asks whether the manager is there (a manager answers one
    // request at a time, so then before it acknowledges that).
    for (const bool beforeTheNextRun : { true, false }) {
        SCOPED_TRACE(beforeTheNextRun ? "before the next run" : "while the next run asks for the manager");
        TerminalInstallation sale;
        sale.writeValidSettings(false);
        sale.writeFileReceiptSettings();
        StandInManager manager(sale, R"({ "CRT": [ { "respondAfter": 2500 } ] })");
        writeTefDialDeployment(sale, R"([ { "target": "main", "message": "SIGA AS INSTRU", "key": "Escape" } ])");
        ASSERT_TRUE(sale.run({ "DEBITO", "1000" }).ended);
        EXPECT_EQ(sale.result(), failedResult);
        if (beforeTheNextRun) {
            ASSERT_TRUE(lateResponseCame(sale)) << "the late approval never came";
        }

        writeTefDialDeployment(sale, confirm);
        ASSERT_TRUE(sale.run({ "DEBITO", "500" }).ended);
        EXPECT_EQ(manager.operations(), (std::vector<std::string> { "ATV", "CRT", "ATV", "NCN", "CRT", "CNF" }));
        const std::string told
            = QString::fromLatin1(QByteArray::fromStdString(sale.messageBytes().value_or(""))).toStdString();
        EXPECT_NE(told.find("desfeit"), std::string::npos) << "the operator and the PDV are told: " << told;
        EXPECT_TRUE(isWholeApproval(sale.result().value_or(ResultKeys {})));
    }
}

// A manager that takes a sale and never acknowledges it, then approves it
// once the run has given up on it ("TEF não responde"): whatever the next
// run is, the late approval is undone first, once.
TEST_F(TefDialRun, ALateApprovalOfASaleNeverAcknowledgedIsUndoneOnceAtTheNextStart)
{
    for (const bool cancellationNext : { false, true }) {
        SCOPED_TRACE(cancellationNext ? "a cancellation next" : "a sale next");
        TerminalInstallation sale;
        sale.writeValidSettings(false);
        sale.writeFileReceiptSettings();
        StandInManager manager(sale, R"({ "CRT": [ {}, { "acknowledge": false, "respondAfter": 9000 } ] })");
        writeTefDialDeployment(sale, confirm);
        ASSERT_TRUE(sale.run({ "DEBITO", "700" }).ended);
        const std::string confirmedControl = resultValue(sale.result().value_or(ResultKeys {}), "numero_controle");
        ASSERT_FALSE(confirmedControl.empty());

        ASSERT_TRUE(sale.run({ "DEBITO", "1000" }).ended);
        EXPECT_EQ(sale.result(), failedResult);
        ASSERT_TRUE(lateResponseCame(sale)) << "the late approval never came";

        const std::vector<std::string> next = cancellationNext
            ? std::vector<std::string> { "CANCELA", "DESISTENCIA", confirmedControl }
            : std::vector<std::string> { "DEBITO", "500" };
        ASSERT_TRUE(sale.run(next).ended);
        EXPECT_EQ(manager.operations(),
            (std::vector<std::string> {
                "ATV", "CRT", "CNF", "ATV", "CRT", "ATV", "NCN", cancellationNext ? "CNC" : "CRT", "CNF" }));
        ASSERT_EQ(manager.requestsOf("NCN").size(), 1U);
        EXPECT_TRUE(isWholeApproval(sale.result().value_or(ResultKeys {})));
        EXPECT_TRUE(sale.files().list("TEF_DIAL/RESP").empty());
    }
}

// A response its writer holds locked far longer than the reads are tried
// again does not hold the terminal: the cashier's Escape still ends the run,
// long before the lock goes.
TEST_F(TefDialRun, AResponseHeldLockedDoesNotHoldTheCashiersCancel)
{
    // The cashier gives up at the second look for the response, when it is
    // in place and locked.
    StandInManager manager(till, R"({ "CRT": [ { "respondAfter": 100, "lockFor": 30000 } ] })");
    writeTefDialDeployment(till, R"([ { "target": "main", "message": "SIGA AS INSTRU" },
        { "target": "main", "message": "SIGA AS INSTRU", "key": "Escape" } ])");
    ASSERT_TRUE(till.run({ "DEBITO", "1000" }).ended);
    EXPECT_EQ(till.result(), failedResult);
    const std::string response = till.files().path("TEF_DIAL/RESP/IntPos.001");
    const int descriptor = ::open(response.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(descriptor, 0) << "the response is not there";
    const bool stillLocked = ::flock(descriptor, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(descriptor);
    EXPECT_TRUE(stillLocked) << "the run ended only once the manager let the response go";
}

TEST_F(TefDialRun, TwoCopiesOnOneBaseMakeOneSale)
{
    StandInManager manager(till);
    writeTefDialDeployment(till, confirm);
    // Both are started before either is waited for, so that they overlap on the same base.
    const std::unique_ptr<QProcess> first = till.start({ "DEBITO", "1000" });
    const std::unique_ptr<QProcess> second = till.start({ "DEBITO", "1000" });
    const int firstStatus = TerminalInstallation::finish(*first).exitCode;
    const int secondStatus = TerminalInstallation::finish(*second).exitCode;
    // Which copy wins is not known, so the smaller and the larger exit codes are compared instead
    // of the first and the second.
    EXPECT_EQ(std::min(firstStatus, secondStatus), tefExitNormal);
    EXPECT_EQ(std::max(firstStatus, secondStatus), tefExitAlreadyRunning);
    // One set of operations means the copy that was turned away asked the manager nothing, and the
    // check after it shows that the approval in the result file survived.
    EXPECT_EQ(manager.operations(), (std::vector<std::string> { "ATV", "CRT", "CNF" }));
    EXPECT_TRUE(isWholeApproval(till.result().value_or(ResultKeys {})));
}

} // namespace
