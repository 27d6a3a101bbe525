// The operator's cancel ends the run at once, wherever it comes: the
// application has been told to terminate, so every modal window from then on
// closes unanswered, and no dialogue may wait for an answer. An approval the
// cancel overtook is undone, never confirmed and never left unsettled.

#include "terminalProcess.h"

#include <gtest/gtest.h>

namespace {

const std::string approved = R"json("approved": {
    "authorization": "A1B2C3", "control": "26030500042", "nsu": "000042", "brand": "VISA", "brandCode": 1,
    "acquirer": "ADQUIRENTE SIMULADO", "establishmentReceipt": "VIA ESTABELECIMENTO",
    "customerReceipt": "VIA CLIENTE" })json";

TEST(OperatorCancel, EndsTheRunPromptlyAndUndoesAnApprovalItOvertook)
{
    const struct {
        const char* name;
        std::string iterate;
        // The text of the message window the operator cancels on.
        const char* shownMessage;
        std::vector<std::string> calls;
    } cases[] = {
        { "while the approval shows", "[{ \"kind\": 1, " + approved + " }]", "Transação aprovada!",
            { "Authenticate", "Configure", "PayCredit", "Iterate", "UndoPayment" } },
        { "while a message shows that comes with the approval",
            "[{ \"kind\": 1, \"message\": \"AGUARDE A APROVAÇÃO\", " + approved + " }]", "AGUARDE A APROVAÇÃO",
            { "Authenticate", "Configure", "PayCredit", "Iterate", "UndoPayment" } },
        { "while authenticating", "[{ \"kind\": 1, " + approved + " }]", "Autenticando pdv...",
            { "Authenticate", "Configure" } },
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        TerminalInstallation till;
        till.writeValidSettings();
        till.writeFileReceiptSettings();
        // After its one step the robot answers any window with Escape, as
        // the closed windows of a terminating run answer.
        till.writeScenario(scenarioJson({ { "iterate", entry.iterate },
            { "operator",
                std::string(R"([{ "target": "main", "message": ")") + entry.shownMessage
                    + R"(", "key": "Escape" }])" } }));

        const ProgramRun run = till.run({ "CREDITO", "1500", "1", "1" });
        ASSERT_TRUE(run.ended) << "a cancelled run must end by itself";
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(till.result(), failedResult);
        EXPECT_EQ(till.messageBytes(), std::nullopt);
        EXPECT_EQ(till.calls(), entry.calls);
        EXPECT_FALSE(till.files().exists(TerminalInstallation::receiptFile)) << "nothing to print after a cancel";
    }
}

} // namespace
