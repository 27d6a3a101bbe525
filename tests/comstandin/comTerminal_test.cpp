// The terminal's rules with the provider's COM component behind them, as a
// Windows shop runs them: the deployment names the component, and our
// stand-in, registered in the test's Wine prefix, answers from the same
// scenario as the simulator. A day at the till through the component must
// leave what the same day through the simulator leaves: the journal of every
// call, the PDV's files, the receipts and what the operator was shown.

#include "installedCopy.h"
#include "terminal/terminalFakes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One approval as the scenario gives it; its result keys are those of
// approvedResultFile(control).
std::string approval(const std::string& control)
{
    // Each literal piece closes just where the control number is spliced in, so one number runs
    // through the whole reply: "25010400001" gives AUT25010400001, NSU25010400001 and "VIA CLIENTE
    // 25010400001". That lets a check tell from any single field which approval it came from.
    return R"({"kind": 1, "approved": {"authorization": "AUT)" + control + R"(", "control": ")" + control
        + R"(", "nsu": "NSU)" + control + R"(", "brand": "VISA", "brandCode": 1, "acquirer": "ADQUIRENTE",
        "establishmentReceipt": "VIA ESTABELECIMENTO )"
        + control + R"(", "customerReceipt": "VIA CLIENTE )" + control + R"("}})";
}

// Each list under "iterate" holds the steps played for that call, ending in a kind 1 reply,
// approved or refused. ReprintLast repeats the debit's control 25010400001, so its receipts must
// equal the debit's, while the cancellation has a number of its own. The entries must go on
// matching the texts expected in runTheDay.
const std::string dayScenario = R"({
    "iterate": {
        "PayDebit": [{"message": "INSIRA OU PASSE O CARTÃO", "providerWindows": true}, {"parameter": "DIGITE O CÓDIGO DE SEGURANÇA"},
            )"
    + approval("25010400001") + R"(],
        "PayCredit": [{"list": {"header": "ESCOLHA A TRANSAÇÃO", "items": [
            {"control": "25010400007", "acquirer": "REDE", "brand": "VISA", "datetime": "2025-01-31T14:05:09", "value": 12.5},
            {"control": "25010400008", "acquirer": "CIELO", "brand": "ELO", "datetime": "2025-01-31T15:00:00", "value": 3},
            {"control": "25010400009", "acquirer": "GETNET", "brand": "AMEX", "datetime": "2025-02-01T09:30:00", "value": 1234.56}
        ]}}, )"
    + approval("25010400002") + R"(],
        "PayCrediario": [{"message": "AGUARDE A RESPOSTA"}, {"kind": 1, "refused": {"code": 51, "reason": "SALDO INSUFICIENTE"}}],
        "ReprintLast": [)"
    + approval("25010400001") + R"(],
        "CancelPayment": [)"
    + approval("25010400003") + R"(]
    },
    "codes": {"ReprintByControl": {"throw": "Comunicação com o autorizador interrompida"}},
    "pinpad": {"1": "52998224725", "2": "11987654321"},
    "operators": ["CLARO", "VIVO"],
    "products": {"VIVO": ["VIVO R$ 20,00", "VIVO R$ 30,00"]},
    "recharge": {"approved": true, "establishmentReceipt": "RECARGA VIA ESTABELECIMENTO",
        "customerReceipt": "RECARGA VIA CLIENTE"}
})";

// The extra text lands after the last setting, still inside [implantacao], so it must be whole
// lines with their own line ends.
void writeDeployment(const TestInstallation& installation, const std::string& client, const std::string& extra = {})
{
    installation.write("Configura/teftarvik_implantacao.ini",
        "[implantacao]\r\nchave=0123456789abcdefABCDEF0123456789\r\ncliente=" + client + "\r\ncenario=cenario.json\r\n"
            + extra);
    // The same scenario is written whichever client is named; otherwise the two days could not be
    // compared.
    installation.write("Configura/cenario.json", dayScenario);
}

std::string joined(const std::vector<std::string>& texts)
{
    // Gives each text an indent and a line end, so an empty list adds nothing. Only the first line
    // of a text with several lines is indented.
    std::string all;
    for (const std::string& text : texts)
        all += "  " + text + "\n";
    return all;
}

// What one command left, as a text to compare.
std::string transcript(const TefArguments& arguments, const FakeTill& till, const FakeOperator& person)
{
    // Sections are labelled and kept in a fixed order, because two transcripts are later compared
    // line by line. An absent result or message reads "(none)", which keeps it apart from a file
    // that is there but empty.
    std::ostringstream text;
    for (const std::string& argument : arguments)
        text << argument << ' ';
    text << "\nresult: " << till.result().value_or("(none)") << "\nmessage: " << till.message().value_or("(none)")
         << "\nshown:\n"
         << joined(person.messages) << "asked:\n"
         << joined(person.prompts) << "offered:\n";
    // The "--" after each list keeps the grouping: offering {A, B} then {C} must not read the same
    // as offering {A} then {B, C}.
    for (const std::vector<std::string>& list : person.offered)
        text << joined(list) << "  --\n";
    text << "printed:\n" << joined(person.printed) << "aside:";
    for (const bool aside : person.asides)
        text << ' ' << aside;
    text << '\n';
    return text.str();
}

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

std::vector<std::string> lines(const std::string& text)
{
    // Splits at the line feed and keeps a carriage return as part of the line, so a change of line
    // ends shows as a difference. A final line feed adds no empty line.
    std::istringstream stream(text);
    std::vector<std::string> all;
    for (std::string line; std::getline(stream, line);)
        all.push_back(line);
    return all;
}

constexpr const char* terminalJournal = "Logs/teftarvik_cliente.log";
// What the stand-in received and answered, in the same form.
constexpr const char* componentJournal = "Logs/teftarvik_com_simulado.log";

// A journal's lines without their times.
std::vector<std::string> journalCalls(const TestInstallation& installation, const char* file = terminalJournal)
{
    // Removes the time field with its comma, since two runs never share their clock times;
    // everything else in the line stays and has to match.
    const std::regex time(R"("time":"[^"]*",)");
    std::vector<std::string> calls = lines(installation.read(file));
    for (std::string& line : calls)
        line = std::regex_replace(line, time, "");
    return calls;
}

struct Day {
    std::string transcript;
    std::vector<std::string> calls;
};

// The day at the till with the client named; what each command must leave
// is checked on the way.
Day runTheDay(const std::string& client)
{
    // One installation serves the whole day, so the journal gathers the calls of all commands.
    // Each command gets a fresh operator instead, so its transcript holds only what was shown and
    // printed for it.
    FakeTill till(TillClient::deployed);
    writeDeployment(till.files(), client);
    std::string day;
    const auto run = [&](const TefArguments& arguments, FakeOperator& person) {
        SCOPED_TRACE(arguments.front());
        till.run(arguments, person);
        day += transcript(arguments, till, person);
    };

    {
        // The typed "123" answers the security code prompt. The first message is marked
        // providerWindows in the scenario, which is why the terminal steps aside and then comes
        // back: true, false.
        FakeOperator person;
        person.typed = { "123" };
        run({ "DEBITO", "1250" }, person);
        EXPECT_EQ(till.result(), approvedResultFile("25010400001"));
        EXPECT_EQ(till.message(), std::nullopt);
        EXPECT_TRUE(contains(joined(person.messages), "INSIRA OU PASSE O CARTÃO"));
        EXPECT_EQ(person.prompts, std::vector<std::string> { "DIGITE O CÓDIGO DE SEGURANÇA" });
        EXPECT_EQ(person.asides, (std::vector<bool> { true, false })) << "while the provider's own windows talked";
        EXPECT_EQ(person.printed,
            (std::vector<std::string> { "VIA ESTABELECIMENTO 25010400001", "VIA CLIENTE 25010400001" }));
    }
    {
        // The same debit, declined at the approval question. Both receipts have been printed all
        // the same, yet the PDV must read a failure.
        FakeOperator person;
        person.typed = { "123" };
        person.approvals = { apNao };
        run({ "DEBITO", "1250" }, person);
        EXPECT_EQ(till.result(), failedResultFile);
        EXPECT_EQ(person.printed.size(), 2u);
    }
    {
        // The operator picks from the list by typing a control number. The expected texts are
        // taken from different entries and also check the formatting: 1234.56 becomes 1234,56 and
        // 2025-01-31T14:05:09 becomes 31/01/2025 14:05:09.
        FakeOperator person;
        person.typed = { "25010400008" };
        run({ "CREDITO", "3000", "2", "3" }, person);
        EXPECT_EQ(till.result(), approvedResultFile("25010400002"));
        EXPECT_EQ(person.prompts.size(), 1u);
        const std::string list = joined(person.prompts);
        EXPECT_TRUE(contains(list, "ESCOLHA A TRANSAÇÃO")) << list;
        for (const char* item : { "Número de Controle: 25010400007", "Adquirente: CIELO", "Bandeira: AMEX",
                 "Valor: 1234,56", "Data: 31/01/2025 14:05:09", "Data: 01/02/2025 09:30:00" })
            EXPECT_TRUE(contains(list, item)) << item << " in\n" << list;
    }
    {
        // A refusal puts the provider's code and reason on lines of their own in the message, and
        // no receipt may come out.
        FakeOperator person;
        run({ "CREDIARIO", "4000", "2" }, person);
        EXPECT_EQ(till.result(), failedResultFile);
        EXPECT_EQ(till.message(), messageFile("Operação Recusada!\r\n51\r\nSALDO INSUFICIENTE"));
        EXPECT_TRUE(contains(joined(person.messages), "AGUARDE A RESPOSTA"));
        EXPECT_EQ(person.printed, std::vector<std::string> {});
    }
    {
        FakeOperator person;
        run({ "REIMPRIME", "vazio", "1", "1" }, person);
        EXPECT_EQ(person.printed,
            (std::vector<std::string> { "VIA ESTABELECIMENTO 25010400001", "VIA CLIENTE 25010400001" }));
    }
    {
        // With a control number in place of "vazio" the command goes to ReprintByControl, which
        // the scenario makes throw; the thrown text must reach the PDV behind the terminal's own
        // heading.
        FakeOperator person;
        run({ "REIMPRIME", "25010400001", "1", "0" }, person);
        EXPECT_EQ(till.result(), failedResultFile);
        EXPECT_EQ(till.message(),
            messageFile("Ocorreu um erro ao reimprimir: \r\nComunicação com o autorizador interrompida"));
    }
    {
        FakeOperator person;
        run({ "CANCELA", "cancelamento", "25010400001" }, person);
        EXPECT_EQ(till.result(), approvedResultFile("25010400003"));
        EXPECT_EQ(person.printed,
            (std::vector<std::string> { "VIA ESTABELECIMENTO 25010400003", "VIA CLIENTE 25010400003" }));
    }
    {
        // The scenario's pinpad entry "1" answers here and entry "2" answers FONE, so swapped
        // request kinds would show in both results.
        FakeOperator person;
        run({ "CPF" }, person);
        EXPECT_EQ(till.result(), resultFile({ { "sucesso", "sim" }, { "cpf", "52998224725" } }));
    }
    {
        FakeOperator person;
        run({ "FONE" }, person);
        EXPECT_EQ(till.result(), resultFile({ { "sucesso", "sim" }, { "fone", "11987654321" } }));
    }
    {
        // The choices are used in order: first the operator, then a product. The second list must
        // be the one the scenario keeps under VIVO, which shows that the first choice was passed
        // on.
        FakeOperator person;
        person.choices = { "VIVO", "VIVO R$ 30,00" };
        run({ "RECARGA" }, person);
        EXPECT_EQ(till.result(), resultFile({ { "sucesso", "sim" } }));
        EXPECT_EQ(person.offered,
            (std::vector<std::vector<std::string>> { { "CLARO", "VIVO" }, { "VIVO R$ 20,00", "VIVO R$ 30,00" } }));
        EXPECT_EQ(person.printed, (std::vector<std::string> { "RECARGA VIA ESTABELECIMENTO", "RECARGA VIA CLIENTE" }));
    }
    return { day, journalCalls(till.files()) };
}

// Days are long: a difference is shown as its first line.
void expectSameLines(const std::vector<std::string>& actual, const std::vector<std::string>& expected, const char* what)
{
    SCOPED_TRACE(what);
    // Both ends are given, so the search stops with the shorter list. Reaching the end of the
    // actual lines therefore proves equality only if the sizes agree too.
    const auto [differing, _] = std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
    if (differing == actual.end() && actual.size() == expected.size())
        return;
    const size_t line = static_cast<size_t>(differing - actual.begin());
    ADD_FAILURE() << "line " << line + 1 << " of " << actual.size() << " (expected " << expected.size() << "):\n  "
                  << (line < actual.size() ? actual[line] : "(none)") << "\nexpected\n  "
                  << (line < expected.size() ? expected[line] : "(none)");
}

constexpr const char* dayFile = "dia.txt";

// This body runs in two processes. The parent starts the copy, which enters the same test, plays
// the COM day and leaves its transcript in the shared installation; the parent then plays the
// simulator's day itself and compares.
TEST(ComTerminal, ADayThroughTheComponentLeavesWhatTheSameDayThroughTheSimulatorLeaves)
{
    // The copy must return here, or it would start a copy of itself in turn.
    if (inInstalledCopy()) {
        const Day day = runTheDay("com");
        // Binary mode keeps the line ends as they are, so the text read back can equal the one
        // built in memory. The temporary stream is closed at the end of this statement, before the
        // process ends.
        std::ofstream(TestInstallation().path(dayFile), std::ios::binary) << day.transcript;
        return;
    }

    TestInstallation component;
    runInInstalledCopy(component);
    // A fatal failure inside runInInstalledCopy returns only from that function, so this check is
    // what stops the test before it compares against a missing day.
    ASSERT_TRUE(component.exists(dayFile)) << "the COM side did not finish its day";
    const std::string throughComponent = component.read(dayFile);
    const std::vector<std::string> componentCalls = journalCalls(component);
    const std::vector<std::string> receivedCalls = journalCalls(component, componentJournal);

    const Day throughSimulator = runTheDay("simulador");
    expectSameLines(
        lines(throughComponent), lines(throughSimulator.transcript), "what the till's people and the PDV saw");
    expectSameLines(componentCalls, throughSimulator.calls, "what the terminal asked and heard through the component");
    expectSameLines(receivedCalls, throughSimulator.calls, "what reached the component and what it answered");
    // Every operation of the contract crossed.
    for (const char* call : { "CancelPayment", "PayDebit", "PayCrediario", "PayCredit", "ReprintByControl",
             "ReprintLast", "ConfirmPayment", "UndoPayment", "SendParameter", "Authenticate", "Iterate",
             "RequestPinpadInfo", "Configure", "Recharge", "ListOperators", "ListProducts" }) {
        // The quotes around the name make it match as a whole. Searching one journal is enough, as
        // the comparisons above already hold the three equal.
        const std::string name = std::string("\"call\":\"") + call + "\"";
        EXPECT_TRUE(std::any_of(componentCalls.begin(), componentCalls.end(), [&](const std::string& line) {
            return contains(line, name);
        })) << call;
    }
}

TEST(ComTerminal, AComponentThatIsNotRegisteredIsReportedToThePdv)
{
    // Each setting is a line added to the deployment. The first changes the class name looked up;
    // the second leaves the default name and gives an identifier, which the message must then
    // quote together with its setting.
    const struct {
        const char* name;
        std::string setting;
        std::string message;
    } cases[] = {
        { "by its class name", "com_prefixo=Outro_Provedor.\r\n",
            "O componente COM do provedor não está registrado neste computador: a classe "
            "\"Outro_Provedor.ClienteTarvik\" não foi encontrada. Instale o componente do provedor ou corrija "
            "com_prefixo em teftarvik_implantacao.ini." },
        { "by its class identifier", "com_clsid_clientetarvik={6F1B2C30-7A41-4E2B-9C11-3A5D0E8B7CFF}\r\n",
            "O componente COM do provedor não está registrado neste computador: a classe "
            "\"Tarvik_Gp_Api_Com_1_0.ClienteTarvik\" ({6F1B2C30-7A41-4E2B-9C11-3A5D0E8B7CFF}, de "
            "com_clsid_clientetarvik) não foi encontrada." },
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        FakeTill till(TillClient::deployed);
        writeDeployment(till.files(), "com", entry.setting);
        till.run({ "DEBITO", "1250" });
        EXPECT_EQ(till.result(), failedResultFile);
        EXPECT_EQ(till.message(), messageFile("Ocorreu um erro ao autenticar o pdv: \r\n" + entry.message));
    }
}

} // namespace
