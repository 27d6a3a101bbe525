/*
 * Checks how the JSON text of a scenario becomes the Scenario that steers the simulator.
 * parseScenario turns text into optional sections, and responsesFor then finds the scripted list
 * of an operation, falling back to "*" and giving null when neither exists. Mistakes end in a
 * ScenarioError whose message leads to the faulty field. The last test goes through files instead:
 * a name is resolved against the configuration folder, loaded and parsed, and errors gain the
 * file's path on the way out.
 */
#include "payment/responseJson.h"
#include "payment/simulator/simulatorScenario.h"
#include "support/testInstallation.h"

#include <gtest/gtest.h>

namespace payment {
namespace {

TEST(SimulatorScenario, ReadsEverySection)
{
    // One document uses all sections together, so a section that disturbed the reading of another
    // would show up here.
    const Scenario scenario = parseScenario(R"({
        "codes": { "PayDebit": 6, "Configure": { "throw": "sem serviço" }, "ListOperators": { "throw": "fora" } },
        "iterate": {
            "PayCredit": [
                { "message": "AGUARDE" },
                { "kind": 1, "message": "APROVADA", "parameter": "DIGITE O CÓDIGO",
                  "list": { "header": "ESCOLHA", "items": [
                      { "control": "00000012345", "acquirer": "ADQ", "brand": "VISA",
                        "datetime": "2026-03-05T14:05:09", "value": 12.5 } ] },
                  "refused": { "code": 51, "reason": "SALDO INSUFICIENTE" },
                  "approved": { "authorization": "A1", "customerReceipt": "C", "establishmentReceipt": "E",
                                "acquirer": "Q", "brand": "B", "nsu": "N", "nsuNumber": 9007199254740991,
                                "control": "X", "brandCode": 7 } },
                { "throw": "queda de conexão" }
            ],
            "*": [ { "kind": 2 } ]
        },
        "pinpad": { "1": "11144477735", "3": "9999" },
        "operators": [ "OPERADORA A" ],
        "products": { "OPERADORA A": [ "PLANO 1", "PLANO 2" ] },
        "recharge": { "approved": true, "customerReceipt": "RC" },
        "operator": [ { "target": "modal", "message": "Informe", "control": "edValor", "select": "VISA",
                        "text": "12,50", "key": "F12" }, { "clear": true, "key": "Backspace" },
                      { "target": "progress", "key": "Escape" } ],
        "stepTimeout": 2.5
    })");

    ASSERT_EQ(scenario.codes.size(), 3u);
    EXPECT_EQ(scenario.codes.at(Operation::PayDebit).code, 6);
    EXPECT_EQ(scenario.codes.at(Operation::Configure).throwMessage, "sem serviço");
    // An entry holds either a code or an exception text. The code stays absent, not 0, because 0
    // would mean a forced success.
    EXPECT_FALSE(scenario.codes.at(Operation::Configure).code);

    const std::vector<ScriptedResponse>* credit = scenario.responsesFor(Operation::PayCredit);
    // Fatal, like the size check after it, because the lines below dereference the pointer and
    // index the list.
    ASSERT_NE(credit, nullptr);
    ASSERT_EQ(credit->size(), 3u);
    // A response without "kind" counts as 0, an intermediate one, so a plain message does not end
    // the transaction.
    EXPECT_EQ((*credit)[0].response.kind, 0);
    EXPECT_EQ((*credit)[0].response.message->text, "AGUARDE");
    EXPECT_FALSE((*credit)[0].response.approved);
    const IterationResponse& full = (*credit)[1].response;
    EXPECT_EQ(full.kind, 1);
    EXPECT_EQ(full.parameter->prompt, "DIGITE O CÓDIGO");
    ASSERT_EQ(full.list->items.size(), 1u);
    EXPECT_EQ(full.list->header, "ESCOLHA");
    EXPECT_EQ(full.list->items[0].control, "00000012345");
    EXPECT_EQ(formatDateTime(full.list->items[0].dateTime), "2026-03-05T14:05:09");
    // The JSON carries no weekday, so reading has to work it out: 5 March 2026 is a Thursday, day
    // 4 counting from Sunday as 0.
    EXPECT_EQ(full.list->items[0].dateTime.tm_wday, 4);
    EXPECT_DOUBLE_EQ(full.list->items[0].value, 12.5);
    EXPECT_EQ(full.refused->code, 51);
    EXPECT_EQ(full.refused->reason, "SALDO INSUFICIENTE");
    // This is 2^53 - 1, far beyond 32 bits, and must arrive without losing a digit.
    EXPECT_EQ(full.approved->nsuNumber, 9007199254740991);
    EXPECT_EQ(full.approved->brandCode, 7);
    EXPECT_EQ(full.approved->establishmentReceipt, "E");
    EXPECT_EQ((*credit)[2].throwMessage, "queda de conexão");

    ASSERT_NE(scenario.responsesFor(Operation::ReprintLast), nullptr);
    // ReprintLast is not named in the scenario and is served by the "*" list.
    EXPECT_EQ(scenario.responsesFor(Operation::ReprintLast)->at(0).response.kind, 2);

    EXPECT_EQ(scenario.pinpad.at(1), "11144477735");
    // A pinpad kind that is left out has no entry at all, which lets the client tell it from a
    // scripted empty answer.
    EXPECT_FALSE(scenario.pinpad.count(2));
    EXPECT_EQ(scenario.operators, std::vector<std::string> { "OPERADORA A" });
    EXPECT_EQ(scenario.products.at("OPERADORA A").size(), 2u);
    EXPECT_TRUE(scenario.recharge->response.approved);
    EXPECT_EQ(scenario.recharge->response.customerReceipt, "RC");
    EXPECT_EQ(scenario.recharge->response.establishmentReceipt, "");

    ASSERT_EQ(scenario.operatorSteps.size(), 3u);
    EXPECT_EQ(scenario.operatorSteps[2].target, OperatorTarget::Progress);
    // The file gives seconds and may use fractions; the value is held in milliseconds, so 2.5
    // becomes 2500.
    EXPECT_EQ(scenario.stepTimeout, std::chrono::milliseconds(2500));
    const OperatorStep& step = scenario.operatorSteps[0];
    EXPECT_EQ(step.target, OperatorTarget::Modal);
    EXPECT_EQ(step.message, "Informe");
    EXPECT_EQ(step.control, "edValor");
    EXPECT_EQ(step.select, "VISA");
    EXPECT_EQ(step.text, "12,50");
    EXPECT_EQ(step.key, OperatorKey::F12);
    EXPECT_FALSE(step.clear);
    const OperatorStep& second = scenario.operatorSteps[1];
    // Target and text are absent when not given, which differs from an empty text. "clear" is a
    // plain flag that is false by default, as the first step shows.
    EXPECT_FALSE(second.target || second.text);
    EXPECT_TRUE(second.clear);
    EXPECT_EQ(second.key, OperatorKey::Backspace);
}

TEST(SimulatorScenario, LeftOutPartsStayUnscripted)
{
    const Scenario empty = parseScenario("{}");
    EXPECT_TRUE(empty.codes.empty());
    EXPECT_EQ(empty.responsesFor(Operation::PayDebit), nullptr);
    // These sections are optional values, so "not mentioned" can be told from "mentioned but
    // empty", the difference the next two checks rely on.
    EXPECT_FALSE(empty.operators || empty.recharge || empty.pinpadThrow);
    EXPECT_FALSE(empty.unattended) << "no operator list, nobody plays the operator";
    EXPECT_TRUE(parseScenario(R"({"operator": []})").unattended) << "an empty list answers every window";
    EXPECT_EQ(empty.stepTimeout, defaultStepTimeout);

    // A list without a "*" leaves the other operations to the built-in flow,
    // and facets left out of a response are absent, not empty.
    const Scenario scenario = parseScenario(R"({"iterate": {"PayDebit": [ {}, { "approved": {} } ]}})");
    EXPECT_EQ(scenario.responsesFor(Operation::PayCredit), nullptr);
    // Refers into the scenario above, which therefore has to be a named variable that outlives the
    // checks.
    const std::vector<ScriptedResponse>& debit = *scenario.responsesFor(Operation::PayDebit);
    EXPECT_EQ(debit[0].response.kind, 0);
    EXPECT_FALSE(debit[0].response.message || debit[0].response.parameter || debit[0].response.list
        || debit[0].response.refused || debit[0].response.approved || debit[0].throwMessage);
    ASSERT_TRUE(debit[1].response.approved);
    // The object was given but empty, so the approval exists and its fields hold their defaults:
    // empty texts and zeros.
    EXPECT_EQ(debit[1].response.approved->control, "");
    EXPECT_EQ(debit[1].response.approved->nsuNumber, 0);

    // The array form serves every starting operation.
    EXPECT_NE(parseScenario(R"({"iterate": []})").responsesFor(Operation::CancelPayment), nullptr);
}

TEST(SimulatorScenario, ReportsWhereAndWhatIsWrong)
{
    // The message is a fragment that must occur in the error text. Most fragments begin with the
    // path of the field, with dots between names and an index in brackets for list elements.
    struct Case {
        const char* json;
        const char* message;
    };
    const Case cases[] = {
        { "{\n  \"codes\": { \"PayDebit\": 0 \n", "JSON inválido na linha 3, coluna 1" },
        { "[]", "o cenário deve ser um objeto JSON" },
        { R"({"codez": {}})", "codez: campo desconhecido (use codes, iterate" },
        { R"({"codes": {"PayCash": 0}})", "codes.PayCash: operação desconhecida \"PayCash\"" },
        { R"({"codes": {"payDebit": 0}})", "codes.payDebit: operação desconhecida" },
        { R"({"codes": {"Iterate": 3}})", "codes.Iterate: Iterate não devolve código" },
        { R"({"codes": {"PayDebit": 1.5}})", "codes.PayDebit: deve ser um código" },
        { R"({"codes": {"PayDebit": {"raise": "x"}}})", "codes.PayDebit.raise: campo desconhecido" },
        { R"({"iterate": {"ConfirmPayment": []}})", "iterate.ConfirmPayment: ConfirmPayment não inicia transação" },
        { R"({"iterate": {"Pay": []}})", "iterate.Pay: operação desconhecida" },
        { R"({"iterate": "PayDebit"})", "iterate: deve ser uma lista de respostas" },
        { R"({"iterate": [{"kind": "1"}]})", "iterate[0].kind: deve ser um número inteiro" },
        { R"({"iterate": [{}, {"aproved": {}}]})", "iterate[1].aproved: campo desconhecido" },
        { R"({"iterate": [{"approved": {"nsuNumber": "12"}}]})",
            "iterate[0].approved.nsuNumber: deve ser um número inteiro" },
        { R"({"iterate": [{"approved": {"brandCode": 4294967296}}]})",
            "iterate[0].approved.brandCode: deve ser um número inteiro" },
        { R"({"iterate": [{"refused": {"reason": 51}}]})", "iterate[0].refused.reason: deve ser um texto" },
        { R"({"iterate": [{"list": {"items": [{"datetime": "2026-02-30T10:00:00"}]}}]})",
            "iterate[0].list.items[0].datetime: data e hora inválida \"2026-02-30T10:00:00\"" },
        { R"({"iterate": [{"list": {"items": [{"datetime": "05/03/2026 10:00"}]}}]})", "data e hora inválida" },
        { R"({"iterate": [{"list": {"items": {}}}]})", "iterate[0].list.items: deve ser uma lista" },
        { R"({"pinpad": {"4": "x"}})", "pinpad.4: campo desconhecido" },
        { R"({"pinpad": {"1": 123}})", "pinpad.1: deve ser um texto" },
        { R"({"pinpad": {"1": "x", "throw": "y"}})", "pinpad: \"throw\" não se combina" },
        { R"({"operators": "VIVO"})", "operators: deve ser uma lista" },
        { R"({"products": {"VIVO": [10]}})", "products.VIVO[0]: deve ser um texto" },
        { R"({"recharge": {"approved": "sim"}})", "recharge.approved: deve ser true ou false" },
        { R"({"operator": {"key": "Enter"}})", "operator: deve ser uma lista" },
        { R"({"operator": [{"key": "Enter"}, {"key": "Return"}]})",
            "operator[1].key: tecla desconhecida \"Return\" (use Enter, Escape, Tab, F1 a F12, Space, Backspace, "
            "Delete, Home, End, Up, Down, Left ou Right)" },
        { R"({"operator": [{"key": "F13"}]})", "tecla desconhecida \"F13\"" },
        { R"({"operator": [{"clear": "sim"}]})", "operator[0].clear: deve ser true ou false" },
        { R"({"operator": [{"target": "dialog"}]})", "operator[0].target: alvo desconhecido \"dialog\"" },
        { R"({"operator": [{"text": 5}]})", "operator[0].text: deve ser um texto" },
        { R"({"operator": [{"keys": "Enter"}]})", "operator[0].keys: campo desconhecido" },
        { R"({"stepTimeout": 0})", "stepTimeout: deve ser um número de segundos maior que zero" },
        { R"({"stepTimeout": -3})", "stepTimeout: deve ser um número de segundos maior que zero" },
        { R"({"stepTimeout": "10"})", "stepTimeout: deve ser um número" },
        { R"({"stepTimeout": 100000})", "de no máximo 86400" },
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.json);
        try {
            parseScenario(entry.json);
            // Reached only if the faulty text was accepted. It records a failure without throwing,
            // so the remaining cases still run.
            ADD_FAILURE() << "no error";
        } catch (const ScenarioError& error) {
            EXPECT_NE(std::string(error.what()).find(entry.message), std::string::npos) << error.what();
        }
    }
}

TEST(SimulatorScenario, FilesAreFoundInTheConfigurationFolder)
{
    TestInstallation installation;
    // Starts with the three bytes of a UTF-8 byte order mark, which some Windows editors write.
    // They must be skipped, or the JSON parser would stop at the first character.
    installation.write("Configura/caixa.json", "\xEF\xBB\xBF{\"operators\": [\"UM\"]}");

    // A bare name is looked up in the configuration folder, while a complete path is returned
    // unchanged.
    EXPECT_EQ(scenarioPath("caixa.json"), installation.folderPath("Configura") + "caixa.json");
    EXPECT_EQ(scenarioPath(installation.path("Configura/caixa.json")), installation.path("Configura/caixa.json"));
    EXPECT_EQ(loadScenario(scenarioPath("caixa.json")).operators, std::vector<std::string> { "UM" });

    DeploymentSettings settings;
    // With no scenario named in the settings the result is empty and not an error, so the
    // simulator runs with its built-in behaviour.
    EXPECT_FALSE(loadDeploymentScenario(settings));
    // Once a scenario is named, a missing file is an error: falling back silently would hide a
    // misspelt name. The message shows the resolved path, so one can see where the file was looked
    // for.
    settings.scenario = "ausente.json";
    try {
        loadDeploymentScenario(settings);
        ADD_FAILURE() << "no error";
    } catch (const ScenarioError& error) {
        EXPECT_EQ(std::string(error.what()),
            "Cenário do simulador não encontrado: \"" + installation.folderPath("Configura") + "ausente.json" + "\"");
    }

    installation.write("Configura/ruim.json", R"({"codes": {"Pagar": 0}})");
    settings.scenario = "ruim.json";
    try {
        loadDeploymentScenario(settings);
        ADD_FAILURE() << "no error";
    } catch (const ScenarioError& error) {
        // The whole message is compared: the loader puts the file's path in front of the text that
        // parsing gives for the same mistake, keeping both the file and the field.
        EXPECT_EQ(std::string(error.what()),
            "Cenário do simulador \"" + installation.folderPath("Configura") + "ruim.json"
                + "\" inválido: codes.Pagar: operação desconhecida \"Pagar\"");
    }
}

} // namespace
} // namespace payment
