/*
 * Pins the exact text of the payment journal and of the two JSON stores, and checks that texts
 * survive the way in and out. For the journal, a test fills the response of a scripted client,
 * calls through the JournaledClient wrapped around it and compares the file. For the stores, it
 * saves known values and compares the whole file, and the TEF dial store is loaded again as well.
 * The fixed clock keeps the time stamps constant, so whole lines can be compared.
 */
#include "payment/paymentJournal.h"
#include "payment/responseJson.h"
#include "payment/simulator/simulatorScenario.h"
#include "payment/simulator/simulatorStore.h"
#include "payment/tefdial/tefDialStore.h"
#include "support/testInstallation.h"

#include <gtest/gtest.h>

// The journal and the stores are read by integrators' tools, scenarios and
// the next version of the program: their bytes are fixed. The expected texts
// below were written by the program before it changed JSON libraries.

namespace payment {
namespace {

// The wrapped client behind the journal. Iterate returns a copy of response, so a test can change
// that field between calls to journal different contents.
class ScriptedClient final : public PaymentClient {
public:
    IterationResponse response;

    int CancelPayment(const std::string&, const std::string&) override { return 0; }
    int PayDebit(double) override { return 0; }
    int PayCrediario(double, const CrediarioDetails&) override { return 0; }
    int PayCredit(double, const CreditDetails&) override { return 0; }
    int ReprintByControl(const std::string&, int) override { return 0; }
    int ReprintLast(int) override { return 0; }
    int ConfirmPayment() override { return 0; }
    int UndoPayment() override { return 0; }
    int SendParameter(const std::string&, int) override { return 0; }
    int Authenticate(const std::string&, int, const std::string&) override { return 0; }
    IterationResponse Iterate() override { return response; }
    std::string RequestPinpadInfo(const PinpadRequest&) override { return "12"; }
    int Configure(const Configuration&) override { return 0; }
    RechargeResponse Recharge(const RechargeDetails&) override { return {}; }
    std::vector<std::string> ListOperators() override { return { "VIVO", "Ótima" }; }
    std::vector<Product> ListProducts(const std::string&) override { return {}; }
};

class JsonFiles : public ::testing::Test {
protected:
    TestInstallation installation;
    // Appears in the journal as 2026-03-05T14:05:09.000.
    FixedClock clock { 2026, 3, 5, 14, 5, 9 };
    // Points at the client owned by the JournaledClient, so it is valid only as long as that
    // lives. It must stay declared before client: adopt() sets it while client is being
    // initialised, and a later declaration would reset it to null afterwards.
    ScriptedClient* inner = nullptr;
    JournaledClient client { adopt() };

    // Notes the raw pointer before ownership moves out with the return value; afterwards the
    // scripted client can be reached only through inner.
    std::unique_ptr<PaymentClient> adopt()
    {
        auto scripted = std::make_unique<ScriptedClient>();
        inner = scripted.get();
        return scripted;
    }

    std::string journal() const { return installation.read("Logs/teftarvik_cliente.log"); }
};

// Members by name, whole amounts without a point, other amounts in their
// shortest form, accented letters as UTF-8, control characters escaped.
TEST_F(JsonFiles, JournalLinesAreByteForByteAsEver)
{
    inner->response.kind = 3;
    inner->response.message = MessageResponse { "TRANSAÇÃO APROVADA \"OK\"\tR$ 1.234,56 \x01\x7F" };
    ListItem item { "00000012345", "ADQ", "VISA", *parseDateTime("2026-03-05T09:08:07"), 1234.56 };
    inner->response.list = ListRequest { "ESCOLHA", { item } };
    // The number is 2 to the power of 53 plus 1, which a double cannot hold; passing it through
    // one would turn the final 3 into a 2.
    inner->response.approved = ApprovedResponse { "A1", "CLIENTE\r\nLINHA Ç", "LOJA\\", "ADQ", "VISA", "000123",
        9007199254740993, "000123", 2 };

    // The amounts cover three number forms: 15 is written without a point, 0.1 + 0.2 needs all its
    // digits as 0.30000000000000004, and 1e16 is written as 1e+16.
    client.PayCredit(15, { true, 2, 3 });
    client.PayDebit(0.1 + 0.2);
    client.PayCrediario(1e16, { 1 });
    // The text is the first argument and the control the second, yet the journal lists control
    // first, because members go by name.
    client.CancelPayment("Motivo: cliente desistiu — “troca”", "00000012345");
    client.Iterate();
    client.ListOperators();

    // The outer members keep the order time, call, args, result; sorting by name applies inside
    // args and result. A call without arguments still writes an empty object. The raw literal is
    // interrupted around 0x7F because escapes are not processed inside it.
    EXPECT_EQ(journal(),
        R"({"time":"2026-03-05T14:05:09.000","call":"PayCredit","args":{"amount":15,"installment":true,"installmentType":2,"installments":3},"result":0})"
        "\n"
        R"({"time":"2026-03-05T14:05:09.000","call":"PayDebit","args":{"amount":0.30000000000000004},"result":0})"
        "\n"
        R"({"time":"2026-03-05T14:05:09.000","call":"PayCrediario","args":{"amount":1e+16,"installments":1},"result":0})"
        "\n"
        R"({"time":"2026-03-05T14:05:09.000","call":"CancelPayment","args":{"control":"00000012345","text":"Motivo: cliente desistiu — “troca”"},"result":0})"
        "\n"
        R"({"time":"2026-03-05T14:05:09.000","call":"Iterate","args":{},"result":{"approved":{"acquirer":"ADQ","authorization":"A1","brand":"VISA","brandCode":2,"control":"000123","customerReceipt":"CLIENTE\r\nLINHA Ç","establishmentReceipt":"LOJA\\","nsu":"000123","nsuNumber":9007199254740993},"kind":3,"list":{"header":"ESCOLHA","items":[{"acquirer":"ADQ","brand":"VISA","control":"00000012345","datetime":"2026-03-05T09:08:07","value":1234.56}]},"message":"TRANSAÇÃO APROVADA \"OK\"\tR$ 1.234,56 \u0001)"
        "\x7F"
        R"("}})"
        "\n"
        R"({"time":"2026-03-05T14:05:09.000","call":"ListOperators","args":{},"result":["VIVO","Ótima"]})"
        "\n");
}

// A text from a scenario comes back in the journal as it was written; bytes
// that are no UTF-8 (a provider's Latin-1) each become U+FFFD.
TEST_F(JsonFiles, TextsComeBackAsTheyWereWritten)
{
    // The text starts with a UTF-8 byte order mark, which the parser has to skip. The card symbol
    // lies outside the basic plane and takes four bytes, so it shows that such characters are
    // neither split nor escaped.
    const Scenario scenario = parseScenario("\xEF\xBB\xBF{\"iterate\": [{\"message\": \"Atenção: 💳 ação\"}]}");
    // The general "iterate" list serves as the responses for PayDebit, since the scenario has none
    // of its own for it.
    inner->response = scenario.responsesFor(Operation::PayDebit)->at(0).response;
    EXPECT_EQ(inner->response.message->text, "Atenção: 💳 ação");
    client.Iterate();
    // Both bytes announce a longer UTF-8 sequence that never follows: 0xE3 stands before a plain
    // "o" and 0xC3 ends the text. Each gives one replacement character, and the "o" and the space
    // after it must survive.
    inner->response.message->text = "Cart\xE3o \xC3";
    client.Iterate();

    const std::string lines = journal();
    EXPECT_NE(lines.find(R"("result":{"kind":0,"message":"Atenção: 💳 ação"}})"), std::string::npos) << lines;
    EXPECT_NE(lines.find(R"("message":"Cart�o �")"), std::string::npos) << lines;
}

TEST_F(JsonFiles, StoresAreByteForByteAsEver)
{
    // The callback changes the store in place, and the file read below holds the result. Fields
    // not set here are written too, with their defaults, such as 1 for "parcelas" and "pendente"
    // for "situacao".
    updateSimulatorStore([](SimulatorStore& store) {
        StoredTransaction transaction;
        transaction.control = "00000000001";
        transaction.kind = TransactionKind::Debit;
        transaction.amount = 1234.5;
        transaction.title = "DÉBITO À VISTA";
        // The store starts without a file, so the first step of the sequence gives 1, which shows
        // up both as "nsuNumero" and as "sequencia".
        transaction.nsuNumber = store.advanceSequence();
        transaction.establishmentReceipt = "LINHA 1\r\nLINHA 2";
        store.transactions.push_back(transaction);
        // The false here is what comes out as "pagamento" under "operacao".
        store.pending = PendingApproval { "00000000001", false };
        return 0;
    });
    // The comparison takes in the four-space indentation, the members sorted by name and the line
    // break after the last brace. Line breaks inside a receipt stay escaped, as the raw literal
    // shows.
    EXPECT_EQ(installation.read("Configura/teftarvik_simulador.json"), R"({
    "pendente": {
        "controle": "00000000001",
        "operacao": "pagamento"
    },
    "sequencia": 1,
    "transacoes": [
        {
            "adquirente": "",
            "autorizacao": "",
            "bandeira": "",
            "cancelamentoAutorizacao": "",
            "cancelamentoNsu": "",
            "cancelamentoNsuNumero": 0,
            "cancelamentoViaCliente": "",
            "cancelamentoViaEstabelecimento": "",
            "cartao": "",
            "codigoBandeira": 0,
            "controle": "00000000001",
            "datahora": "",
            "nsu": "",
            "nsuNumero": 1,
            "parcelas": 1,
            "situacao": "pendente",
            "tipo": "debito",
            "titulo": "DÉBITO À VISTA",
            "valor": 1234.5,
            "viaCliente": "",
            "viaEstabelecimento": "LINHA 1\r\nLINHA 2"
        }
    ],
    "ultimo": ""
}
)");

    // An empty list still takes two lines.
    TefDialStore store;
    store.sequence = 7;
    // The empty braces leave the sale at its defaults; the two lines below then fill in only the
    // amount and the customer receipt.
    store.pending = TefDialPending { TefDialStage::Confirming, "CRT", "REDE", "123", "FIN", {}, "8", true };
    // This store keeps whole cents, so 1500 is R$ 15,00, whereas the simulator store above writes
    // a decimal value.
    store.pending->sale.cents = 1500;
    store.pending->sale.customerReceipt = "VIA DO CLIENTE\nR$ 15,00";
    saveTefDialStore(store);
    EXPECT_EQ(installation.read("Configura/teftarvik_tefdial.json"), R"({
    "pendente": {
        "etapa": "confirmando",
        "finalEntregue": true,
        "finalizacao": "FIN",
        "identificacaoFinal": "8",
        "nsu": "123",
        "operacao": "CRT",
        "rede": "REDE",
        "venda": {
            "autorizacao": "",
            "bandeira": "",
            "cancelada": false,
            "cancelamentoViaCliente": "",
            "cancelamentoViaEstabelecimento": "",
            "centavos": 1500,
            "controle": "",
            "data": "",
            "hora": "",
            "nsu": "",
            "rede": "",
            "viaCliente": "VIA DO CLIENTE\nR$ 15,00",
            "viaEstabelecimento": ""
        }
    },
    "sequencia": 7,
    "vendas": [
    ]
}
)");
    // Loading must give back an equal store, including the pending sale and the empty list of
    // sales.
    EXPECT_EQ(loadTefDialStore(), store);
}

} // namespace
} // namespace payment
