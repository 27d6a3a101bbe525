// Payments end to end: the program, started as the PDV starts it, against
// the simulator with a scenario, answered by the scripted operator.

#include "terminalProcess.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// An approval whose NSU text is blank (the number stands in for it) and
// whose receipts carry accents, quotes and padding the printer drops.
const std::string approval = R"json({ "kind": 1, "approved": {
    "authorization": "A1B2C3", "control": "26030500042", "nsu": "  ", "nsuNumber": 123,
    "brand": "VISA", "brandCode": 1, "acquirer": "ADQUIRENTE SIMULADO",
    "establishmentReceipt": "VIA ESTABELECIMENTO\r\nCLIENTE \"JOSÉ\"\r\n   CRÉDITO À VISTA   ",
    "customerReceipt": "VIA CLIENTE\r\nVALOR: R$ 15,00" } })json";

// The approval's NSU text is two spaces, so the expected third value is "123", taken from
// nsuNumber.
const ResultKeys approvalResult = approvedResult("A1B2C3", "26030500042", "123", "1", "VISA", "ADQUIRENTE SIMULADO");

// The calls that followed the last poll of the transaction.
std::vector<std::string> callsAfterLastPoll(const std::vector<std::string>& calls)
{
    // The search runs backwards, and base() of the reverse iterator is the position just after the
    // element found. For Authenticate, Configure, PayCredit, Iterate, ConfirmPayment the result is
    // ConfirmPayment alone. Without an Iterate, base() of rend() is begin(), so the whole list
    // comes back and does not match a settlement of one call.
    const auto last = std::find(calls.rbegin(), calls.rend(), "Iterate");
    return { last.base(), calls.end() };
}

// The calls after the authentication, which every payment starts with.
std::vector<std::string> callsAfterAuthentication(const std::vector<std::string>& calls)
{
    const std::vector<std::string> authentication = { "Authenticate", "Configure" };
    // The size is tested first because this form of std::equal reads as many elements from calls
    // as authentication holds, and the begin() + 2 below needs them too.
    if (calls.size() < 2 || !std::equal(authentication.begin(), authentication.end(), calls.begin())) {
        // ADD_FAILURE marks the test as failed and lets it go on; an ASSERT macro would not
        // compile in a function that returns a value. The whole list is returned so that the
        // caller's comparison prints what was really called.
        ADD_FAILURE() << "the run did not authenticate first";
        return calls;
    }
    return { calls.begin() + 2, calls.end() };
}

// A null text stands for a run that must leave no message at all. That is not the same as an empty
// message: an optional holding an empty string does not equal std::nullopt.
std::optional<std::string> pdvText(const char* utf8)
{
    return utf8 ? std::optional(pdvTextBytes(utf8)) : std::nullopt;
}

// One poll brings the approval, and the keys then decide its fate. Each case compares the four
// traces a run leaves: the result, the message, the printed bytes and the client calls after the
// poll. The exit code is 0 even where the payment fails, so the failure has to show in the result.
TEST(PaymentRun, ApprovalDialogueSettlesAsTheOperatorAnswers)
{
    REQUIRE_SPOOLER();
    // The accents, quotes and outer spaces of the scripted receipt are gone here: CLIENTE "JOSÉ"
    // is expected as CLIENTE JOSE, and the padded CRÉDITO À VISTA as CREDITO A VISTA.
    const std::string establishment = receiptBytes({ "VIA ESTABELECIMENTO", "CLIENTE JOSE", "CREDITO A VISTA" });
    const std::string customer = receiptBytes({ "VIA CLIENTE", "VALOR: R$ 15,00" });
    struct Case {
        const char* name;
        std::string codes;
        // The operator's key for each window in turn: the approval dialog
        // (Enter SIM, Escape NÃO, F2 REIMPRIME) and the undo question (Enter
        // yes, Escape no).
        std::vector<std::string> keys;
        // When false, the customer's receipt must stay out of the printed bytes although the
        // approval still carries it.
        bool viaCliente;
        ResultKeys result;
        const char* message;
        // Counts rounds of printing, the first of which comes before any key. Three F2 therefore
        // give 4, and NÃO followed by no gives 2. A confirmation that fails still leaves its one
        // print.
        int prints;
        // One call in each case, so an approval is either confirmed or undone, never both. A
        // ConfirmPayment that fails is not followed by an UndoPayment.
        std::vector<std::string> settlement;
    };
    const Case cases[] = {
        { "SIM confirms", "", { "Enter" }, true, approvalResult, nullptr, 1, { "ConfirmPayment" } },
        { "the confirmation fails with code 5", R"({ "ConfirmPayment": 5 })", { "Enter" }, true, failedResult,
            "ERRO AO CONFIRMAR PAGAMENTO\r\nPagamento não autorizado, pendente ou não encontrado.", 1,
            { "ConfirmPayment" } },
        { "NÃO, then yes, undoes", "", { "Escape", "Enter" }, true, failedResult,
            "O pagamento foi desfeito a pedido do operador e não foi cobrado.\r\nBandeira: VISA\r\nNSU: 123\r\nValor: "
            "R$ 15,00\r\nNúmero de Controle: 26030500042",
            1, { "UndoPayment" } },
        { "NÃO, then no, prints again and asks again", "", { "Escape", "Escape", "Enter" }, true, approvalResult,
            nullptr, 2, { "ConfirmPayment" } },
        { "REIMPRIME three times", "", { "F2", "F2", "F2", "Enter" }, true, approvalResult, nullptr, 4,
            { "ConfirmPayment" } },
        { "REIMPRIME without the customer's copy", "", { "F2", "F2", "F2", "Enter" }, false, approvalResult, nullptr, 4,
            { "ConfirmPayment" } },
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        TerminalInstallation till;
        till.writeValidSettings(entry.viaCliente);
        till.writeRawReceiptSettings();
        till.writeScenario(scenarioJson({ { "codes", entry.codes }, { "iterate", "[" + approval + "]" },
            { "operator", modalKeySteps(entry.keys) } }));
        CapturedReceipts receipts;

        // The amount is in cents: 1500 is the R$ 15,00 of the undo message.
        const ProgramRun run = till.run({ "CREDITO", "1500", "1", "3" });
        // A fatal check, as the files and calls of a run that did not end would say nothing. It
        // leaves the whole test, so the remaining cases do not run.
        ASSERT_TRUE(run.ended);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(till.result(), entry.result);
        EXPECT_EQ(till.messageBytes(), pdvText(entry.message));
        std::string printed;
        // Each round adds the establishment's receipt and then the customer's, so two rounds
        // expect E C E C. Comparing the whole stream also catches a wrong order or an extra print.
        for (int print = 0; print < entry.prints; ++print)
            printed += establishment + (entry.viaCliente ? customer : "");
        EXPECT_EQ(receipts.bytes(), printed);
        EXPECT_EQ(callsAfterLastPoll(till.calls()), entry.settlement);
    }
}

// The calls are compared in full from the payment's start, so a ConfirmPayment, an UndoPayment or
// one poll too many fails the case. The cancelled cases keep an approval queued behind the cancel;
// it must never be polled.
TEST(PaymentRun, TransactionWithoutApprovalFailsOrWritesNothing)
{
    // The heading is followed by the scripted code and reason, each on its own line. An operator's
    // cancel by itself leaves no message, but one that comes after a refusal leaves this text in
    // place.
    const char* refusal = "Operação Recusada!\r\n51\r\nSALDO INSUFICIENTE";
    struct Case {
        const char* name;
        std::string codes;
        std::string iterate;
        // The robot's steps. The message in a step may be part of the window's text: "OUTRO
        // CARTÃO" picks out "INSIRA OU PASSE OUTRO CARTÃO", which arrives with the second poll,
        // hence the two Iterate calls expected there.
        std::string steps;
        std::optional<ResultKeys> result;
        const char* message;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        { "refused", "", R"([{ "kind": 2, "refused": { "code": 51, "reason": "SALDO INSUFICIENTE" } }])", "",
            failedResult, refusal, { "PayCredit", "Iterate" } },
        { "refused, then cancelled by the operator", "",
            R"([{ "refused": { "code": 51, "reason": "SALDO INSUFICIENTE" } },
                { "message": "INSIRA OU PASSE OUTRO CARTÃO" }, )"
                + approval + "]",
            R"([{ "target": "main", "message": "OUTRO CARTÃO", "key": "Escape" }])", failedResult, refusal,
            { "PayCredit", "Iterate", "Iterate" } },
        { "cancelled by the operator", "",
            R"([{ "message": "INSIRA OU PASSE O CARTÃO" }, { "message": "DIGITE A SENHA" }, )" + approval + "]",
            R"([{ "target": "main", "message": "INSIRA OU PASSE O CARTÃO", "key": "Escape" }])", failedResult, nullptr,
            { "PayCredit", "Iterate" } },
        // The robot, out of steps, cancels at the prompt: the client hears
        // nothing more.
        { "cancelled at a parameter prompt", "",
            R"([{ "parameter": "DIGITE OS 4 ÚLTIMOS DÍGITOS DO CARTÃO" }, )" + approval + "]", "[]", failedResult,
            nullptr, { "PayCredit", "Iterate" } },
        // A code without a text of its own fails silently: no message.
        { "result code 12 at the start", R"({ "PayCredit": 12 })", "[" + approval + "]", "", failedResult, nullptr,
            { "PayCredit" } },
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        TerminalInstallation till;
        till.writeValidSettings();
        // Receipts go to a file here, so an unwanted print shows up as a file that exists, and no
        // spooler is needed.
        till.writeFileReceiptSettings();
        till.writeScenario(
            scenarioJson({ { "codes", entry.codes }, { "iterate", entry.iterate }, { "operator", entry.steps } }));

        const ProgramRun run = till.run({ "CREDITO", "1500", "1", "1" });
        ASSERT_TRUE(run.ended);
        EXPECT_EQ(till.result(), entry.result);
        EXPECT_EQ(till.messageBytes(), pdvText(entry.message));
        EXPECT_EQ(callsAfterAuthentication(till.calls()), entry.calls);
        EXPECT_FALSE(till.files().exists(TerminalInstallation::receiptFile)) << "nothing was approved";
    }
}

// An exception from the client must end in a failed result and a message made of a prefix, a line
// break and the thrown text. The same failing poll gives four different prefixes, one for each
// operation that was polling, while a failure in Authenticate is reported as such and not as a
// credit payment.
TEST(PaymentRun, FailureOfAClientCallIsReportedWithTheOperationsPrefix)
{
    struct Case {
        std::vector<std::string> arguments;
        std::string scenario;
        const char* message;
    };
    // Throws at the first poll, when the operation has already been started.
    const std::string failingPoll = scenarioJson({ { "iterate", R"([{ "throw": "conexão perdida" }])" } });
    const Case cases[] = {
        { { "CREDITO", "1500" },
            scenarioJson({ { "codes", R"({ "Authenticate": { "throw": "serviço fora do ar" } })" } }),
            "Ocorreu um erro ao autenticar o pdv: \r\nserviço fora do ar" },
        { { "DEBITO", "1500" }, scenarioJson({ { "codes", R"({ "PayDebit": { "throw": "serviço fora do ar" } })" } }),
            "Ocorreu um erro ao pagar no débito: \r\nserviço fora do ar" },
        { { "CREDITO", "1500", "1", "1" }, failingPoll, "Ocorreu um erro ao pagar no crédito: \r\nconexão perdida" },
        { { "CREDIARIO", "1500", "2" }, failingPoll, "Ocorreu um erro ao pagar no crediário: \r\nconexão perdida" },
        { { "REIMPRIME", "vazio", "1", "1" }, failingPoll, "Ocorreu um erro ao reimprimir: \r\nconexão perdida" },
        { { "CANCELA", "cancelamento", "42" }, failingPoll,
            "Ocorreu um erro ao cancelar o pagamento: \r\nconexão perdida" },
        { { "CPF" }, scenarioJson({ { "pinpad", R"({ "throw": "pinpad desconectado" })" } }),
            "Ocorreu um erro ao solicitar a informação: \r\npinpad desconectado" },
        { { "RECARGA" }, scenarioJson({ { "codes", R"({ "ListOperators": { "throw": "recarga indisponível" } })" } }),
            "Ocorreu um erro ao fazer a recarga: \r\nrecarga indisponível" },
    };
    for (const Case& entry : cases) {
        // The messages all differ, so they serve as the names of the cases.
        SCOPED_TRACE(entry.message);
        TerminalInstallation till;
        till.writeValidSettings();
        till.writeFileReceiptSettings();
        till.writeScenario(entry.scenario);

        const ProgramRun run = till.run(entry.arguments);
        ASSERT_TRUE(run.ended);
        EXPECT_EQ(till.result(), failedResult);
        EXPECT_EQ(till.messageBytes(), pdvTextBytes(entry.message));
    }
}

// The first check that fails is the one reported: the empty file lacks all three values, yet the
// message speaks of the establishment alone.
TEST(PaymentRun, SettingsThatFailTheirCheckAreReportedBeforeAnyClientCall)
{
    // An empty argument leaves its key in the file without a value, unlike the empty file, which
    // has no keys.
    const auto settings = [](const std::string& establishment, const std::string& acquirer, const std::string& pdv) {
        return "[tarvik]\r\ncnpj_estabelecimento=" + establishment + "\r\ncnpj_adquirente=" + acquirer
            + "\r\npdv=" + pdv + "\r\n";
    };
    // Both wrong CNPJs are off in the last digit alone. The check digits of 112223330001 work out
    // to 81 and those of 114447770001 to 61, so endings of 82 and 62 must be refused.
    const struct {
        const char* name;
        std::string settings;
        // A terminal of one space counts as not informed rather than as not numeric, while the
        // sign in -1 is refused as a non-digit.
        const char* message;
    } cases[] = {
        { "empty file", "", "O CNPJ do estabelecimento não foi informado!" },
        { "establishment check digit", settings("11222333000182", validAcquirer, "1"),
            "O CNPJ do estabelecimento informado é inválido!" },
        { "acquirer missing", settings(validEstablishment, "", "1"), "O CNPJ do adquirente não foi informado!" },
        { "acquirer check digit", settings(validEstablishment, "11444777000162", "1"),
            "O CNPJ do adquirente informado é inválido!" },
        { "terminal 12a", settings(validEstablishment, validAcquirer, "12a"),
            "O campo \"Número do PDV\" deve conter apenas números!" },
        { "terminal -1", settings(validEstablishment, validAcquirer, "-1"),
            "O campo \"Número do PDV\" deve conter apenas números!" },
        { "terminal a single space", settings(validEstablishment, validAcquirer, " "),
            "O número do PDV não foi informado!" },
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        TerminalInstallation till;
        till.writeSettings(entry.settings);
        // An approval is ready, so a run that slipped past the checks would have a payment to go
        // on with and would show it in the calls.
        till.writeScenario(scenarioJson({ { "iterate", "[" + approval + "]" } }));

        const ProgramRun run = till.run({ "DEBITO", "1500" });
        ASSERT_TRUE(run.ended);
        EXPECT_EQ(till.result(), failedResult);
        EXPECT_EQ(till.messageBytes(), pdvTextBytes(entry.message));
        // Not even Authenticate may appear, which is why the full list is compared here.
        EXPECT_EQ(till.calls(), std::vector<std::string> {});
    }
}

} // namespace
