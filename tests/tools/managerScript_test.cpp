/*
 * Feeds script text to parseScript and checks both outcomes: an operation written in lower case is
 * stored under its upper-case name, and malformed text raises a ScriptError whose message says
 * where the trouble lies.
 */
#include "managerScript.h"

#include <gtest/gtest.h>

namespace standin {
namespace {

TEST(StandInScript, RefusesAMemberGivenTwiceAndTakesOperationsInEitherCase)
{
    const Script script = parseScript(R"({"crt": [{"status": "5", "text": "NEGADA", "lockFor": 20}], "CNF": []})");
    ASSERT_EQ(script.answers.count("CRT"), 1u);
    EXPECT_EQ(script.answers.at("CRT").at(0).status, "5");
    EXPECT_EQ(script.answers.at("CRT").at(0).lockFor, 20);

    struct Case {
        const char* json;
        const char* message;
    };
    // The last entry holds a complete object followed by a second value: the "[" after the space
    // is the 13th character, hence column 13.
    const Case cases[] = {
        { R"({"CRT": [{"status": "0", "status": "5"}]})", "CRT[0].status: campo repetido" },
        { R"({"CRT": [{"fields": {"010-000": "A", "010-000": "B"}}]})", "CRT[0].fields.010-000: campo repetido" },
        { R"({"CRT": [{"respondAfter": "10"}]})", "CRT[0].respondAfter: deve ser um número de milissegundos" },
        { R"({"CRT": [{"stauts": "0"}]})", "CRT[0].stauts: campo desconhecido" },
        { R"({"CRT": []} [])", "JSON inválido na linha 1, coluna 13: " },
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.json);
        try {
            parseScript(entry.json);
            // Reached when parseScript returns normally, so a script wrongly accepted fails too.
            ADD_FAILURE() << "no error";
        } catch (const ScriptError& error) {
            EXPECT_NE(std::string(error.what()).find(entry.message), std::string::npos) << error.what();
        }
    }
}

} // namespace
} // namespace standin
