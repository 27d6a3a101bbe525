// The real program with the TEF Dial client against responses laid out as
// the widely used managers write them: the customer's and the shop's copies
// in fields of their own, the flag that says whether a transaction needs a
// confirmation, partial approvals, long NSUs, answers written in place, and
// the fields that tell the manager who asks.

#include "e2e/standInManager.h"
#include "e2e/terminalProcess.h"

#include <gtest/gtest.h>

#include <optional>
#include <regex>

namespace {

const std::string confirm = modalKeySteps({ "Enter" });
const std::string undoAtNao = modalKeySteps({ "Escape", "Enter" });

// A response's copies as a manager sends them, besides the lines for every
// copy and a reduced receipt for inside the fiscal coupon.
const std::string realLayout = R"("029-001": "COMPROVANTE UNICO", "028-000": "1",
    "710-000": "1", "711-001": "REDUZIDO 4711",
    "712-000": "3", "713-001": "VIA: CLIENTE", "713-002": "CARTAO ************1234", "713-003": "COPIA DO CLIENTE",
    "714-000": "3", "715-001": "VIA: ESTABELECIMENTO", "715-002": "CARTAO ************1234",
    "715-003": "COPIA DA LOJA", "737-000": "3", "730-000": "1", "740-000": "************1234")";

class TefDialManagers : public ::testing::Test {
protected:
    void SetUp() override
    {
        till.writeValidSettings(true);
        till.writeFileReceiptSettings();
    }

    std::string printed() const
    {
        return till.files().exists(TerminalInstallation::receiptFile)
            ? till.files().read(TerminalInstallation::receiptFile)
            : std::string();
    }

    std::string message() const
    {
        return QString::fromLatin1(QByteArray::fromStdString(till.messageBytes().value_or(""))).toStdString();
    }

    TerminalInstallation till;
};

TEST_F(TefDialManagers, EachCopyPrintsFromItsOwnFields)
{
    REQUIRE_SPOOLER();
    till.writeRawReceiptSettings();
    StandInManager manager(till, R"({ "CRT": [ { "fields": { "729-000": "2", )" + realLayout + R"( } } ] })");
    writeTefDialDeployment(till, confirm);
    std::optional<CapturedReceipts> captured;
    captured.emplace();
    ASSERT_TRUE(till.run({ "DEBITO", "1000" }).ended);
    EXPECT_TRUE(isWholeApproval(till.result().value_or(ResultKeys {})));
    EXPECT_EQ(manager.operations(), (std::vector<std::string> { "ATV", "CRT", "CNF" }));
    const std::string receipts = captured->bytes();
    // The shop's copy first, then the customer's; neither the lines for
    // every copy nor the reduced receipt print as a copy.
    const size_t shop = receipts.find("VIA: ESTABELECIMENTO");
    const size_t customer = receipts.find("VIA: CLIENTE");
    ASSERT_NE(shop, std::string::npos) << receipts;
    ASSERT_NE(customer, std::string::npos) << receipts;
    EXPECT_LT(shop, customer);
    EXPECT_NE(receipts.find("COPIA DA LOJA"), std::string::npos);
    EXPECT_NE(receipts.find("COPIA DO CLIENTE"), std::string::npos);
    EXPECT_EQ(receipts.find("COMPROVANTE UNICO"), std::string::npos) << receipts;
    EXPECT_EQ(receipts.find("REDUZIDO"), std::string::npos) << receipts;

    // The copies are kept apart for a reprint too.
    captured.reset();
    captured.emplace();
    ASSERT_TRUE(till.run({ "REIMPRIME", "VAZIO", "0", "1" }).ended);
    const std::string reprinted = captured->bytes();
    EXPECT_NE(reprinted.find("COPIA DO CLIENTE"), std::string::npos) << reprinted;
    EXPECT_EQ(reprinted.find("COPIA DA LOJA"), std::string::npos) << reprinted;
}

TEST_F(TefDialManagers, ACopyTheResponseLacksPrintsTheLinesForEveryCopy)
{
    REQUIRE_SPOOLER();
    till.writeRawReceiptSettings();
    // 737-000 = 1: only the customer's copy is there, although the shop's
    // fields are.
    StandInManager manager(till, R"({ "CRT": [ { "receipt": [ "COMPROVANTE UNICO" ],
        "fields": { "712-000": "1", "713-001": "VIA: CLIENTE", "714-000": "1", "715-001": "VIA RASCUNHO",
                    "737-000": "1" } } ] })");
    writeTefDialDeployment(till, confirm);
    CapturedReceipts captured;
    ASSERT_TRUE(till.run({ "DEBITO", "1000" }).ended);
    EXPECT_TRUE(isWholeApproval(till.result().value_or(ResultKeys {})));
    const std::string receipts = captured.bytes();
    EXPECT_NE(receipts.find("VIA: CLIENTE"), std::string::npos) << receipts;
    EXPECT_NE(receipts.find("COMPROVANTE UNICO"), std::string::npos) << receipts;
    EXPECT_EQ(receipts.find("VIA RASCUNHO"), std::string::npos) << receipts;
}

// A transaction the manager holds as confirmed already is a success as it
// stands: no CNF, no NCN, whatever the operator answers, also when the run
// ends before its answer.
TEST_F(TefDialManagers, AnApprovalThatNeedsNoConfirmationIsASuccessAsItStands)
{
    const struct {
        const char* name;
        std::string fields;
        std::string steps;
        bool toldItStands;
    } cases[] = {
        { "729-000 = 1", R"("729-000": "1")", confirm, false },
        { "no flag and no receipt", R"("028-000": "0")", confirm, false },
        { "NÃO, then yes", R"("729-000": "1")", undoAtNao, true },
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        TerminalInstallation sale;
        sale.writeValidSettings(false);
        sale.writeFileReceiptSettings();
        const std::string omitted = std::string(entry.name) == "no flag and no receipt"
            ? R"(, "omit": [ "729-000", "028-000", "712-000", "714-000", "710-000" ])"
            : "";
        StandInManager manager(
            sale, R"({ "CRT": [ { "receipt": [], "fields": { )" + entry.fields + " } " + omitted + " } ] }");
        writeTefDialDeployment(sale, entry.steps);
        const ProgramRun run = sale.run({ "DEBITO", "1000" });
        ASSERT_TRUE(run.ended);
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_TRUE(isWholeApproval(sale.result().value_or(ResultKeys {}))) << run.output;
        EXPECT_EQ(manager.operations(), (std::vector<std::string> { "ATV", "CRT" }));
        const std::string told
            = QString::fromLatin1(QByteArray::fromStdString(sale.messageBytes().value_or(""))).toStdString();
        EXPECT_EQ(told.find("pode ser desfeito") != std::string::npos, entry.toldItStands) << told;
    }
}

// A manager that writes its response straight into IntPos.001: the first
// half stays a second without its closing line, and is neither removed as
// stale nor taken as the whole answer.
TEST_F(TefDialManagers, AResponseWrittenInPlaceIsTakenWhole)
{
    StandInManager manager(till, R"({ "CRT": [ { "writeInPlace": 1000, "fields": { "012-000": "778899" } } ] })");
    writeTefDialDeployment(till, confirm);
    ASSERT_TRUE(till.run({ "DEBITO", "1000" }).ended);
    const ResultKeys result = till.result().value_or(ResultKeys {});
    EXPECT_TRUE(isWholeApproval(result)) << message();
    EXPECT_EQ(resultValue(result, "nsu"), "778899");
    EXPECT_EQ(manager.operations(), (std::vector<std::string> { "ATV", "CRT", "CNF" }));
    EXPECT_NE(printed().find("778899"), std::string::npos) << "the receipt is the whole answer's: " << printed();
}

TEST_F(TefDialManagers, APartialApprovalIsUndoneAndToldAsAFailure)
{
    StandInManager manager(till, R"({ "CRT": [ { "fields": { "743-000": "400" } } ] })");
    writeTefDialDeployment(till, confirm);
    ASSERT_TRUE(till.run({ "DEBITO", "1000" }).ended);
    EXPECT_EQ(till.result(), failedResult);
    EXPECT_EQ(manager.operations(), (std::vector<std::string> { "ATV", "CRT", "NCN" }));
    EXPECT_NE(message().find("faltam R$ 4,00 de R$ 10,00"), std::string::npos) << message();
    EXPECT_TRUE(printed().empty()) << "nothing of it prints: " << printed();
}

TEST_F(TefDialManagers, ALongNsuIsKeptWhole)
{
    const std::string nsu = "A1B2C3D4E5F6G7H8I9J0K1L2M3N4O5P6Q7R8S9T0";
    ASSERT_EQ(nsu.size(), 40U);
    StandInManager manager(till, R"({ "CRT": [ { "fields": { "012-000": ")" + nsu + R"(" } } ] })");
    writeTefDialDeployment(till, confirm);
    ASSERT_TRUE(till.run({ "DEBITO", "1000" }).ended);
    const ResultKeys result = till.result().value_or(ResultKeys {});
    EXPECT_TRUE(isWholeApproval(result));
    EXPECT_EQ(resultValue(result, "nsu"), nsu);
    EXPECT_EQ(requestField(manager.requestsOf("CNF").front(), "012-000"), nsu);

    // And so is a cancellation's request.
    ASSERT_TRUE(till.run({ "CANCELA", "DESISTENCIA", resultValue(result, "numero_controle") }).ended);
    ASSERT_EQ(manager.requestsOf("CNC").size(), 1U);
    EXPECT_EQ(requestField(manager.requestsOf("CNC").front(), "012-000"), nsu);
}

TEST_F(TefDialManagers, TheRequestsSayWhoAsksAndWhatItTakes)
{
    StandInManager manager(till);
    // The deployment names no field: the numbers managers share are the
    // defaults.
    till.files().write("Configura/teftarvik_implantacao.ini",
        "[implantacao]\r\ncliente=tefdial\r\ncenario=cenario.json\r\ntefdial_codigo_certificacao=CERT-123\r\n");
    till.files().write("Configura/cenario.json", scenarioJson({ { "operator", confirm } }));
    ASSERT_TRUE(till.run({ "CREDITO", "1000", "1", "3" }).ended);
    ASSERT_EQ(manager.requestsOf("CRT").size(), 1U);
    const QJsonObject sale = manager.requestsOf("CRT").front();
    EXPECT_EQ(requestField(sale, "706-000"), "140") << "4, the copies apart (8) and long NSUs (128)";
    EXPECT_EQ(requestField(sale, "733-000"), "210");
    EXPECT_EQ(requestField(sale, "716-000"), "Terminal PDV Tarvik");
    EXPECT_EQ(requestField(sale, "735-000"), "teftarvik");
    EXPECT_EQ(requestField(sale, "736-000"), TEF_PROGRAM_VERSION);
    EXPECT_EQ(requestField(sale, "738-000"), "CERT-123");
    EXPECT_TRUE(std::regex_match(requestField(sale, "717-000"), std::regex("[0-9]{12}")))
        << requestField(sale, "717-000");
    EXPECT_EQ(requestField(sale, "731-000"), "1") << "credit";
    EXPECT_EQ(requestField(sale, "732-000"), "3") << "instalments of the first plan, the shop's";
    EXPECT_EQ(requestField(sale, "018-000"), "3");
    for (const char* field : { "706-000", "733-000", "735-000", "736-000" })
        EXPECT_TRUE(requestField(manager.requestsOf("CNF").front(), field).empty()) << field << " only in sales";

    // A field's key left empty sends no such field: the manager asks.
    till.files().write("Configura/teftarvik_implantacao.ini",
        "[implantacao]\r\ncliente=tefdial\r\ncenario=cenario.json\r\ntefdial_campo_parcelas=\r\n");
    ASSERT_TRUE(till.run({ "CREDITO", "1000", "1", "3" }).ended);
    ASSERT_EQ(manager.requestsOf("CRT").size(), 2U);
    const QJsonObject second = manager.requestsOf("CRT").back();
    EXPECT_FALSE(second.contains(QLatin1String("018-000")));
    EXPECT_EQ(requestField(second, "732-000"), "3");
    EXPECT_TRUE(requestField(second, "738-000").empty()) << "no certification code set";
}

} // namespace
