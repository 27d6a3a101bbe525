/*
 * Drives the payment simulator as a terminal would and checks return codes, polled responses,
 * receipts and what stays on disk. A transaction is started by a payment, cancellation or reprint
 * call, polled with Iterate until a final response, and then settled with ConfirmPayment or
 * UndoPayment. Clients share no object with one another. What one run leaves for the next travels
 * through the JSON store in the configuration folder, which is why many tests create a new client
 * halfway. The last tests replace the built-in behaviour with a scripted Scenario.
 */
#include "framework/textCodec.h"
#include "payment/simulator/simulatorClient.h"
#include "payment/simulator/simulatorStore.h"
#include "support/testInstallation.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>

namespace payment {
namespace {

// 32 hexadecimal digits in mixed case, so a check that took lower case only would fail in run()
// and with it nearly the whole fixture.
constexpr const char* validKey = "0123456789abcdefABCDEF0123456789";

// Each test is a till with its own configuration folder; every client made
// by a test is one run of the terminal against that folder.
class Simulator : public ::testing::Test {
protected:
    TestInstallation installation;
    // Expected values depend on this instant: control numbers begin with 260305 and receipts print
    // 05/03/2026 and 14:05:09. Changing it means changing those literals too.
    FixedClock clock { 2026, 3, 5, 14, 5, 9 };

    // Authentication is part of making a client because an unauthenticated one refuses to work.
    // The check is an EXPECT, since a fatal ASSERT cannot be used in a function that returns a
    // value. A scenario that forces a code on Authenticate therefore needs a client built by hand.
    static std::unique_ptr<SimulatorClient> run(std::optional<Scenario> scenario = std::nullopt)
    {
        auto client = std::make_unique<SimulatorClient>(std::move(scenario));
        EXPECT_EQ(client->Authenticate("11222333000181", 7, validKey), 0);
        return client;
    }

    // Polls until the transaction ends, as the terminal does.
    static std::vector<IterationResponse> drain(PaymentClient& client)
    {
        std::vector<IterationResponse> responses;
        // Polling comes before the test, so there is always a last response for back() to read.
        // The limit of 20 turns a transaction that never ends into a failed expectation instead of
        // a hanging test.
        do
            responses.push_back(client.Iterate());
        while (!endsTransaction(responses.back().kind) && responses.size() < 20);
        return responses;
    }

    // Polls to the end and hands back the approval, leaving the transaction unsettled: the caller
    // still has to confirm or undo it. Without an approval the test is marked failed and an empty
    // one is returned, so that callers never read an absent optional.
    static ApprovedResponse approval(PaymentClient& client)
    {
        const std::vector<IterationResponse> responses = drain(client);
        EXPECT_TRUE(responses.back().approved);
        return responses.back().approved.value_or(ApprovedResponse {});
    }

    // Runs the full order of a sale: start, poll to the approval, confirm. The control number is
    // taken before confirming, because the approval is seen only while polling, and it is the key
    // for later reprints and cancellations.
    static std::string payAndConfirm(PaymentClient& client, double amount)
    {
        EXPECT_EQ(client.PayDebit(amount), 0);
        const std::string control = approval(client).control;
        EXPECT_EQ(client.ConfirmPayment(), 0);
        return control;
    }
};

void expectReceiptShape(const std::string& receipt, const char* copy)
{
    SCOPED_TRACE(receipt);
    EXPECT_NE(receipt.find(copy), std::string::npos);
    // Width is counted in characters, not bytes: an accented letter takes two bytes in UTF-8 and
    // would make a line of 40 columns look too long.
    for (const std::string_view line : splitLines(receipt))
        EXPECT_LE(utf8::characterCount(line), 40u) << line;
}

TEST_F(Simulator, AuthenticatesWithAWellFormedKeyOnly)
{
    struct Case {
        const char* key;
        int code;
    };
    // Besides the valid key: one digit short (31), one too many (33), the right length with a "g"
    // outside the hexadecimal digits, and no key at all.
    const Case cases[] = {
        { validKey, 0 },
        { "0123456789abcdef0123456789abcde", 1 },
        { "0123456789abcdef0123456789abcdef0", 1 },
        { "0123456789abcdeg0123456789abcdef", 1 },
        { "", 1 },
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.key);
        // A new client for each key, so that a success in one case cannot carry over to the next.
        SimulatorClient client;
        EXPECT_EQ(client.Authenticate("11222333000181", 1, entry.key), entry.code);
        // Until then the provider refuses to work.
        EXPECT_EQ(client.Configure({}), entry.code);
        EXPECT_EQ(client.PayDebit(10), entry.code);
        // ListOperators returns a list and has no code to answer with, so its refusal arrives as
        // an exception.
        if (entry.code != 0) {
            EXPECT_THROW(client.ListOperators(), PaymentError);
        }
    }
}

TEST_F(Simulator, ApprovesAPaymentWithMessagesAndReceipts)
{
    const auto client = run();
    // The 3 comes back on the receipts as "EM 3X".
    ASSERT_EQ(client->PayCredit(1500, { true, 1, 3 }), 0);
    const std::vector<IterationResponse> responses = drain(*client);

    ASSERT_GE(responses.size(), 3u);
    // Everything before the last response must be progress: kind 0, a message and no approval.
    // Writing index + 1 < size avoids subtracting from an unsigned size.
    for (size_t index = 0; index + 1 < responses.size(); ++index) {
        EXPECT_EQ(responses[index].kind, 0);
        ASSERT_TRUE(responses[index].message);
        EXPECT_FALSE(responses[index].approved);
    }
    EXPECT_EQ(responses.front().message->text, "INSIRA OU PASSE O CARTÃO");

    const IterationResponse& last = responses.back();
    EXPECT_EQ(last.kind, 1);
    ASSERT_TRUE(last.approved);
    const ApprovedResponse& approved = *last.approved;
    // Eleven digits: the date as year, month and day (260305 for 5 March 2026), then five taken
    // from the sequence.
    EXPECT_EQ(approved.control.size(), 11u);
    EXPECT_EQ(approved.control.find_first_not_of("0123456789"), std::string::npos);
    EXPECT_EQ(approved.control.substr(0, 6), "260305");
    EXPECT_EQ(approved.authorization.size(), 6u);
    // The text form is the number padded with zeros to six digits, so 42 gives "000042".
    EXPECT_EQ(approved.nsu,
        std::string(6 - std::to_string(approved.nsuNumber).size(), '0') + std::to_string(approved.nsuNumber));
    EXPECT_FALSE(approved.brand.empty());
    EXPECT_GT(approved.brandCode, 0);
    EXPECT_FALSE(approved.acquirer.empty());

    expectReceiptShape(approved.establishmentReceipt, "VIA ESTABELECIMENTO");
    expectReceiptShape(approved.customerReceipt, "VIA CLIENTE");
    // Both copies must carry the same facts, with the amount, date and company number in Brazilian
    // notation: 11222333000181 prints as 11.222.333/0001-81.
    for (const std::string& receipt : { approved.establishmentReceipt, approved.customerReceipt }) {
        for (const std::string& expected : { std::string("R$ 1.500,00"), std::string("05/03/2026"),
                 std::string("14:05:09"), std::string("PARCELADO LOJA EM 3X"), std::string("11.222.333/0001-81"),
                 approved.control, approved.nsu, approved.authorization, approved.brand }) {
            EXPECT_NE(receipt.find(expected), std::string::npos) << expected;
        }
    }

    // The transaction is over: polling on gives an empty final response.
    const IterationResponse after = client->Iterate();
    EXPECT_EQ(after.kind, 1);
    EXPECT_FALSE(after.message || after.approved);
}

TEST_F(Simulator, RefusesAmountsThatAreNotPositiveNumbers)
{
    const auto client = run();
    // NaN needs its own case because it compares false with everything: a check written as amount
    // <= 0 would let it through.
    for (const double amount : { 0.0, -5.0, std::numeric_limits<double>::infinity(),
             -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN() }) {
        SCOPED_TRACE(amount);
        EXPECT_EQ(client->PayCredit(amount, {}), 3);
        EXPECT_EQ(client->PayDebit(amount), 3);
        EXPECT_EQ(client->PayCrediario(amount, { 2 }), 3);
        // A refused start must leave no transaction behind, so the first poll already gives the
        // empty final response.
        const IterationResponse response = client->Iterate();
        EXPECT_EQ(response.kind, 1);
        EXPECT_FALSE(response.approved);
        // Recharge has no return code; the refusal shows in the approved flag.
        EXPECT_FALSE(client->Recharge({ 11, 987654321, amount, { "VIVO R$ 10,00" } }).approved);
    }
    // Refusals are decided before anything is saved, so not even an empty store is created.
    EXPECT_FALSE(installation.exists("Configura/teftarvik_simulador.json"));
}

// Far beyond any sale, but a number: approved, printed and cancelled whole.
TEST_F(Simulator, ApprovesAndCancelsAmountsOfAnySize)
{
    struct Case {
        double amount;
        const char* printed;
    };
    // 1e17 reais are 1e19 cents, more than a signed 64-bit integer holds (about 9.2e18). The
    // second text is just the first 54 of the 309 digits of the largest double. It is searched for
    // as one piece, so the receipt may not break the amount across lines, and the 40-column check
    // is not applied here.
    const Case cases[] = {
        { 1e17, "R$ 100.000.000.000.000.000,00" },
        { std::numeric_limits<double>::max(),
            "R$ 179.769.313.486.231.570.814.527.423.731.704.356.798.070.567.525.844.996" },
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.printed);
        // Sale, cancellation and reprint each use a client of their own, so the amount has to
        // survive being written to the store and read back.
        const std::string control = payAndConfirm(*run(), entry.amount);
        const auto canceller = run();
        ASSERT_EQ(canceller->CancelPayment("", control), 0);
        const ApprovedResponse cancellation = approval(*canceller);
        EXPECT_NE(cancellation.customerReceipt.find(entry.printed), std::string::npos);
        EXPECT_EQ(canceller->ConfirmPayment(), 0);
        const auto reprinter = run();
        ASSERT_EQ(reprinter->ReprintByControl(control, 1), 0);
        // Once the cancellation is confirmed, the sale's control number leads to the
        // cancellation's receipt.
        EXPECT_EQ(approval(*reprinter).customerReceipt, cancellation.customerReceipt);
    }
}

// A hand-edited store may hold any number as its sequence; the next approval
// starts it again at 1 rather than going past the largest integer.
TEST_F(Simulator, SequenceStartsAgainInsteadOfOverflowing)
{
    // The sequence is the counter kept in the store; nsu shows its last six digits and the control
    // number ends with its last five.
    struct Case {
        const char* stored;
        std::int64_t sequence;
        std::int64_t nsuNumber;
        const char* nsu;
        const char* controlEnd;
    };
    // 41 simply becomes 42. 999999999999999 may still grow by one, to 10^15, whose last six digits
    // are all zero, hence nsuNumber 0. From a stored 10^15 on, the next value is 1, as it is for
    // negative numbers and for 1e30, which fits no 64-bit integer.
    const Case cases[] = {
        { "41", 42, 42, "000042", "00042" },
        { "999999999999999", 1'000'000'000'000'000, 0, "000000", "00000" },
        { "1000000000000000", 1, 1, "000001", "00001" },
        { "9223372036854775807", 1, 1, "000001", "00001" },
        { "-5", 1, 1, "000001", "00001" },
        { "-9223372036854775808", 1, 1, "000001", "00001" },
        { "1e30", 1, 1, "000001", "00001" },
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.stored);
        // Each case overwrites the whole store, dropping the sale of the case before. The sequence
        // is its single field, so the others must be optional when it is loaded.
        installation.write("Configura/teftarvik_simulador.json", std::string("{\"sequencia\": ") + entry.stored + "}");
        const auto client = run();
        ASSERT_EQ(client->PayCredit(10, {}), 0);
        const ApprovedResponse approved = approval(*client);
        EXPECT_EQ(approved.nsuNumber, entry.nsuNumber);
        EXPECT_EQ(approved.nsu, entry.nsu);
        EXPECT_EQ(approved.control, std::string("260305") + entry.controlEnd);
        // Checked in each case because the card brand must be filled in even when the visible
        // number is 0.
        EXPECT_GT(approved.brandCode, 0);
        EXPECT_EQ(client->ConfirmPayment(), 0);
        EXPECT_EQ(loadSimulatorStore().sequence, entry.sequence);
    }
}

TEST_F(Simulator, ControlNumbersStayUniqueAcrossRuns)
{
    // A set drops duplicates, so three runs of two payments reach a size of 6 only if no number
    // repeats. The clock stands still and the date part is the same throughout, which leaves the
    // sequence to tell them apart.
    std::set<std::string> controls;
    for (int runNumber = 0; runNumber < 3; ++runNumber) {
        const auto client = run();
        controls.insert(payAndConfirm(*client, 10));
        ASSERT_EQ(client->PayCrediario(20, { 4 }), 0);
        const ApprovedResponse approved = approval(*client);
        EXPECT_NE(approved.establishmentReceipt.find("EM 4 PARCELAS"), std::string::npos);
        controls.insert(approved.control);
        EXPECT_EQ(client->ConfirmPayment(), 0);
    }
    EXPECT_EQ(controls.size(), 6u);
}

TEST_F(Simulator, LaterRunsReprintAndCancelAConfirmedPayment)
{
    std::string control;
    ApprovedResponse sale;
    {
        // The client is destroyed at the end of this block with its payment approved but
        // unconfirmed, so the next run can learn of it from the store alone.
        const auto first = run();
        ASSERT_EQ(first->PayCredit(42.9, { false, 1, 1 }), 0);
        sale = approval(*first);
        control = sale.control;
    }
    // The confirmation comes in a run of its own, as after a crash.
    EXPECT_EQ(run()->ConfirmPayment(), 0);

    const auto client = run();
    // Selector 1 asks for both copies, 2 for the customer's and 3 for the establishment's.
    struct Reprint {
        int selector;
        bool establishment;
        bool customer;
    };
    for (const Reprint& entry : { Reprint { 1, true, true }, Reprint { 2, false, true }, Reprint { 3, true, false } }) {
        SCOPED_TRACE(entry.selector);
        ASSERT_EQ(client->ReprintByControl(control, entry.selector), 0);
        const ApprovedResponse byControl = approval(*client);
        EXPECT_EQ(byControl.control, control);
        // A copy that was not asked for comes back empty, while the one asked for equals the
        // sale's text exactly.
        EXPECT_EQ(byControl.establishmentReceipt, entry.establishment ? sale.establishmentReceipt : "");
        EXPECT_EQ(byControl.customerReceipt, entry.customer ? sale.customerReceipt : "");
        // A reprint leaves nothing to settle.
        EXPECT_EQ(client->ConfirmPayment(), 0);

        ASSERT_EQ(client->ReprintLast(entry.selector), 0);
        const ApprovedResponse last = approval(*client);
        EXPECT_EQ(last.establishmentReceipt, byControl.establishmentReceipt);
        EXPECT_EQ(last.customerReceipt, byControl.customerReceipt);
    }
    // Selectors run from 1 to 3, so their neighbours 0 and 4 are refused with 3. A well-formed but
    // unknown control number gives 5 instead.
    EXPECT_EQ(client->ReprintByControl(control, 0), 3);
    EXPECT_EQ(client->ReprintByControl(control, 4), 3);
    EXPECT_EQ(client->ReprintByControl("99999999999", 1), 5);

    // The terminal pads the control number with zeros; a short form matches.
    const std::string padded = "0000" + control;
    ASSERT_EQ(run()->CancelPayment("cancelamento", padded.substr(padded.size() - 11)), 0);
    // The cancellation started just above was neither polled nor confirmed, so the payment still
    // stands and another run can cancel it.
    const auto canceller = run();
    ASSERT_EQ(canceller->CancelPayment("cancelamento", control), 0);
    const ApprovedResponse cancellation = approval(*canceller);
    // A cancellation keeps the control number of the sale but gets an nsu of its own.
    EXPECT_EQ(cancellation.control, control);
    EXPECT_NE(cancellation.nsu, sale.nsu);
    expectReceiptShape(cancellation.establishmentReceipt, "VIA ESTABELECIMENTO");
    expectReceiptShape(cancellation.customerReceipt, "VIA CLIENTE");
    EXPECT_NE(cancellation.customerReceipt.find("CANCELAMENTO DE VENDA"), std::string::npos);
    EXPECT_NE(cancellation.customerReceipt.find("R$ 42,90"), std::string::npos);
    EXPECT_EQ(canceller->ConfirmPayment(), 0);

    const auto after = run();
    // A payment can be cancelled once: the second attempt gets the same 5 as a number that was
    // never issued.
    EXPECT_EQ(after->CancelPayment("cancelamento", control), 5);
    EXPECT_EQ(after->CancelPayment("cancelamento", "12345678901"), 5);
    // The cancellation's receipts come back under the cancellation's keys,
    // by its control number and as the last receipt.
    for (const bool last : { false, true }) {
        SCOPED_TRACE(last ? "ReprintLast" : "ReprintByControl");
        ASSERT_EQ(last ? after->ReprintLast(1) : after->ReprintByControl(control, 1), 0);
        const ApprovedResponse reprinted = approval(*after);
        EXPECT_EQ(reprinted.customerReceipt, cancellation.customerReceipt);
        EXPECT_EQ(reprinted.establishmentReceipt, cancellation.establishmentReceipt);
        EXPECT_EQ(reprinted.authorization, cancellation.authorization);
        EXPECT_EQ(reprinted.nsu, cancellation.nsu);
        EXPECT_EQ(reprinted.nsuNumber, cancellation.nsuNumber);
        EXPECT_EQ(reprinted.control, control);
    }
}

TEST_F(Simulator, UndoneAndUnsettledPaymentsCannotBeCancelled)
{
    const auto client = run();
    ASSERT_EQ(client->PayDebit(10), 0);
    const std::string undone = approval(*client).control;
    // Undoing settles the payment, so a second undo or a late confirmation finds nothing and
    // answers 5.
    EXPECT_EQ(client->UndoPayment(), 0);
    // Nothing is left to settle.
    EXPECT_EQ(client->UndoPayment(), 5);
    EXPECT_EQ(client->ConfirmPayment(), 5);

    // A payment left unconfirmed is undone when the next one is approved.
    ASSERT_EQ(client->PayDebit(11), 0);
    const std::string abandoned = approval(*client).control;
    const std::string confirmed = payAndConfirm(*client, 12);

    // Undone by the approval that came after it, as its stored state shows:
    // a payment merely left waiting would refuse the cancellation too.
    SimulatorStore store = loadSimulatorStore();
    // Fatal, because the next line dereferences the result.
    ASSERT_NE(store.find(abandoned), nullptr);
    EXPECT_EQ(store.find(abandoned)->status, TransactionStatus::Undone);
    // Confirming the third payment cleared the pending mark, so nothing waits for a later run.
    EXPECT_FALSE(store.pending);

    const auto later = run();
    EXPECT_EQ(later->CancelPayment("", undone), 5);
    EXPECT_EQ(later->ReprintByControl(undone, 1), 5);
    EXPECT_EQ(later->CancelPayment("", abandoned), 5);
    EXPECT_EQ(later->CancelPayment("", confirmed), 0);
    // A cancellation that is undone leaves the payment standing.
    approval(*later);
    EXPECT_EQ(later->UndoPayment(), 0);
    EXPECT_EQ(run()->CancelPayment("", confirmed), 0);
}

TEST_F(Simulator, KeepsItsStoreAsAWholeFileAndRefusesADamagedOne)
{
    payAndConfirm(*run(), 10);
    // Nothing beside the store and its lock: no copy left behind by a save.
    EXPECT_EQ(installation.list("Configura"),
        (std::vector<std::string> { "teftarvik_simulador.json", "teftarvik_simulador.lock" }));
    EXPECT_EQ(loadSimulatorStore().transactions.size(), 1u);

    installation.write("Configura/teftarvik_simulador.json", "{ corrompido");
    const auto client = run();
    // A try block instead of EXPECT_THROW, because the message has to be inspected: it must name
    // the damaged file.
    try {
        client->ReprintLast(1);
        ADD_FAILURE() << "no error";
    } catch (const PaymentError& error) {
        EXPECT_NE(std::string(error.what()).find("teftarvik_simulador.json\" está danificado"), std::string::npos);
    }
    // The damaged text must stay as it was. Starting over with an empty store would destroy what
    // might still be recovered by hand.
    EXPECT_EQ(installation.read("Configura/teftarvik_simulador.json"), "{ corrompido");
}

TEST_F(Simulator, AnswersPinpadRequestsWithSamples)
{
    const auto client = run();
    const std::string cpf = client->RequestPinpadInfo({ pinpadKind::cpf });
    ASSERT_EQ(cpf.size(), 11u);
    // Both check digits, computed the usual way.
    for (size_t length : { 9u, 10u }) {
        int sum = 0;
        for (size_t index = 0; index < length; ++index)
            sum += (cpf[index] - '0') * static_cast<int>(length + 1 - index);
        EXPECT_EQ(cpf[length] - '0', (sum * 10) % 11 % 10) << cpf;
    }
    const std::string phone = client->RequestPinpadInfo({ pinpadKind::phone });
    EXPECT_EQ(phone.size(), 11u);
    // After the two digits of the area code, a Brazilian mobile number begins with 9.
    EXPECT_EQ(phone[2], '9');
    EXPECT_EQ(client->RequestPinpadInfo({ pinpadKind::password }).size(), 4u);
    // A kind outside the known ones throws, since the method returns plain text and has no code
    // for a refusal.
    EXPECT_THROW(client->RequestPinpadInfo({ 4 }), PaymentError);
}

TEST_F(Simulator, RechargesAnOfferedProduct)
{
    const auto client = run();
    const std::vector<std::string> operators = client->ListOperators();
    ASSERT_FALSE(operators.empty());
    const std::vector<Product> products = client->ListProducts(operators.front());
    ASSERT_FALSE(products.empty());
    // An unknown operator is not an error; it just has no products.
    EXPECT_TRUE(client->ListProducts("OPERADORA INEXISTENTE").empty());

    const RechargeResponse approved = client->Recharge({ 11, 987654321, 20, products.front() });
    EXPECT_TRUE(approved.approved);
    expectReceiptShape(approved.establishmentReceipt, "VIA ESTABELECIMENTO");
    expectReceiptShape(approved.customerReceipt, "VIA CLIENTE");
    EXPECT_NE(approved.customerReceipt.find("(11) 98765-4321"), std::string::npos);
    EXPECT_NE(approved.customerReceipt.find(products.front().name), std::string::npos);

    // Each of these changes one argument of the approved request: a product that is not offered,
    // an area code of 0, an amount of 0.
    EXPECT_FALSE(client->Recharge({ 11, 987654321, 20, { "PRODUTO INVENTADO" } }).approved);
    EXPECT_FALSE(client->Recharge({ 0, 987654321, 20, products.front() }).approved);
    EXPECT_FALSE(client->Recharge({ 11, 987654321, 0, products.front() }).approved);
}

TEST_F(Simulator, ScenarioCodesWinOverTheBuiltInBehaviour)
{
    const auto client = run(parseScenario(R"({"codes": {
        "PayDebit": 6, "PayCredit": 0, "ConfirmPayment": 9,
        "Configure": {"throw": "serviço fora do ar"}, "ListOperators": {"throw": "sem lista"}}})"));
    // A forced failure code also means that no transaction starts, so the next poll is final at
    // once.
    EXPECT_EQ(client->PayDebit(10), 6);
    EXPECT_EQ(client->Iterate().kind, 1);
    // A forced success starts even what the provider would refuse.
    EXPECT_EQ(client->PayCredit(0, {}), 0);
    EXPECT_EQ(client->ConfirmPayment(), 9);
    // The credit payment was never polled to an approval, and UndoPayment has no forced code, so
    // it gives its usual answer for nothing to settle.
    EXPECT_EQ(client->UndoPayment(), 5);
    try {
        client->Configure({});
        ADD_FAILURE() << "no error";
    } catch (const PaymentError& error) {
        EXPECT_STREQ(error.what(), "serviço fora do ar");
    }
    EXPECT_THROW(client->ListOperators(), PaymentError);

    // Built directly because run() expects authentication to succeed. The key is valid, yet the
    // forced 2 leaves the client unauthenticated, and PayDebit then answers the ordinary 1, not
    // the 2.
    SimulatorClient unauthenticated(parseScenario(R"({"codes": {"Authenticate": 2}})"));
    EXPECT_EQ(unauthenticated.Authenticate("11222333000181", 1, validKey), 2);
    EXPECT_EQ(unauthenticated.PayDebit(10), 1);
}

TEST_F(Simulator, ScenarioResponsesReplaceTheBuiltInTransaction)
{
    const auto client = run(parseScenario(R"({"iterate": {
        "PayCredit": [
            {"message": "UM"},
            {"throw": "queda"},
            {"kind": 1, "message": "DOIS", "approved": {"control": "77", "customerReceipt": "C"}}
        ],
        "*": [{"kind": 2, "refused": {"code": 51, "reason": "SALDO INSUFICIENTE"}}]
    }})"));

    // Scripted responses answer 0 whatever the arguments.
    ASSERT_EQ(client->PayCredit(0, {}), 0);
    EXPECT_EQ(client->Iterate().message->text, "UM");
    // A scripted exception takes up one place in the list: the poll after it goes on to the third
    // response instead of repeating the error.
    EXPECT_THROW(client->Iterate(), PaymentError);
    const IterationResponse both = client->Iterate();
    EXPECT_EQ(both.kind, 1);
    EXPECT_EQ(both.message->text, "DOIS");
    EXPECT_EQ(both.approved->control, "77");
    EXPECT_EQ(client->ConfirmPayment(), 0);
    // When the list is used up, polling gives the same empty final response as a finished built-in
    // transaction.
    const IterationResponse spent = client->Iterate();
    EXPECT_EQ(spent.kind, 1);
    EXPECT_FALSE(spent.message || spent.approved);

    // Each start replays its list from the beginning.
    ASSERT_EQ(client->PayCredit(5, {}), 0);
    EXPECT_EQ(client->Iterate().message->text, "UM");

    // The credit script is still at its first response here; a new start drops the rest of it.
    // ReprintByControl has no list of its own and falls to "*", and the unknown control number is
    // not looked up, which would have given 5.
    ASSERT_EQ(client->ReprintByControl("inexistente", 1), 0);
    const IterationResponse refused = client->Iterate();
    EXPECT_EQ(refused.kind, 2);
    EXPECT_EQ(refused.refused->code, 51);
    EXPECT_EQ(refused.refused->reason, "SALDO INSUFICIENTE");
    // Scripted transactions, even approved and confirmed ones, never reach the store.
    EXPECT_FALSE(installation.exists("Configura/teftarvik_simulador.json"));
}

TEST_F(Simulator, ScenarioPinpadAndRechargeAnswers)
{
    const auto client = run(parseScenario(R"({
        "pinpad": {"2": "21999990000"},
        "operators": ["NOVA"],
        "products": {"NOVA": ["NOVA 5"]},
        "recharge": {"approved": false, "customerReceipt": "X"}
    })"));
    EXPECT_EQ(client->RequestPinpadInfo({ pinpadKind::phone }), "21999990000");
    // The scenario has no entry "3", so the password falls back to the built-in sample. Unscripted
    // kinds keep working beside scripted ones.
    EXPECT_EQ(client->RequestPinpadInfo({ pinpadKind::password }), "1234");
    EXPECT_EQ(client->ListOperators(), std::vector<std::string> { "NOVA" });
    ASSERT_EQ(client->ListProducts("NOVA").size(), 1u);
    EXPECT_EQ(client->ListProducts("NOVA")[0].name, "NOVA 5");
    // The product is on offer and the amount is valid, so the refusal can come from the script
    // alone.
    const RechargeResponse refused = client->Recharge({ 11, 987654321, 5, { "NOVA 5" } });
    EXPECT_FALSE(refused.approved);
    EXPECT_EQ(refused.customerReceipt, "X");

    const auto failing = run(parseScenario(R"({"pinpad": {"throw": "pinpad desconectado"},
        "recharge": {"throw": "recarga indisponível"}})"));
    EXPECT_THROW(failing->RequestPinpadInfo({ pinpadKind::cpf }), PaymentError);
    // Even an empty request raises the scripted error: the script answers before the arguments are
    // checked.
    EXPECT_THROW(failing->Recharge({}), PaymentError);
}

} // namespace
} // namespace payment
