/*
 * Checks what JournaledClient writes for each call and that journaling does not change what the
 * caller gets. A FixedClient supplies known answers or errors, the tests call through the
 * journaling wrapper, and lines() parses the file back with a separate JSON library. Beyond the
 * content of the entries, the tests cover what must stay out of the journal, feeding a journaled
 * response back in as a scenario, and trouble with the file itself: a torn last line, several
 * processes writing, a full journal and one that cannot be opened.
 */
#include "framework/textCodec.h"
#include "payment/paymentJournal.h"
#include "payment/responseJson.h"
#include "payment/simulator/simulatorScenario.h"
#include "support/testInstallation.h"

#include "childProcesses.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>

namespace payment {
namespace {

// Answers every call with fixed values, or fails every call.
class FixedClient final : public PaymentClient {
public:
    // Read on each call, so a test can switch the client to failing after it has been wrapped.
    bool failing = false;
    IterationResponse response;

    // CancelPayment answers 5 and ReprintLast 3 while the other codes are 0, so a wrapper that
    // dropped the result and returned or journaled a plain 0 would be noticed.
    int CancelPayment(const std::string&, const std::string&) override { return answer(5); }
    int PayDebit(double) override { return answer(0); }
    int PayCrediario(double, const CrediarioDetails&) override { return answer(0); }
    int PayCredit(double, const CreditDetails&) override { return answer(0); }
    int ReprintByControl(const std::string&, int) override { return answer(0); }
    int ReprintLast(int) override { return answer(3); }
    int ConfirmPayment() override { return answer(0); }
    int UndoPayment() override { return answer(0); }
    int SendParameter(const std::string&, int) override { return answer(0); }
    int Authenticate(const std::string&, int, const std::string&) override { return answer(0); }
    IterationResponse Iterate() override { return answer(response); }
    std::string RequestPinpadInfo(const PinpadRequest&) override { return answer(std::string("52998224725")); }
    int Configure(const Configuration&) override { return answer(0); }
    RechargeResponse Recharge(const RechargeDetails&) override
    {
        // Both texts repeat the phone number in its printed form, which gives the secrecy test
        // something to search for on the result side too.
        return answer(RechargeResponse { true, "RECARGA (11) 98765-4321", "RECARGA (11) 98765-4321" });
    }
    std::vector<std::string> ListOperators() override { return answer(std::vector<std::string> { "VIVO", "TIM" }); }
    std::vector<Product> ListProducts(const std::string&) override
    {
        return answer(std::vector<Product> { { "VIVO 10" } });
    }

private:
    // The single exit for all the calls: it throws before returning anything when failing is set,
    // otherwise it hands the value back unchanged.
    template <typename Value> Value answer(Value value) const
    {
        if (failing)
            throw PaymentError("provedor fora do ar");
        return value;
    }
};

class Journal : public ::testing::Test {
protected:
    TestInstallation installation;
    FixedClock clock { 2026, 3, 5, 14, 5, 9 };
    // Has to be declared before client, because adopt() assigns it during the initialisation of
    // client and members are initialised in order of declaration.
    FixedClient* inner = nullptr;
    JournaledClient client { adopt() };

    std::unique_ptr<PaymentClient> adopt()
    {
        auto fixed = std::make_unique<FixedClient>();
        inner = fixed.get();
        return fixed;
    }

    std::string text() const { return installation.read("Logs/teftarvik_cliente.log"); }

    // Each line read back by a parser that shares nothing with the writer.
    std::vector<nlohmann::json> lines() const
    {
        std::vector<nlohmann::json> entries;
        // The text needs a variable of its own: splitLines returns views into it, which would
        // dangle if it were given the temporary directly.
        const std::string journal = text();
        for (const std::string_view line : splitLines(journal)) {
            // The last argument turns exceptions off, so a broken line comes back as a discarded
            // value. The check below then reports that line and the loop goes on with the rest.
            nlohmann::json entry = nlohmann::json::parse(line, nullptr, false);
            EXPECT_FALSE(entry.is_discarded()) << line;
            entries.push_back(std::move(entry));
        }
        return entries;
    }
};

// Puts the value into an array of one before writing it, so the expected texts carry an extra pair
// of brackets: 5 becomes "[5]" and a list of two names becomes a list inside a list. The parser's
// objects sort their members, so this comparison says nothing about member order in the file.
std::string compact(const nlohmann::json& value)
{
    return nlohmann::json::array({ value }).dump();
}

TEST_F(Journal, WritesOneLinePerCallWithItsArgumentsAndResult)
{
    client.CancelPayment("motivo", "00000012345");
    client.PayDebit(15.5);
    client.PayCrediario(20, { 0 });
    client.PayCredit(1500, { true, 2, 3 });
    client.ReprintByControl("00000012345", 2);
    client.ReprintLast(1);
    client.ConfirmPayment();
    client.UndoPayment();
    // Only the length of the typed answer is journaled, 4 for "1234".
    client.SendParameter("1234", 1);
    // The expected entry has the CNPJ and the terminal but no trace of the key.
    client.Authenticate("11222333000181", 7, "0123456789abcdef0123456789abcdef");
    client.Iterate();
    client.RequestPinpadInfo({ 1 });
    client.Configure({ 0 });
    // Area code and phone number are journaled as digit counts, 2 for 11 and 9 for 987654321;
    // product and value are written out.
    client.Recharge({ 11, 987654321, 20, { "VIVO 20" } });
    client.ListOperators();
    client.ListProducts("VIVO");

    struct Expected {
        const char* call;
        const char* args;
        const char* result;
    };
    // Must stay in the order of the calls above, since entries are matched by position.
    const Expected expected[] = {
        { "CancelPayment", R"([{"control":"00000012345","text":"motivo"}])", "[5]" },
        { "PayDebit", R"([{"amount":15.5}])", "[0]" },
        { "PayCrediario", R"([{"amount":20,"installments":0}])", "[0]" },
        { "PayCredit", R"([{"amount":1500,"installment":true,"installmentType":2,"installments":3}])", "[0]" },
        { "ReprintByControl", R"([{"control":"00000012345","selector":2}])", "[0]" },
        { "ReprintLast", R"([{"selector":1}])", "[3]" },
        { "ConfirmPayment", "[{}]", "[0]" },
        { "UndoPayment", "[{}]", "[0]" },
        { "SendParameter", R"([{"action":1,"answerLength":4}])", "[0]" },
        { "Authenticate", R"([{"cnpj":"11222333000181","terminal":7}])", "[0]" },
        { "Iterate", "[{}]", R"([{"kind":0}])" },
        { "RequestPinpadInfo", R"([{"kind":1}])", R"([{"length":11}])" },
        { "Configure", R"([{"value":0}])", "[0]" },
        { "Recharge", R"([{"areaCode":{"length":2},"phone":{"length":9},"product":"VIVO 20","value":20}])",
            R"([{"approved":true}])" },
        { "ListOperators", "[{}]", R"([["VIVO","TIM"]])" },
        { "ListProducts", R"([{"operator":"VIVO"}])", R"([["VIVO 10"]])" },
    };
    const std::vector<nlohmann::json> entries = lines();
    // Fatal if it fails, because the loop below uses the same index for both lists.
    ASSERT_EQ(entries.size(), std::size(expected));
    for (size_t index = 0; index < entries.size(); ++index) {
        SCOPED_TRACE(expected[index].call);
        // A missing member reads as an empty text here and shows up as a mismatch instead of an
        // exception.
        EXPECT_EQ(entries[index].value("time", ""), "2026-03-05T14:05:09.000");
        EXPECT_EQ(entries[index].value("call", ""), expected[index].call);
        EXPECT_EQ(compact(entries[index].at("args")), expected[index].args);
        EXPECT_EQ(compact(entries[index].at("result")), expected[index].result);
    }
    // Parsing loses the order of members, so the raw text is checked to begin with the time; the
    // prefix is nine characters long.
    EXPECT_EQ(text().substr(0, 9), "{\"time\":\"");
}

TEST_F(Journal, NeverWritesTheKeyOrWhatWasTyped)
{
    const std::string key = "5EC2E7AB5EC2E7AB5EC2E7AB5EC2E7AB";
    client.Authenticate("11222333000181", 1, key);
    client.SendParameter("minhasenha", 1);
    // Seven characters but nine bytes, as ç and ã take two bytes each in UTF-8; the length check
    // at the end of the test depends on this difference.
    client.SendParameter("Ação 42", 1);
    // The caller still receives the full answer; only the journal is limited to its length.
    EXPECT_EQ(client.RequestPinpadInfo({ 3 }), "52998224725");
    client.Recharge({ 11, 987654321, 20, { "VIVO 20" } });

    const std::string journal = text();
    // The list holds what was passed in as well as what came back, including the phone number both
    // as plain digits and as printed in the recharge texts.
    for (const std::string& secret : { key, std::string("minhasenha"), std::string("Ação"), std::string("52998224725"),
             std::string("987654321"), std::string("98765-4321") })
        EXPECT_EQ(journal.find(secret), std::string::npos) << secret;
    // Lengths count characters, not bytes.
    EXPECT_NE(journal.find(R"("answerLength":7)"), std::string::npos);
}

TEST_F(Journal, RecordsAFailureAndPassesItOn)
{
    inner->failing = true;
    try {
        client.PayDebit(10);
        ADD_FAILURE() << "no error";
    } catch (const PaymentError& error) {
        // The error must reach the caller with its text unchanged.
        EXPECT_STREQ(error.what(), "provedor fora do ar");
    }
    EXPECT_THROW(client.Iterate(), PaymentError);
    const std::vector<nlohmann::json> entries = lines();
    // Two entries, one for each failed call: a call that throws is journaled too.
    ASSERT_EQ(entries.size(), 2u);
    for (const nlohmann::json& entry : entries)
        EXPECT_EQ(compact(entry.at("result")), R"([{"throw":"provedor fora do ar"}])");
}

TEST_F(Journal, IterateResultsReadBackAsScenarioResponses)
{
    // Fills each part of the response, so that none can get lost on the way back unnoticed.
    IterationResponse& response = inner->response;
    response.kind = 1;
    response.message = MessageResponse { "APROVADA" };
    response.parameter = ParameterRequest { "DIGITE" };
    ListItem item { "00000012345", "ADQ", "VISA", *parseDateTime("2026-03-05T00:00:00"), 12.34 };
    response.list = ListRequest { "ESCOLHA", { item } };
    response.refused = RefusedResponse { 51, "SALDO" };
    response.approved = ApprovedResponse { "A1", "CLIENTE\r\nLINHA", "LOJA", "ADQ", "VISA", "", 123, "000123", 1 };
    client.Iterate();

    const nlohmann::json result = lines().at(0).at("result");
    // The journaled result goes in as the only step of "iterate", just as it was read. The
    // explicit array keeps it a list with one element.
    const nlohmann::json scenario = { { "iterate", nlohmann::json::array({ result }) } };
    const Scenario parsed = parseScenario(scenario.dump(4));
    const IterationResponse& back = parsed.responsesFor(Operation::PayDebit)->at(0).response;
    // Compares all that responseToJson writes; the two checks after it look at fields of the
    // parsed response directly.
    EXPECT_EQ(responseToJson(back), responseToJson(response));
    EXPECT_EQ(back.approved->customerReceipt, "CLIENTE\r\nLINHA");
    EXPECT_EQ(back.approved->nsuNumber, 123);
}

// A run killed while writing leaves a line without its line break; the
// next run's entries start on lines of their own.
TEST_F(Journal, ATornLastLineStaysApartFromTheNextEntries)
{
    const std::string whole = R"({"time":"2026-03-05T14:05:08.000","call":"PayDebit","args":{"amount":15},"result":0})";
    const std::string torn = R"({"time":"2026-03-05T14:05:08.500","call":"Ite)";
    // No line break follows the torn entry, which is the state the next write has to cope with.
    installation.write("Logs/teftarvik_cliente.log", whole + "\n" + torn);
    client.ConfirmPayment();
    client.UndoPayment();

    const std::string journal = text();
    // The 2 stands for two line breaks: the one already after the whole entry and the one added
    // after the torn one. The torn text itself is kept, not removed.
    ASSERT_EQ(journal.substr(0, whole.size() + torn.size() + 2), whole + "\n" + torn + "\n");
    EXPECT_EQ(journal.back(), '\n');
    const std::vector<std::string_view> rows = splitLines(journal);
    // The whole entry, the torn one and the two new ones. Only the last two are parsed, as the
    // torn row is no valid JSON; lines() would report it as a failure.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(nlohmann::json::parse(rows[2]).value("call", ""), "ConfirmPayment");
    EXPECT_EQ(nlohmann::json::parse(rows[3]).value("call", ""), "UndoPayment");
}

// Runs of the terminal in several processes journal at once; long entries
// (an approval with its receipts) still come out as whole lines.
TEST_F(Journal, EntriesOfProcessesWritingAtOnceStayWholeLines)
{
    // Each entry far longer than a stream's buffer, and all of them together
    // under the size cap, so that none moves aside.
    constexpr size_t receiptSize = 8000;
    constexpr int runs = 3;
    constexpr int entriesPerRun = 40;
    // Two receipts of 8000 bytes in 3 times 40 entries make 1,920,000 bytes. Raising any of these
    // numbers must keep the total under the cap, or entries would move to the other file and the
    // count below would fall short.
    static_assert(2 * receiptSize * runs * entriesPerRun < journalSizeCap);
    ApprovedResponse approved;
    approved.customerReceipt = std::string(receiptSize, 'C');
    approved.establishmentReceipt = std::string(receiptSize, 'E');
    // The response is filled in before the child processes start, so that they all journal the
    // same long entry.
    inner->response.kind = 1;
    inner->response.approved = approved;

    runInChildProcesses(runs, [this](int) {
        for (int entry = 0; entry < entriesPerRun; ++entry)
            client.Iterate();
        return true;
    });

    const std::vector<nlohmann::json> entries = lines();
    // With 120 entries expected, a lost line shows here, while lines() has already reported any
    // that were mixed together and no longer parse.
    ASSERT_EQ(entries.size(), static_cast<size_t>(runs * entriesPerRun));
    for (const nlohmann::json& entry : entries)
        EXPECT_EQ(entry.at("result").at("approved").value("customerReceipt", ""), std::string(receiptSize, 'C'));
}

TEST_F(Journal, MovesAFullJournalAsideAndSurvivesAnUnwritableOne)
{
    // Exactly as long as the cap: a journal that has reached it counts as full, so the next entry
    // starts a new file.
    installation.write("Logs/teftarvik_cliente.log", std::string(journalSizeCap, 'x'));
    client.ConfirmPayment();
    // The old content is moved as a whole, and the new journal holds only the entry that caused
    // the move.
    EXPECT_EQ(installation.read("Logs/teftarvik_cliente_anterior.log").size(), journalSizeCap);
    EXPECT_EQ(lines().size(), 1u);

    // A folder in the journal's place cannot be appended to; the call still
    // gives its result.
    std::filesystem::remove(installation.path("Logs/teftarvik_cliente.log"));
    std::filesystem::create_directory(installation.path("Logs/teftarvik_cliente.log"));
    ShownErrors shown;
    // Both calls must return the wrapped client's 3, even though neither can be journaled.
    EXPECT_EQ(client.ReprintLast(1), 3);
    EXPECT_EQ(client.ReprintLast(1), 3);
    EXPECT_TRUE(shown.texts.empty());
    const std::string errors = installation.read("Logs/log_pagamento.txt");
    EXPECT_NE(errors.find("JournaledClient.record"), std::string::npos);
    // First and last occurrence are the same, so two failed writes leave a single entry in the
    // error log.
    EXPECT_EQ(errors.find("JournaledClient.record"), errors.rfind("JournaledClient.record"));
}

} // namespace
} // namespace payment
