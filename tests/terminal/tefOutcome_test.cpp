// What the PDV reads after a run of the terminal's rules, on a scripted
// provider and a scripted operator: a failure from the first moment of every
// operation, one whole outcome, and a confirmed payment that stays reported
// whatever follows it in the run.

#include "terminalFakes.h"

#include "terminal/tefState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

using payment::Operation;

// Control number of an earlier run, different from the 1 and 2 that approvals here carry, so a
// file left over from before cannot pass for the outcome of the run under test.
const std::string previousSuccess = approvedResultFile("99999999999");
const std::string previousMessage = messageFile("anterior");

// Both files of an earlier run are in place before each command. A row can therefore tell three
// endings apart: a new failure written over them, an old message gone (nullopt), or both files
// left exactly as they were.
TEST(Outcome, EveryOperationStartsFromAFailureAndTheOtherCommandsTouchNothing)
{
    const struct {
        const char* name;
        TefArguments arguments;
        std::map<Operation, int> codes;
        // Replaces the whole settings file; an empty string leaves the settings as FakeTill set
        // them up.
        std::string settings;
        std::optional<std::string> result;
        // nullopt expects no message at all. In the row with code 12 the earlier run's message
        // must be gone too, since the PDV would otherwise read it as the reason for this failure.
        std::optional<std::string> message;
    } cases[] = {
        { "amount 0", { "DEBITO", "0" }, { { Operation::PayDebit, 3 } }, "", failedResultFile,
            messageFile("ERRO AO PAGAR NO DÉBITO\r\nO formato da requisição recebida pelo TarvikGpPlus é inválido.") },
        { "unknown control number", { "CANCELA", "texto", "99999" }, { { Operation::CancelPayment, 5 } }, "",
            failedResultFile,
            messageFile("ERRO AO CANCELAR PAGAMENTO\r\nPagamento não autorizado, pendente ou não encontrado.") },
        { "a code without a text", { "CREDITO", "1500" }, { { Operation::PayCredit, 12 } }, "", failedResultFile,
            std::nullopt },
        { "empty settings", { "CPF" }, {}, "[tarvik]\r\n", failedResultFile,
            messageFile("O CNPJ do estabelecimento não foi informado!") },
        { "wrong acquirer", { "FONE" }, {},
            "[tarvik]\r\ncnpj_estabelecimento=11222333000181\r\ncnpj_adquirente=11444777000162\r\n", failedResultFile,
            messageFile("O CNPJ do adquirente informado é inválido!") },
        { "authentication refused", { "SENHA" }, { { Operation::Authenticate, 1 } }, "", failedResultFile,
            messageFile("ERRO AO AUTENTICAR PDV\r\nNão autorizado. Por favor, realize a autenticação para utilizar o "
                        "TarvikGpPlus.") },
        // The earlier run's files stay.
        { "no command", {}, {}, "", previousSuccess, previousMessage },
        { "an unknown command", { "PAGAR", "1500" }, {}, "", previousSuccess, previousMessage },
        { "a reprint of neither receipt", { "REIMPRIME", "42", "0", "0" }, {}, "", previousSuccess, previousMessage },
        { "the print test", { "PRINTTEST" }, {}, "", previousSuccess, previousMessage },
        { "the configuration", { "CONFIGURA" }, {}, "", previousSuccess, previousMessage },
    };
    // Each row gets its own FakeTill, so files, codes and recorded calls of one row cannot reach
    // the next.
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        FakeTill till;
        till.provider().codes = entry.codes;
        if (!entry.settings.empty())
            till.files().write("Configura/teftarvik.ini", entry.settings);
        // Must be written before the run: the rows that touch nothing are checked against these
        // very contents, and the failing rows prove that the old success does not survive.
        till.files().write("Configura/teftarvik_retorno.ini", previousSuccess);
        till.files().write("Configura/teftarvik_retorno_mensagem.txt", previousMessage);

        till.run(entry.arguments);
        EXPECT_EQ(till.result(), entry.result);
        EXPECT_EQ(till.message(), entry.message);
        // None of these commands gets as far as an approval, so none may leave a record that the
        // next run would try to settle.
        EXPECT_FALSE(till.hasPendingRecord());
    }
}

// Each row scripts one credit payment from both sides, the provider's responses and the operator's
// answers. It then checks what the PDV reads, what the provider was told, and whether anything is
// left to settle. The result follows the last confirmed payment, while the message can tell of
// something later.
TEST(Outcome, ApprovalsAreSettledAndReportedWhateverFollowsThem)
{
    // The message expected for refusalResponse(51, "SALDO INSUFICIENTE", ...): a heading, the code
    // and the provider's text, each on its own line.
    const std::string refusal = "Operação Recusada!\r\n51\r\nSALDO INSUFICIENTE";
    // Marked as in progress, so the transaction goes on after this approval and a second response
    // can follow a payment that is already confirmed.
    const payment::IterationResponse first = approvalResponse("1", payment::responseKind::inProgress);
    // The payment the operator had undone, told to the PDV by its details.
    const auto undone = [](const std::string& control) {
        // The amount is fixed because the command below pays 1500 cents, R$ 15,00. The control
        // number also forms the NSU: undone("2") expects "NSU: NSU2" and "Número de Controle: 2".
        return messageFile(
            "O pagamento foi desfeito a pedido do operador e não foi cobrado.\r\nBandeira: VISA\r\nNSU: NSU" + control
            + "\r\nValor: R$ 15,00\r\nNúmero de Controle: " + control);
    };
    struct Case {
        const char* name;
        // Handed out in order, one for each poll of the transaction.
        std::vector<payment::IterationResponse> responses;
        std::map<Operation, int> codes;
        // Poll position, counted from 0, and the error text it fails with. Key 1 fails the poll
        // after the first response, when payment 1 is already confirmed, so the result stays a
        // success and the error goes only into the message.
        std::map<size_t, std::string> failingPolls;
        // The operator: answers at the approval dialog and the undo question,
        // and where the cancel comes.
        std::deque<int> approvals;
        // Answers to the undo question, which follows apNao: true undoes the payment, false brings
        // the approval dialog back, as in the row with { apNao, apSim } and { false }. With no
        // approvals queued the operator accepts, which is how the first row confirms.
        std::deque<bool> answers;
        // The operator cancels when a message with this text shows; empty means no such cancel. A
        // cancel after a confirmed payment does not take it back: payment 1 stays reported when
        // the cancel comes at "OUTRO CARTÃO".
        std::string cancelOnMessage;
        // The cancel comes while the approval dialog is open. The approval is then undone with no
        // answer to the undo question queued.
        bool cancelAtApproval;
        // With two approvals this names the last one that stayed confirmed: 2 when both are, 1
        // when the second is undone.
        std::string result;
        // Can accompany a success, as when a refusal follows a confirmed payment. The operator's
        // cancel adds no message of its own: nullopt where nothing came before it, the refusal
        // where one did.
        std::optional<std::string> message;
        // Control numbers in the order the provider accepted their confirmation. A confirmation
        // answered with an error code is not listed.
        std::vector<std::string> confirmed;
        std::vector<std::string> undone;
        // An approval left waiting at the provider keeps its record, for the
        // next run to undo.
        bool left;
    };
    // Rows that end with a failed confirmation or a failed undo are the two that leave a record,
    // because the approval still waits at the provider and has to be undone later.
    const Case cases[] = {
        { "SIM confirms", { approvalResponse("1") }, {}, {}, {}, {}, "", false, approvedResultFile("1"), std::nullopt,
            { "1" }, {}, false },
        { "the confirmation fails", { approvalResponse("1") }, { { Operation::ConfirmPayment, 5 } }, {}, {}, {}, "",
            false, failedResultFile,
            messageFile("ERRO AO CONFIRMAR PAGAMENTO\r\nPagamento não autorizado, pendente ou não encontrado."), {}, {},
            true },
        { "NÃO, then yes, undoes", { approvalResponse("1") }, {}, {}, { apNao }, { true }, "", false, failedResultFile,
            undone("1"), {}, { "1" }, false },
        // The message tells the last card's outcome, not the first card's
        // refusal.
        { "refused, then approved and undone at NÃO",
            { refusalResponse(51, "SALDO INSUFICIENTE", 0), approvalResponse("1") }, {}, {}, { apNao }, { true }, "",
            false, failedResultFile, undone("1"), {}, { "1" }, false },
        { "NÃO, then no, asks again", { approvalResponse("1") }, {}, {}, { apNao, apSim }, { false }, "", false,
            approvedResultFile("1"), std::nullopt, { "1" }, {}, false },
        { "the undo fails", { approvalResponse("1") }, { { Operation::UndoPayment, 8 } }, {}, { apNao }, { true }, "",
            false, failedResultFile,
            messageFile("ERRO AO DESFAZER PAGAMENTO\r\nOcorreu um erro na comunicação entre a TarvikAPI e o "
                        "TarvikGpPlus."),
            {}, {}, true },
        { "confirmed, then the poll fails", { first, messageResponse("AGUARDE") }, {}, { { 1, "conexão perdida" } }, {},
            {}, "", false, approvedResultFile("1"),
            messageFile("Ocorreu um erro ao pagar no crédito: \r\nconexão perdida"), { "1" }, {}, false },
        { "confirmed, then refused", { first, refusalResponse(51, "SALDO INSUFICIENTE", 2) }, {}, {}, {}, {}, "", false,
            approvedResultFile("1"), messageFile(refusal), { "1" }, {}, false },
        { "confirmed, then cancelled by the operator",
            { first, messageResponse("OUTRO CARTÃO"), approvalResponse("2") }, {}, {}, {}, {}, "OUTRO CARTÃO", false,
            approvedResultFile("1"), std::nullopt, { "1" }, {}, false },
        { "two approvals, both confirmed", { first, approvalResponse("2") }, {}, {}, {}, {}, "", false,
            approvedResultFile("2"), std::nullopt, { "1", "2" }, {}, false },
        { "confirmed, then a second one undone", { first, approvalResponse("2") }, {}, {}, { apSim, apNao }, { true },
            "", false, approvedResultFile("1"), undone("2"), { "1" }, { "2" }, false },
        { "refused, then cancelled", { refusalResponse(51, "SALDO INSUFICIENTE", 0), messageResponse("OUTRO CARTÃO") },
            {}, {}, {}, {}, "OUTRO CARTÃO", false, failedResultFile, messageFile(refusal), {}, {}, false },
        { "cancelled at the first message", { messageResponse("INSIRA O CARTÃO"), approvalResponse("1") }, {}, {}, {},
            {}, "INSIRA O CARTÃO", false, failedResultFile, std::nullopt, {}, {}, false },
        { "cancelled while the approval shows", { approvalResponse("1") }, {}, {}, {}, {}, "Transação aprovada!", false,
            failedResultFile, std::nullopt, {}, { "1" }, false },
        { "cancelled during the approval question", { approvalResponse("1") }, {}, {}, {}, {}, "", true,
            failedResultFile, std::nullopt, {}, { "1" }, false },
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        FakeTill till;
        // The whole script has to be in place before run, which plays the payment from start to
        // end in one call.
        till.provider().responses = entry.responses;
        till.provider().codes = entry.codes;
        till.provider().failingPolls = entry.failingPolls;
        FakeOperator person;
        person.approvals = entry.approvals;
        person.answers = entry.answers;
        person.cancelOnMessage = entry.cancelOnMessage;
        person.cancelAtApproval = entry.cancelAtApproval;

        till.run({ "CREDITO", "1500", "1", "1" }, person);
        EXPECT_EQ(till.result(), entry.result);
        EXPECT_EQ(till.message(), entry.message);
        EXPECT_EQ(till.provider().confirmed, entry.confirmed);
        EXPECT_EQ(till.provider().undone, entry.undone);
        // The record on disk and the approval waiting at the provider are held to the same flag. A
        // record without a waiting approval would make the next run settle nothing, and a waiting
        // approval without a record would be forgotten.
        EXPECT_EQ(till.hasPendingRecord(), entry.left);
        EXPECT_EQ(till.provider().waiting.has_value(), entry.left) << "nothing else waits at the provider";
    }
}

// An approval the provider holds as confirmed from the start (a payment
// manager's that needs no confirmation) is charged whatever the operator
// answers: the PDV is told it as a success, and an undo asked for it tells
// the operator that it stands.
TEST(Outcome, AnApprovalAlreadyConfirmedAtTheProviderIsReportedAsItStands)
{
    // Expected wherever an undo was wanted, by answer or by cancel. The details are fixed, as each
    // row approves control number 1 for 1500 cents.
    const std::optional<std::string> stands = messageFile(
        "O gerenciador de pagamento já deu o pagamento por confirmado: ele não pode ser desfeito e foi cobrado. Para "
        "devolver o valor ao cliente, faça o cancelamento (CANCELA).\r\nBandeira: VISA\r\nNSU: NSU1\r\nValor: R$ "
        "15,00\r\nNúmero de Controle: 1");
    // There is no column for the result: whatever the operator does, the payment was charged and
    // the PDV must read the same success.
    const struct {
        const char* name;
        std::deque<int> approvals;
        std::deque<bool> answers;
        std::string cancelOnMessage;
        bool cancelAtApproval;
        std::optional<std::string> message;
    } cases[] = {
        { "SIM", {}, {}, "", false, std::nullopt },
        { "NÃO, then yes", { apNao }, { true }, "", false, stands },
        { "NÃO, then no, then SIM", { apNao, apSim }, { false }, "", false, std::nullopt },
        { "cancelled while the approval shows", {}, {}, "Transação aprovada!", false, stands },
        { "cancelled during the approval question", {}, {}, "", true, stands },
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        FakeTill till;
        // Has the provider count an approval as confirmed as soon as it is given, before the
        // operator is asked.
        till.provider().approvalsFinal = true;
        till.provider().responses = { approvalResponse("1") };
        FakeOperator person;
        person.approvals = entry.approvals;
        person.answers = entry.answers;
        person.cancelOnMessage = entry.cancelOnMessage;
        person.cancelAtApproval = entry.cancelAtApproval;

        till.run({ "CREDITO", "1500", "1", "1" }, person);
        EXPECT_EQ(till.result(), approvedResultFile("1"));
        EXPECT_EQ(till.message(), entry.message);
        // Exactly one entry: the payment counts as confirmed once, also in the row where the
        // operator accepts it.
        EXPECT_EQ(till.provider().confirmed, std::vector<std::string> { "1" });
        // Holds for the rows that asked for an undo as well, so the message is the only sign of
        // the request.
        EXPECT_TRUE(till.provider().undone.empty());
        EXPECT_FALSE(till.hasPendingRecord());
    }
}

// A refusal stays on screen long enough to be read when more of the
// transaction follows it; a message only for the usual moment, and not at all
// when the client already waited for its provider.
TEST(Outcome, ARefusalThatTheTransactionGoesOnFromStaysReadable)
{
    // The paced flag says that the client already waited for its provider, so the terminal adds no
    // pause after showing the message.
    payment::IterationResponse paced = messageResponse("AGUARDANDO O GERENCIADOR DE PAGAMENTO...");
    paced.paced = true;
    const struct {
        const char* name;
        std::vector<payment::IterationResponse> responses;
        // Pauses in the order they are made. A refusal followed by another message gives 2000 and
        // then 500 for that message. A refusal that ends the transaction gives none, so
        // "PROCESSANDO" before it leaves just 500.
        std::vector<int> pauses;
    } cases[] = {
        { "refused, then another card",
            { refusalResponse(51, "SALDO INSUFICIENTE", 0), messageResponse("INSIRA OUTRO CARTÃO") }, { 2000, 500 } },
        { "refused at the end", { messageResponse("PROCESSANDO"), refusalResponse(51, "SALDO INSUFICIENTE", 2) },
            { 500 } },
        { "messages of a client that waited", { paced, paced, refusalResponse(51, "SALDO INSUFICIENTE", 2) }, {} },
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        FakeTill till;
        till.provider().responses = entry.responses;
        FakeOperator person;
        till.run({ "DEBITO", "1500" }, person);
        EXPECT_EQ(person.pauses, entry.pauses);
        for (const payment::IterationResponse& response : entry.responses) {
            // A response need not carry a message, and reading its text without this check would
            // be undefined.
            if (!response.message)
                continue;
            // Messages must be shown even where no pause follows them, as with the paced ones.
            EXPECT_NE(std::find(person.messages.begin(), person.messages.end(), response.message->text),
                person.messages.end());
        }
    }
}

// A value the provider asks for goes as typed, a secret one asked with the
// secret prompt; an unanswered prompt is sent as "not answered"; the
// operator's cancel during the prompt sends nothing.
TEST(Outcome, AParameterGoesAsAnsweredAndNothingGoesAfterTheOperatorsCancel)
{
    const struct {
        const char* name;
        // What the operator types at the prompt. An empty queue stands for a prompt closed without
        // an answer, which differs from typing only blanks, though both are sent alike.
        std::deque<std::string> typed;
        bool cancel;
        // Value and action as the provider receives them. Two typed blanks and a closed prompt
        // both become a single space with notAnswered, while the operator's cancel leaves the list
        // empty.
        std::vector<std::pair<std::string, int>> sent;
        std::string result;
        // Defaults to false, so only the row of the secret has to name it.
        bool masked = false;
    } cases[] = {
        { "typed", { "1234" }, false, { { "1234", payment::answerAction::answered } }, approvedResultFile("1") },
        { "typed as a secret", { "9876" }, false, { { "9876", payment::answerAction::answered } },
            approvedResultFile("1"), true },
        { "left empty", { "  " }, false, { { " ", payment::answerAction::notAnswered } }, approvedResultFile("1") },
        { "closed unanswered", {}, false, { { " ", payment::answerAction::notAnswered } }, approvedResultFile("1") },
        { "cancelled by the operator", {}, true, {}, failedResultFile },
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        FakeTill till;
        // The approval behind the prompt shows that the transaction goes on after an unanswered
        // prompt too; only the cancel keeps it from being reached.
        till.provider().responses = { parameterResponse("DIGITE OS 4 ÚLTIMOS DÍGITOS"), approvalResponse("1") };
        till.provider().responses[0].parameter->masked = entry.masked;
        FakeOperator person;
        person.typed = entry.typed;
        person.cancelAtPrompt = entry.cancel;
        till.run({ "CREDITO", "1500", "1", "1" }, person);
        // Checks both directions: a masked value uses the secret prompt once, and a plain one does
        // not use it.
        EXPECT_EQ(person.secretPrompts.size(), entry.masked ? 1u : 0u);
        EXPECT_EQ(till.provider().parameters, entry.sent);
        EXPECT_EQ(till.result(), entry.result);
    }
}

// The customer's copy prints unless the settings say "viacliente=0"; a file
// without the key prints it.
TEST(Outcome, TheCustomersCopyPrintsAsTheSettingsSay)
{
    const struct {
        const char* name;
        const char* setting;
        // Receipts in printing order, the establishment's copy first. The setting affects just the
        // customer's copy, for payments and recharges alike.
        std::vector<std::string> payment;
        std::vector<std::string> recharge;
    } cases[] = {
        { "viacliente=1", "viacliente=1\r\n", { "VIA ESTABELECIMENTO 1", "VIA CLIENTE 1" },
            { "RECARGA ESTABELECIMENTO", "RECARGA CLIENTE" } },
        { "viacliente=0", "viacliente=0\r\n", { "VIA ESTABELECIMENTO 1" }, { "RECARGA ESTABELECIMENTO" } },
        { "no key", "", { "VIA ESTABELECIMENTO 1", "VIA CLIENTE 1" },
            { "RECARGA ESTABELECIMENTO", "RECARGA CLIENTE" } },
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        FakeTill till;
        // Writes the whole file so that the key lands inside the section. The acquirer's number
        // ends in 61, which fits its check digits; the first test has the same number ending in 62
        // refused.
        till.files().write("Configura/teftarvik.ini",
            std::string("[tarvik]\r\ncnpj_estabelecimento=11222333000181\r\ncnpj_adquirente=11444777000161\r\n")
                + entry.setting);
        till.provider().responses = { approvalResponse("1") };
        FakeOperator payer;
        till.run({ "DEBITO", "1500" }, payer);
        EXPECT_EQ(payer.printed, entry.payment);
        // A second operator on the same till, so the recharge's receipts are not mixed with those
        // of the payment before it.
        FakeOperator recharger;
        till.run({ "RECARGA" }, recharger);
        EXPECT_EQ(recharger.printed, entry.recharge);
        // The recharge's result has replaced the payment's completely: none of the payment's
        // fields remain beside "sucesso".
        EXPECT_EQ(till.result(), resultFile({ { "sucesso", "sim" } }));
    }
}

// Where the outcome cannot be written, nothing happens that the PDV would
// not learn of: the payment is not even started.
TEST(Outcome, AnOutcomeThatCannotBeWrittenStopsTheOperationBeforeItStarts)
{
    const struct {
        const char* name;
        // Made a folder, so that writing it fails.
        const char* blocked;
        // A blocked result file stops the run before the provider is called at all. A blocked
        // record is met later, after Authenticate and Configure, but still before the payment
        // call.
        std::vector<std::string> calls;
        int exitStatus;
    } cases[] = {
        { "the result file", "Configura/teftarvik_retorno.ini", {}, tefExitOutcomeNotWritten },
        { "the record of the transaction", "Configura/teftarvik_pendente.ini", { "Authenticate", "Configure" },
            tefExitNormal },
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        FakeTill till;
        // An approval is ready, so a payment started by mistake would go through and show up among
        // the calls and the confirmed payments.
        till.provider().responses = { approvalResponse("1") };
        // Has to come before the run, while nothing exists yet at that path.
        std::filesystem::create_directories(till.files().path(entry.blocked));

        const TillRun run = till.run({ "DEBITO", "1500" });
        EXPECT_EQ(till.provider().calls, entry.calls);
        EXPECT_EQ(run.exitStatus, entry.exitStatus);
        EXPECT_TRUE(till.provider().confirmed.empty());
    }
}

// While the provider's own windows talk to the cashier the terminal's
// windows stand aside, and come back before the terminal asks anything. A
// cancel in that time leaves the transaction for the next start, as the
// provider may still answer it.
TEST(Outcome, TheWindowsStandAsideWhileTheProvidersOwnTalk)
{
    payment::IterationResponse talking = messageResponse("SIGA AS INSTRUÇÕES DO GERENCIADOR");
    // Marks a response during which the provider's own windows are talking to the cashier.
    talking.providerWindows = true;
    {
        FakeTill till;
        // Traced: "AGUARDE" changes nothing, the first talking response sends the windows aside
        // (true), the second finds them there already, and the approval brings them back (false)
        // before the operator is asked.
        till.provider().responses = { messageResponse("AGUARDE"), talking, talking, approvalResponse("1") };
        FakeOperator person;
        till.run({ "DEBITO", "1500" }, person);
        // The extra parentheses keep the macro from splitting the braces at their comma.
        EXPECT_EQ(person.asides, (std::vector<bool> { true, false }));
        EXPECT_EQ(till.result(), approvedResultFile("1"));
    }
    {
        FakeTill till;
        till.provider().responses = { talking, talking };
        FakeOperator person;
        // Only the beginning of the message, which is enough to match it. The cancel comes while
        // the windows are aside.
        person.cancelOnMessage = "SIGA AS INSTRUÇÕES";
        till.run({ "DEBITO", "1500" }, person);
        // The cancel must bring the windows back too, or the terminal would stay hidden after the
        // run.
        EXPECT_EQ(person.asides, (std::vector<bool> { true, false }));
        EXPECT_EQ(till.result(), failedResultFile);
        // Unlike a cancel at an ordinary message such as "INSIRA O CARTÃO", which leaves no
        // record. The PDV reads a failure for now, and the record lets the next run settle
        // whatever the provider decided.
        EXPECT_TRUE(till.hasPendingRecord()) << "its answer may still come";
    }
}

} // namespace
