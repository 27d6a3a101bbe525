// An operation an earlier run left in flight (the run was killed, the power
// went) is settled by the next operation before it starts, and the operator
// and the PDV are told what became of it.

#include "terminalFakes.h"

#include "terminal/tefPending.h"

#include <gtest/gtest.h>

namespace {

using payment::Operation;

// Builds a record holding only what could be known at its stage and kind. A recharge has a product
// and 2000 cents at any stage. Other kinds have 1500 cents, and the brand, NSU, control and
// authorization join only after Started, because they come with the approval. So recordOf(Started)
// has no control number, and the notice expected for it ends at "Valor: R$ 15,00".
TefPending recordOf(TefPendingStage stage, TefPendingKind kind = TefPendingKind::Payment)
{
    TefPending pending;
    pending.stage = stage;
    pending.kind = kind;
    pending.cents = 1500;
    // Tested before the stage, so a Confirmed recharge also goes without card data; its notice
    // identifies it by product and amount.
    if (kind == TefPendingKind::Recharge) {
        pending.product = "VIVO R$ 20,00";
        pending.cents = 2000;
    } else if (stage != TefPendingStage::Started) {
        pending.brand = "VISA";
        pending.nsu = "000042";
        pending.control = "26030500042";
        pending.authorization = "A1B2C3";
    }
    return pending;
}

// Spells out the fields that recordOf sets, 1500 cents reading as R$ 15,00; change the two
// together. It opens with a line break because it is appended straight after the sentence of a
// notice.
const std::string paymentDetails
    = "\r\nBandeira: VISA\r\nNSU: 000042\r\nValor: R$ 15,00\r\nNúmero de Controle: 26030500042";
const std::string undonePayment = "O pagamento interrompido na operação anterior foi desfeito e não foi cobrado.";
// The cpf is the value FakeClient::RequestPinpadInfo returns, so finding these bytes shows that
// the new operation ran through to its own result after the recovery.
const std::string pinpadReading = resultFile({ { "sucesso", "sim" }, { "cpf", "52998224725" } });

TEST(Recovery, SettlesWhatAnEarlierRunLeftBeforeTheNextOperation)
{
    const struct {
        const char* name;
        // Saved to disk before the run, as if an earlier process had stopped at that stage.
        TefPending left;
        // Whether an approval still waits at the provider.
        bool waiting;
        // Forced result codes. Left empty, the provider answers from its own state: success for an
        // undo while an approval waits, notFound when none does.
        std::map<Operation, int> codes;
        std::map<Operation, std::string> throws;
        // The provider calls expected after the first two of the run. A missing UndoPayment here
        // means the record alone must be enough to decide what is told.
        std::vector<std::string> calls;
        // Written in UTF-8 and converted by messageFile when compared. With nullopt the run must
        // leave no message file at all, which is how a recovery with nothing to tell is checked.
        std::optional<std::string> message;
        std::string result;
        // True when the earlier transaction stays unsettled. It also turns on the second run at
        // the end of the loop.
        bool recordLeft;
    } cases[] = {
        { "an approval nobody answered", recordOf(TefPendingStage::Approved), true, {}, {},
            { "UndoPayment", "RequestPinpadInfo" }, undonePayment + paymentDetails, pinpadReading, false },
        { "an approval the provider no longer holds", recordOf(TefPendingStage::Approved), false, {}, {},
            { "UndoPayment", "RequestPinpadInfo" }, undonePayment + paymentDetails, pinpadReading, false },
        { "an undo that did not answer", recordOf(TefPendingStage::Undoing), true, {}, {},
            { "UndoPayment", "RequestPinpadInfo" }, undonePayment + paymentDetails, pinpadReading, false },
        { "a confirmation that never reached the provider", recordOf(TefPendingStage::Confirming), true, {}, {},
            { "UndoPayment", "RequestPinpadInfo" }, undonePayment + paymentDetails, pinpadReading, false },
        { "a confirmation that may have reached it", recordOf(TefPendingStage::Confirming), false, {}, {},
            { "UndoPayment", "RequestPinpadInfo" },
            "Não foi possível saber se o pagamento interrompido na operação anterior foi confirmado. Confira no "
            "relatório do provedor."
                + paymentDetails,
            pinpadReading, false },
        { "a confirmed payment the PDV may not have recorded", recordOf(TefPendingStage::Confirmed), false, {}, {},
            { "RequestPinpadInfo" },
            "O pagamento da operação anterior foi confirmado, mas pode não ter sido registrado pelo PDV. Confira se a "
            "venda foi registrada."
                + paymentDetails,
            pinpadReading, false },
        // An approval the provider held as confirmed at once cannot be
        // undone: it stands, and the PDV may not know.
        { "an approval held as confirmed", recordOf(TefPendingStage::Approved), false,
            { { Operation::UndoPayment, payment::resultCode::alreadyConfirmed } }, {},
            { "UndoPayment", "RequestPinpadInfo" },
            "O pagamento da operação anterior foi confirmado, mas pode não ter sido registrado pelo PDV. Confira se a "
            "venda foi registrada."
                + paymentDetails,
            pinpadReading, false },
        { "a transaction started that came to an approval", recordOf(TefPendingStage::Started), true, {}, {},
            { "UndoPayment", "RequestPinpadInfo" },
            "Uma transação interrompida na operação anterior foi desfeita e não foi cobrada.\r\nValor: R$ 15,00",
            pinpadReading, false },
        { "a transaction started that came to nothing", recordOf(TefPendingStage::Started), false, {}, {},
            { "UndoPayment", "RequestPinpadInfo" }, std::nullopt, pinpadReading, false },
        { "a cancellation nobody answered", recordOf(TefPendingStage::Approved, TefPendingKind::Cancellation), true, {},
            {}, { "UndoPayment", "RequestPinpadInfo" },
            "O cancelamento interrompido na operação anterior foi desfeito: o pagamento continua valendo."
                + paymentDetails,
            pinpadReading, false },
        { "a reprint nobody answered", recordOf(TefPendingStage::Approved, TefPendingKind::Reprint), true, {}, {},
            { "UndoPayment", "RequestPinpadInfo" }, std::nullopt, pinpadReading, false },
        { "a recharge asked for", recordOf(TefPendingStage::Started, TefPendingKind::Recharge), false, {}, {},
            { "RequestPinpadInfo" },
            "A recarga da operação anterior foi interrompida. Confira no relatório do provedor se ela foi feita.\r\n"
            "Produto: VIVO R$ 20,00\r\nValor: R$ 20,00",
            pinpadReading, false },
        { "a recharge done", recordOf(TefPendingStage::Confirmed, TefPendingKind::Recharge), false, {}, {},
            { "RequestPinpadInfo" },
            "A recarga da operação anterior foi feita, mas pode não ter sido registrada pelo PDV. Confira se ela foi "
            "registrada.\r\nProduto: VIVO R$ 20,00\r\nValor: R$ 20,00",
            pinpadReading, false },
        // Told with the operation's own error after it.
        { "then the operation fails", recordOf(TefPendingStage::Approved), true, {},
            { { Operation::RequestPinpadInfo, "pinpad desconectado" } }, { "UndoPayment", "RequestPinpadInfo" },
            "Ocorreu um erro ao solicitar a informação: \r\npinpad desconectado\r\n\r\n" + undonePayment
                + paymentDetails,
            failedResultFile, false },
        // Nothing new starts while the old one is unsettled.
        { "an undo that fails", recordOf(TefPendingStage::Approved), true, { { Operation::UndoPayment, 8 } }, {},
            { "UndoPayment" },
            "Não foi possível desfazer a transação interrompida na operação anterior; a nova operação não foi feita. "
            "Tente de novo."
                + paymentDetails,
            failedResultFile, true },
        { "an undo that throws", recordOf(TefPendingStage::Approved), true, {},
            { { Operation::UndoPayment, "serviço fora do ar" } }, { "UndoPayment" },
            "Não foi possível desfazer a transação interrompida na operação anterior; a nova operação não foi feita. "
            "Tente de novo."
                + paymentDetails,
            failedResultFile, true },
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        FakeTill till;
        // Comes after the till is made, because the run looks for the record in that till's
        // installation.
        tef_savepending(entry.left);
        // Only whether waiting is set matters to the undo, not its text. The Started record has no
        // control to copy, yet the provider still counts as holding an approval.
        if (entry.waiting)
            till.provider().waiting = entry.left.control;
        // Codes and throws belong to the provider, not to a run, so they stay in force until they
        // are cleared further down.
        till.provider().codes = entry.codes;
        till.provider().throws = entry.throws;

        FakeOperator person;
        till.run({ "CPF" }, person);
        // The operator reads it in the message window, unless it could not
        // be settled (then the error says so).
        EXPECT_EQ(person.notices.size(), entry.message && !entry.recordLeft ? 1u : 0u);
        // Works on a copy, so the provider's own log stays whole. The trim relies on the run
        // having opened with two calls.
        std::vector<std::string> calls = till.provider().calls;
        calls.erase(calls.begin(), calls.begin() + 2); // the authentication
        // Compares the order as well as the names: the undo must come before the new operation,
        // and where the undo fails RequestPinpadInfo must not appear.
        EXPECT_EQ(calls, entry.calls);
        EXPECT_EQ(till.message(), entry.message ? std::optional(messageFile(*entry.message)) : std::nullopt);
        EXPECT_EQ(till.result(), entry.result);
        EXPECT_EQ(till.hasPendingRecord(), entry.recordLeft);
        // An approval may remain only where the undo failed. A forced code 8 returns before settle
        // touches waiting, and a throw comes before the effect runs, so both leave it in place.
        EXPECT_EQ(till.provider().waiting.has_value(), entry.recordLeft && entry.waiting);

        // A failed undo must not be a dead end: with the record kept, the following run tries
        // again, and only then gives the pinpad reading.
        if (entry.recordLeft) {
            SCOPED_TRACE("the next run, once the provider answers");
            till.provider().codes.clear();
            till.provider().throws.clear();
            till.run({ "CPF" });
            EXPECT_FALSE(till.hasPendingRecord());
            EXPECT_EQ(till.result(), pinpadReading);
        }
    }
}

// The earlier run's notice is not lost to what the new operation has to
// tell: the PDV reads both.
TEST(Recovery, TheNoticeOfAnEarlierPaymentStaysBesideTheNewOperationsOwn)
{
    FakeTill till;
    tef_savepending(recordOf(TefPendingStage::Approved));
    // The same control as in the saved record, so the first entry of undone can be recognised as
    // the earlier payment.
    till.provider().waiting = "26030500042";
    // Control "1" keeps the new payment apart from the earlier one.
    till.provider().responses = { approvalResponse("1") };
    FakeOperator person;
    // The operator turns the new approval down and answers yes to the question, so this run undoes
    // two payments: the one left behind and its own.
    person.approvals = { apNao };
    person.answers = { true };

    till.run({ "CREDITO", "1500", "1", "1" }, person);
    // The order proves the recovery came first. The first undo clears waiting, the new approval
    // then sets it to "1", and the second undo settles that one.
    EXPECT_EQ(till.provider().undone, (std::vector<std::string> { "26030500042", "1" }));
    EXPECT_EQ(till.result(), failedResultFile);
    // The new operation's text comes first, then a blank line, then the earlier notice. NSU1 is
    // what approvalResponse derives from control "1".
    EXPECT_EQ(till.message(),
        messageFile("O pagamento foi desfeito a pedido do operador e não foi cobrado.\r\nBandeira: VISA\r\nNSU: NSU1"
                    "\r\nValor: R$ 15,00\r\nNúmero de Controle: 1\r\n\r\n"
            + undonePayment + paymentDetails));
}

// A kill at each call of a payment, before the call takes effect at the
// provider and after: the PDV never reads a partial outcome, and once the
// next operation started nothing waits at the provider and the PDV has been
// told of a payment it may not know about.
TEST(Recovery, AKilledPaymentLeavesAWholeOutcomeAndTheNextRunSettlesAndTellsTheRest)
{
    // Counts the killed runs of both passes together.
    int tried = 0;
    for (const bool afterEffect : { false, true }) {
        // Has no upper bound of its own: it ends at the first run that finishes unkilled, when
        // call has gone past the last provider call of a payment.
        for (int call = 1;; ++call) {
            SCOPED_TRACE((afterEffect ? "after call " : "before call ") + std::to_string(call));
            // A new till for each kill point, so callCount starts from zero and nothing from the
            // previous kill is on disk.
            FakeTill till;
            till.provider().responses = { messageResponse("INSIRA O CARTÃO"), approvalResponse("26030500042") };
            till.provider().killAtCall = call;
            till.provider().killAfterEffect = afterEffect;
            if (!till.run({ "CREDITO", "1500", "1", "1" }).killed)
                break;
            ++tried;
            // Read now, because the next run replaces the result file.
            const std::optional<std::string> killedOutcome = till.result();
            const bool reported = killedOutcome == approvedResultFile("26030500042");
            // A missing file fails here too, since an empty optional equals neither text. The PDV
            // must find a whole result wherever the kill falls.
            EXPECT_TRUE(reported || killedOutcome == failedResultFile) << killedOutcome.value_or("(none)");
            // True for exactly one confirmation of this control, so a payment confirmed twice does
            // not count as charged.
            const bool charged = till.provider().confirmed == std::vector<std::string> { "26030500042" };
            if (reported) {
                EXPECT_TRUE(charged) << "a success the provider does not have";
            }

            // Turns the kill off: callCount is raised before it is compared, so it never equals 0.
            till.provider().killAtCall = 0;
            till.run({ "CPF" });
            EXPECT_FALSE(till.provider().waiting) << "an approval left waiting";
            EXPECT_FALSE(till.hasPendingRecord());
            EXPECT_EQ(till.result(), pinpadReading);
            // The gap the notice has to cover. For example, a kill right after ConfirmPayment took
            // effect leaves the payment in confirmed while the terminal never heard the answer.
            if (charged && !reported) {
                // Asserted rather than expected, because the next checks dereference the message.
                ASSERT_TRUE(till.message()) << "a payment charged and never reported was not told";
                // The wording may differ with the kill point, so only two things are required: the
                // control number is there, and the payment is not said to be undone.
                EXPECT_NE(till.message()->find("26030500042"), std::string::npos) << *till.message();
                EXPECT_EQ(till.message()->find("desfeito"), std::string::npos) << "told undone: " << *till.message();
            }
        }
    }
    // Guards against a loop that stops too early and checks nothing. A payment of n calls gives 2n
    // killed runs, so at least 6 calls are needed to pass 10.
    EXPECT_GT(tried, 10);
}

} // namespace
