// The commands besides the card payments end to end: what reaches the
// client from the command line, the pin pad, the recharge, the commands
// that write nothing, the configuration window and the print test.

#include "terminalProcess.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

// An entry without an "args" object gives an empty object here, so it compares equal to an
// expected {}.
QJsonObject argsOf(const QJsonObject& entry)
{
    return entry.value(QStringLiteral("args")).toObject();
}

// Both sides are compared as parsed objects, so spacing and key order in an expected text do not
// matter. Text that does not parse gives an empty object instead of an error, so each expected
// text has to be valid JSON.
QJsonObject jsonObject(const std::string& json)
{
    return QJsonDocument::fromJson(QByteArray::fromStdString(json)).object();
}

// One run whose starting call fails silently (code 12): the journal shows
// what the command line turned into, and nothing else happens but the
// failure the run starts with.
struct StartingCall {
    // The command comes first, then its arguments, exactly as the PDV would pass them.
    std::vector<std::string> arguments;
    // The name under which the journal records the call; it has to appear there exactly once.
    const char* call;
    // The JSON object expected as the arguments of that call. It is compared whole, so a missing
    // or an extra member fails the case.
    const char* args;
};

// Runs each case of the half-open range [begin, end) in an installation of its own, so that no
// journal or result of one case is seen by the next. A failed ASSERT returns from this function,
// which leaves the remaining cases of the range unrun.
void expectStartingCalls(const StartingCall* begin, const StartingCall* end)
{
    for (const StartingCall* entry = begin; entry != end; ++entry) {
        // The trace names the failing case: CREDITO with 1500 reads "[CREDITO][1500]". The
        // brackets keep spaces inside an argument visible.
        std::string commandLine;
        for (const std::string& argument : entry->arguments)
            commandLine += "[" + argument + "]";
        SCOPED_TRACE(commandLine);
        TerminalInstallation till;
        till.writeValidSettings();
        // One table of codes serves every case: whichever of these calls the command leads to is
        // the one that fails.
        till.writeScenario(scenarioJson({ { "codes",
            R"({ "PayCredit": 12, "PayCrediario": 12, "PayDebit": 12, "ReprintByControl": 12, "ReprintLast": 12,
                 "CancelPayment": 12 })" } }));

        ASSERT_TRUE(till.run(entry->arguments).ended);
        const std::vector<QJsonObject> calls = till.callsOf(entry->call);
        // Has to stop the case here, since front() below needs an element.
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(argsOf(calls.front()), jsonObject(entry->args));
        // A retry, or any further call after the failed one, would raise this count.
        EXPECT_EQ(till.calls().size(), 3u) << "authentication, configuration and the starting call only";
        EXPECT_EQ(till.result(), failedResult);
        // The failure is silent for the PDV too: the result says it failed, with no message beside
        // it.
        EXPECT_EQ(till.messageBytes(), std::nullopt);
    }
}

TEST(CommandRun, PaymentArgumentsAreCorrectedAsTheClientNeedsThem)
{
    // Amounts arrive in cents and reach the client in reais: 1500 becomes 15 and 1999 becomes
    // 19.99, while "abc" counts as 0. An absent instalment type or count becomes 1, and so does
    // the type 3. "installment" follows the count and not the type: type 2 with one instalment is
    // still false. The command itself may be typed in lower case.
    const StartingCall cases[] = {
        { { "CREDITO", "1500" }, "PayCredit",
            R"({ "amount": 15, "installment": false, "installmentType": 1, "installments": 1 })" },
        { { "credito", "1500", "3", "2" }, "PayCredit",
            R"({ "amount": 15, "installment": true, "installmentType": 1, "installments": 2 })" },
        { { "CREDITO", "1999", "2", "1" }, "PayCredit",
            R"({ "amount": 19.99, "installment": false, "installmentType": 2, "installments": 1 })" },
        { { "CREDIARIO", "2000", "0" }, "PayCrediario", R"({ "amount": 20, "installments": 0 })" },
        { { "DEBITO", "abc" }, "PayDebit", R"({ "amount": 0 })" },
    };
    expectStartingCalls(std::begin(cases), std::end(cases));
}

TEST(CommandRun, ControlNumbersReachTheClientElevenCharactersLongWithSpacesAsZeros)
{
    // A space becomes a zero before the number is filled up on the left: "1 2" is 102 and then
    // 00000000102, and the trailing space of "123 " makes it 1230. A number that already has
    // eleven characters passes unchanged. The two receipt flags turn into one selector: 1 and 1
    // give 1, 0 and 1 give 2, 1 and 0 give 3. With "vazio" the last transaction is reprinted and
    // no control number is sent.
    const StartingCall cases[] = {
        { { "REIMPRIME", "1 2", "1", "1" }, "ReprintByControl", R"({ "control": "00000000102", "selector": 1 })" },
        { { "REIMPRIME", "123 ", "0", "1" }, "ReprintByControl", R"({ "control": "00000001230", "selector": 2 })" },
        { { "REIMPRIME", "vazio", "1", "0" }, "ReprintLast", R"({ "selector": 3 })" },
        { { "CANCELA", "Cancelamento pedido", "26030500042" }, "CancelPayment",
            R"({ "text": "Cancelamento pedido", "control": "26030500042" })" },
        { { "CANCELA", "", "42" }, "CancelPayment", R"({ "text": "", "control": "00000000042" })" },
    };
    expectStartingCalls(std::begin(cases), std::end(cases));
}

TEST(CommandRun, ReprintWithNeitherReceiptCallsNothingAndWritesNothing)
{
    TerminalInstallation till;
    till.writeValidSettings();
    till.writeScenario("{}");

    ASSERT_TRUE(till.run({ "REIMPRIME", "26030500042", "0", "0" }).ended);
    // The client is still authenticated and configured; the whole list is compared, so a reprint
    // of either kind would show.
    EXPECT_EQ(till.calls(), (std::vector<std::string> { "Authenticate", "Configure" }));
    // Neither file exists afterwards: this run does not even leave the failure that other commands
    // start with.
    EXPECT_EQ(till.result(), std::nullopt);
    EXPECT_EQ(till.messageBytes(), std::nullopt);
}

TEST(CommandRun, PinpadReadingIsTheResultUnderItsKey)
{
    const struct {
        const char* command;
        // The simulator's answers, keyed by the kind of reading as a string: "1" answers the CPF
        // request, whose kind is 1.
        std::string pinpad;
        int kind;
        ResultKeys result;
        // The number of characters read, as the journal records it; a reading of length 0 makes
        // the command fail.
        int length;
    } cases[] = {
        { "CPF", R"({ "1": "52998224725" })", 1, { { "sucesso", "sim" }, { "cpf", "52998224725" } }, 11 },
        // the simulator's own telephone
        { "fone", "", 2, { { "sucesso", "sim" }, { "fone", "11987654321" } }, 11 },
        { "SENHA", R"({ "3": "" })", 3, failedResult, 0 },
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.command);
        TerminalInstallation till;
        till.writeValidSettings();
        till.writeScenario(scenarioJson({ { "pinpad", entry.pinpad } }));

        ASSERT_TRUE(till.run({ entry.command }).ended);
        EXPECT_EQ(till.result(), entry.result);
        EXPECT_EQ(till.messageBytes(), std::nullopt);
        const std::vector<QJsonObject> requests = till.callsOf("RequestPinpadInfo");
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(argsOf(requests.front()), jsonObject("{ \"kind\": " + std::to_string(entry.kind) + " }"));
        // The whole object is compared, so the journal may hold the length and nothing else: the
        // reading itself beside it would fail the test.
        EXPECT_EQ(requests.front().value(QStringLiteral("result")).toObject(),
            jsonObject("{ \"length\": " + std::to_string(entry.length) + " }"));
    }
}

TEST(CommandRun, RechargeAnsweredByTheOperatorPrintsItsReceipts)
{
    REQUIRE_SPOOLER();
    TerminalInstallation till;
    till.writeValidSettings();
    till.writeRawReceiptSettings();
    // The steps follow the order in which the windows ask: operator, product, area code, telephone
    // and value, each confirmed with Enter.
    till.writeScenario(scenarioJson({ { "operator", R"([
        { "target": "modal", "control": "ctinput", "select": "VIVO", "key": "Enter" },
        { "target": "modal", "control": "ctinput", "select": "VIVO R$ 20,00", "key": "Enter" },
        { "target": "modal", "control": "ctinput", "text": "21", "key": "Enter" },
        { "target": "modal", "control": "ctinput", "text": "987654321", "key": "Enter" },
        { "target": "modal", "control": "ctinput", "text": "20,5", "key": "Enter" }
    ])" } }));
    // Set up before the run starts, as the printed bytes are read from it once the run has ended.
    CapturedReceipts receipts;

    ASSERT_TRUE(till.run({ "RECARGA" }).ended);
    EXPECT_EQ(till.result(), (ResultKeys { { "sucesso", "sim" } }));
    const std::vector<QJsonObject> recharges = till.callsOf("Recharge");
    ASSERT_EQ(recharges.size(), 1u);
    // The telephone and the area code are journaled by length only, 9 and 2 here, while the
    // product and the value appear in full. The typed "20,5" has become the number 20.5.
    EXPECT_EQ(argsOf(recharges.front()), jsonObject(R"({ "product": "VIVO R$ 20,00", "phone": { "length": 9 },
        "areaCode": { "length": 2 }, "value": 20.5 })"));
    EXPECT_EQ(till.callsOf("ListProducts").size(), 2u) << "the chosen product is looked up again";
    const std::string printed = receipts.bytes();
    // Each text is expected twice, once on the establishment's receipt and once on the customer's.
    EXPECT_EQ(occurrences(printed, "TRANSACAO SIMULADA - SEM VALOR"), 2u) << printed;
    EXPECT_EQ(occurrences(printed, "TELEFONE: (21) 98765-4321"), 2u) << printed;
    EXPECT_EQ(occurrences(printed, "R$ 20,50"), 2u) << printed;
    EXPECT_LT(printed.find("VIA ESTABELECIMENTO"), printed.find("VIA CLIENTE")) << printed;
}

TEST(CommandRun, RechargeCancelledAtTheAreaCodeFailsBeforeAnyRecharge)
{
    TerminalInstallation till;
    till.writeValidSettings();
    // The last step types an area code but leaves with Escape, so the typed text must not count as
    // an answer.
    till.writeScenario(scenarioJson({ { "operator", R"([
        { "target": "modal", "control": "ctinput", "select": "TIM", "key": "Enter" },
        { "target": "modal", "control": "ctinput", "select": "TIM R$ 10,00", "key": "Enter" },
        { "target": "modal", "control": "ctinput", "text": "11", "key": "Escape" }
    ])" } }));

    ASSERT_TRUE(till.run({ "RECARGA" }).ended);
    EXPECT_EQ(till.result(), failedResult);
    EXPECT_EQ(till.messageBytes(), std::nullopt);
    // The second ListProducts is the lookup of the chosen product. It comes before the area code
    // is asked for, so it is present even though the recharge is given up.
    EXPECT_EQ(till.calls(),
        (std::vector<std::string> { "Authenticate", "Configure", "ListOperators", "ListProducts", "ListProducts" }));
}

TEST(CommandRun, ConfigurationIsSavedWithF2AndLeftUnchangedWithEscape)
{
    // Has no cnpj_adquirente line, so the F2 case also shows where a new key goes: after the
    // existing ones, whose order and values stay.
    const std::string before = "[tarvik]\r\ncnpj_estabelecimento=\r\npdv=5\r\nviacliente=0\r\n";
    const struct {
        const char* name;
        // Spliced into the JSON of the last step, so both cases type the same text and differ only
        // in how the window is left.
        const char* leavingKey;
        std::string settings;
    } cases[] = {
        { "F2 saves", "F2",
            "[tarvik]\r\ncnpj_estabelecimento=12ABC34501DE35\r\npdv=5\r\nviacliente=0\r\n"
            "cnpj_adquirente=11444777000161\r\n" },
        { "Escape leaves", "Escape", before },
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        TerminalInstallation till;
        till.writeSettings(before);
        // The CNPJ fields take digits and letters, upper-cased as typed: the
        // punctuation typed is dropped.
        till.writeScenario(scenarioJson({ { "operator",
            std::string(R"([
            { "target": "main", "control": "edCNPJEstabelecimento", "text": "12.abc.345/01De-35" },
            { "target": "main", "control": "edCNPJAdquirente", "text": "11444777000161" },
            { "target": "main", "key": ")")
                + entry.leavingKey + R"(" }
        ])" } }));

        const ProgramRun run = till.run({ "CONFIGURA" });
        ASSERT_TRUE(run.ended);
        // Compared byte by byte: Escape must leave the file as it was, without even the added key.
        EXPECT_EQ(till.files().read("Configura/teftarvik.ini"), entry.settings);
        EXPECT_EQ(till.result(), std::nullopt);
        EXPECT_EQ(till.messageBytes(), std::nullopt);
    }
}

TEST(CommandRun, PrintTestPrintsTwoSamplesWithoutAnyIntegrationSettings)
{
    REQUIRE_SPOOLER();
    TerminalInstallation till;
    // Only the receipt settings are written; the checks at the end rely on no teftarvik.ini having
    // been put there.
    till.writeRawReceiptSettings();
    CapturedReceipts receipts;

    const ProgramRun run = till.run({ "PRINTTEST" });
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.exitCode, 0);
    const std::vector<std::string> sample = { "Empresa Teste", "Simulacao de cupom com", "multiplas linhas!" };
    std::vector<std::string> secondSample = sample;
    secondSample.push_back("Segunda via");
    // Exact equality also fixes the order of the two samples and rules out anything printed around
    // them.
    EXPECT_EQ(receipts.bytes(), receiptBytes(sample) + receiptBytes(secondSample));
    EXPECT_EQ(till.result(), std::nullopt);
    EXPECT_EQ(till.messageBytes(), std::nullopt);
    // No client log means the print test ran without making a client, and the next check that it
    // did not create the settings it lacked.
    EXPECT_FALSE(till.files().exists("Logs/teftarvik_cliente.log"));
    EXPECT_FALSE(till.files().exists("Configura/teftarvik.ini"));
}

} // namespace

namespace {

// The robot plays a person at the configuration window: each key acts once
// (a dialog it opens opens once), a field focused by the robot opens
// selected, and the editing keys, Space and "clear" work as a person's.
TEST(CommandRun, TheRobotDrivesTheConfigurationWindowKeyByKey)
{
    const std::string before = "[tarvik]\r\ncnpj_estabelecimento=\r\npdv=5\r\nviacliente=0\r\n";
    const struct {
        const char* name;
        // A step without "control" goes to the field that already has the focus. In the second
        // case End drops the selection in edPDV, Backspace then deletes the 5, and 42 is typed
        // into the empty field. In the first, 7 replaces the selected 5 instead of making 57.
        const char* steps;
        // Saving writes cnpj_adquirente even when it was not filled in, which is why the first
        // case ends with that key empty.
        std::string settings;
    } cases[] = {
        { "F3 opens the receipt layout once, typing replaces the number, F2 saves once",
            R"([{ "target": "main", "key": "F3" }, { "target": "modal", "key": "Escape" },
                { "target": "main", "control": "edPDV", "text": "7" }, { "target": "main", "key": "F2" }])",
            "[tarvik]\r\ncnpj_estabelecimento=\r\npdv=7\r\nviacliente=0\r\ncnpj_adquirente=\r\n" },
        { "Space, clear and the editing keys",
            R"([{ "target": "main", "control": "ckViaCliente", "key": "Space" },
                { "target": "main", "control": "edCNPJAdquirente", "clear": true, "text": "11444777000161" },
                { "target": "main", "control": "edPDV", "key": "End" }, { "target": "main", "key": "Backspace" },
                { "target": "main", "text": "42" }, { "target": "main", "key": "F2" }])",
            "[tarvik]\r\ncnpj_estabelecimento=\r\npdv=42\r\nviacliente=1\r\ncnpj_adquirente=11444777000161\r\n" },
        // An empty list answers every window with Escape: the window closes
        // unsaved.
        { "an empty list", "[]", before },
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        TerminalInstallation till;
        till.writeSettings(before);
        till.writeRawReceiptSettings();
        till.writeScenario(scenarioJson({ { "operator", entry.steps } }));

        const ProgramRun run = till.run({ "CONFIGURA" });
        ASSERT_TRUE(run.ended);
        EXPECT_EQ(till.files().read("Configura/teftarvik.ini"), entry.settings);
    }
}

// An error shown at start-up, before any step could wait for it (a key
// typed with dashes cannot be read), is answered too: an unattended run
// always ends.
TEST(CommandRun, AnEmptyOperatorListAnswersEvenTheFirstError)
{
    TerminalInstallation till;
    till.writeValidSettings();
    till.writeScenario(scenarioJson({ { "operator", "[]" } }));
    // Written last, so that nothing else in the set-up can replace the key with dashes.
    till.files().write("Configura/teftarvik_implantacao.ini",
        "[implantacao]\r\nchave=0123-4567-89AB-CDEF-0123-4567-89AB-CDEF\r\ncenario=cenario.json\r\n");

    const ProgramRun run = till.run({ "DEBITO", "1500" });
    ASSERT_TRUE(run.ended) << "a window waited for an answer";
    // The error comes before any payment, yet the PDV still finds a failure to read.
    EXPECT_EQ(till.result(), failedResult);
}

} // namespace
