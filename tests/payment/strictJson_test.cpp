/*
 * Feeds JSON texts to parseScenario and checks both sides of its strictness: what has to raise
 * ScenarioError, with the place named in the message, and what has to pass although it looks
 * unusual. Repeated members are reported by their path through objects and array indexes, syntax
 * errors by line and column.
 */
#include "payment/simulator/simulatorScenario.h"
#include "payment/strictJson.h"

#include <gtest/gtest.h>

namespace payment {
namespace {

// A member given twice is a typing mistake the parser alone would hide,
// keeping one of the two; so is anything after the document.
TEST(StrictJson, RefusesWhatAParserWouldSilentlyDrop)
{
    struct Case {
        const char* json;
        const char* message;
    };
    // In the "ação" case the stray 1 is the 33rd character but the 35th byte, as ç and ã take two
    // bytes each in UTF-8.
    const Case cases[] = {
        { R"({"stepTimeout": 5, "stepTimeout": 6})", "stepTimeout: campo repetido" },
        { R"({"codes": {"PayDebit": 0, "PayDebit": 3}})", "codes.PayDebit: campo repetido" },
        { R"({"operator": [{"key": "Enter"}, {"key": "Tab", "key": "Enter"}]})", "operator[1].key: campo repetido" },
        { R"({"iterate": [{"approved": {"nsu": "1", "nsu": "2"}}]})", "iterate[0].approved.nsu: campo repetido" },
        { R"({"iterate": {"*": [[{"a": 1, "a": 1}]]}})", "iterate.*[0][0].a: campo repetido" },
        { R"({"codes": {}} x)", "JSON inválido na linha 1, coluna 15: " },
        { "{}\n{}", "JSON inválido na linha 2, coluna 1: " },
        // Columns count characters, not bytes.
        { "{\"iterate\": [{\"message\": \"ação\" 1}]}", "JSON inválido na linha 1, coluna 33: " },
        // Not read as infinity.
        { R"({"codes": {"PayDebit": 1e400}})", "JSON inválido na linha 1, coluna " },
        { "", "JSON inválido na linha 1, coluna 1: " },
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.json);
        try {
            parseScenario(entry.json);
            ADD_FAILURE() << "no error";
        } catch (const ScenarioError& error) {
            // Only a part of the message is compared, which leaves the wording after the position
            // free.
            EXPECT_NE(std::string(error.what()).find(entry.message), std::string::npos) << error.what();
        }
    }
}

TEST(StrictJson, TakesTheSameNameInDifferentObjectsAndWholeNumbersWrittenAnyWay)
{
    // The name "kind" stands in two objects of one array, which is no repetition. The list under
    // "iterate" has no operation names, yet PayDebit finds its responses there.
    const Scenario scenario = parseScenario(
        R"({"codes": {"PayDebit": 1.0, "PayCredit": 2e0, "ConfirmPayment": -0},
            "iterate": [{"kind": 1, "approved": {"nsuNumber": 9007199254740993}}, {"kind": 2}]})");
    EXPECT_EQ(scenario.codes.at(Operation::PayDebit).code, 1);
    EXPECT_EQ(scenario.codes.at(Operation::PayCredit).code, 2);
    EXPECT_EQ(scenario.codes.at(Operation::ConfirmPayment).code, 0);
    const std::vector<ScriptedResponse>& responses = *scenario.responsesFor(Operation::PayDebit);
    ASSERT_EQ(responses.size(), 2u);
    // 9007199254740993 is 2^53 + 1, which a double can't hold, so it becomes 2^53.
    EXPECT_EQ(responses[1].response.kind, 2);
    // Numbers are doubles: digits past their precision round, as always.
    EXPECT_EQ(responses[0].response.approved->nsuNumber, 9007199254740992);
}

} // namespace
} // namespace payment
