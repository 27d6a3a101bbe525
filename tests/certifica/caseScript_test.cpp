// Case files are written by hand by software houses: each mistake is
// refused with its place, and a peer's overrides make the expectation a
// step is judged by.

#include "tools/certifica/caseScript.h"

#include <gtest/gtest.h>

#include <string>

using namespace certifica;

namespace {

// The argument goes inside the array's brackets as it stands, so two cases joined by a comma make
// a script of two, which is how the duplicate id is tried.
std::string scriptWith(const std::string& firstCase)
{
    return R"({"roteiro": "Teste", "casos": [)" + firstCase + "]}";
}

// The step itself asks for two receipts and names no message. The tefdial peer overrides that with
// one receipt and a null message, while simulador gives no "espera", so one case shows both a
// replaced expectation and an untouched one.
const std::string goodCase = R"({"id": "01", "titulo": "Débito", "pedido": "Pague.",
    "passos": [{"comando": ["DEBITO", "1000"], "operador": [{"key": "Enter"}],
                "espera": {"resultado": {"sucesso": "sim", "nsu": "*"}, "vias": 2}}],
    "pares": {"simulador": {"cenario": {}, "viu": ["confirmada"]},
              "tefdial": {"roteiro": {}, "espera": [{"vias": 1, "mensagem": null}]}}})";

TEST(CaseScript, AMistakeIsRefusedNamingItsPlace)
{
    // The place is a piece of text looked for in the message. For a misspelt or unknown name it is
    // the name itself; elsewhere it is a path with indices from zero, so the repeated id is
    // reported at casos[1].id, the second case.
    const struct {
        const char* name;
        std::string file;
        const char* place;
    } cases[] = {
        { "an unknown name", scriptWith(R"({"id": "01", "titulo": "t", "pedido": "p", "pasos": []})"), "pasos" },
        { "no steps", scriptWith(R"({"id": "01", "titulo": "t", "pedido": "p", "passos": []})"), "casos[0].passos" },
        { "an empty command", scriptWith(R"({"id": "01", "titulo": "t", "pedido": "p", "passos": [{"comando": []}]})"),
            "casos[0].passos[0].comando" },
        { "a printer's fate", scriptWith(R"({"id": "01", "titulo": "t", "pedido": "p",
            "passos": [{"comando": ["DEBITO"], "impressora": ["quebrada"]}]})"),
            "casos[0].passos[0].impressora" },
        { "a misspelt expectation", scriptWith(R"({"id": "01", "titulo": "t", "pedido": "p",
            "passos": [{"comando": ["DEBITO"], "espera": {"via": 2}}]})"),
            "via" },
        { "an unknown client", scriptWith(R"({"id": "01", "titulo": "t", "pedido": "p",
            "passos": [{"comando": ["DEBITO"]}], "pares": {"com": {}}})"),
            "com" },
        { "more overrides than steps", scriptWith(R"({"id": "01", "titulo": "t", "pedido": "p",
            "passos": [{"comando": ["DEBITO"]}], "pares": {"tefdial": {"espera": [{}, {}]}}})"),
            "casos[0].pares.tefdial.espera" },
        { "an id twice", scriptWith(goodCase + "," + goodCase), "casos[1].id" },
        { "a bad override", scriptWith(R"({"id": "01", "titulo": "t", "pedido": "p",
            "passos": [{"comando": ["DEBITO"]}], "pares": {"tefdial": {"espera": [{"vias": "duas"}]}}})"),
            "vias" },
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        try {
            parseCaseScript(entry.file, "roteiro.json");
            // Without this a file that parses would pass unnoticed. It is not fatal, so the
            // remaining entries are still tried.
            ADD_FAILURE() << "accepted";
        } catch (const CaseScriptError& failure) {
            const std::string message = failure.what();
            // Searching backwards from position 0 can only match at the very start, so this checks
            // a prefix.
            EXPECT_EQ(message.rfind("O roteiro roteiro.json não pode ser usado: ", 0), 0u) << message;
            EXPECT_NE(message.find(entry.place), std::string::npos) << message;
        }
    }
}

TEST(CaseScript, APeersOverridesReplaceWhatTheyNameOnly)
{
    const CaseScript script = parseCaseScript(scriptWith(goodCase), "roteiro.json");
    ASSERT_EQ(script.cases.size(), 1u);
    const CertificationCase& item = script.cases.front();
    EXPECT_EQ(item.steps.front().command, (std::vector<std::string> { "DEBITO", "1000" }));
    EXPECT_EQ(item.peers.at("simulador").seen, std::vector<std::string> { "confirmada" });

    const Expectation simulator = expectationFor(item, 0, "simulador");
    EXPECT_EQ(simulator.receipts, 2);
    // The outer optional is empty because neither the step nor this peer names a message.
    EXPECT_FALSE(simulator.message.has_value()) << "not checked";
    const Expectation manager = expectationFor(item, 0, "tefdial");
    EXPECT_EQ(manager.receipts, 1);
    ASSERT_TRUE(manager.message.has_value());
    // A null in the script fills the outer optional and leaves the inner one empty, which is a
    // demand that there be no message, unlike a name left out.
    EXPECT_FALSE(manager.message->has_value()) << "no message file";
    // The override names only "vias" and "mensagem", so the result still comes from the step.
    ASSERT_TRUE(manager.result && *manager.result);
    EXPECT_EQ((**manager.result).at("nsu"), "*");
}

} // namespace
