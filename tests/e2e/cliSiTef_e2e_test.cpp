// The real program with the interactive TEF library's client, against the
// stand-in library: what the library was asked, what the PDV is told, what
// prints, and what the next start settles.

#include "e2e/terminalProcess.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonObject>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <memory>
#include <optional>
#include <sstream>

namespace {

const std::string confirm = modalKeySteps({ "Enter" });

// The stand-in library of each width: of the program's own, loaded in
// process, and the 32-bit one most Linux tills have, reached through the
// helper beside the program.
struct LibraryWidth {
    const char* name;
    const char* standIn;
};
void PrintTo(const LibraryWidth& width, std::ostream* into)
{
    *into << width.name;
}
const LibraryWidth libraryWidths[] = { { "64bits", TEF_CLISITEF_STANDIN }, { "32bits", TEF_CLISITEF_STANDIN32 } };

class CliSiTefRun : public ::testing::TestWithParam<LibraryWidth> {
protected:
    void SetUp() override
    {
        till.writeValidSettings(false);
        till.writeFileReceiptSettings();
        // Beside the program, where the client looks for it.
        ASSERT_TRUE(QFile::copy(QString::fromUtf8(TEF_CLISITEF_HELPER32),
            QString::fromStdString(till.files().path("bin/teftarvik_clisitef32"))));
    }

    // A test written with TEST_F runs with the program's own width only.
    LibraryWidth width() const
    {
        return ::testing::UnitTest::GetInstance()->current_test_info()->value_param() ? GetParam() : libraryWidths[0];
    }

    // The deployment: the stand-in library, its script (with the log of
    // what it was asked) and the robot's steps. The tests name the stand-in
    // by its build of the program's width; a run of the other width deploys
    // that width's build in its place.
    void deploy(
        const std::string& script, const std::string& operatorSteps, const std::string& library = TEF_CLISITEF_STANDIN)
    {
        const std::string deployed = library == TEF_CLISITEF_STANDIN ? std::string(width().standIn) : library;
        till.files().write("Configura/teftarvik_implantacao.ini",
            "[implantacao]\r\ncliente=clisitef\r\ncenario=cenario.json\r\nclisitef_biblioteca=" + deployed
                + "\r\nclisitef_servidor=127.0.0.1\r\nclisitef_terminal=AA000001\r\n");
        till.files().write("Configura/cenario.json", scenarioJson({ { "operator", operatorSteps } }));
        till.files().write("Temp/roteiro.json", script);
        till.setEnvironment("TEF_CLISITEF_ROTEIRO", till.files().path("Temp/roteiro.json"));
    }

    // The calls the library took, by name, as its log has them.
    std::vector<std::string> libraryCalls() const
    {
        std::vector<std::string> calls;
        if (!till.files().exists("Temp/chamadas.log"))
            return calls;
        std::istringstream lines(till.files().read("Temp/chamadas.log"));
        for (std::string line; std::getline(lines, line);) {
            const std::string name = line.substr(0, line.find('\t'));
            if (name != "continua")
                calls.push_back(name == "inicia" || name == "finaliza" ? name + " " + fieldOf(line, 1) : name);
        }
        return calls;
    }

    static std::string fieldOf(const std::string& line, int index)
    {
        std::istringstream fields(line);
        std::string field;
        for (int at = 0; at <= index && std::getline(fields, field, '\t'); ++at) { }
        return field;
    }

    std::string message() const
    {
        return QString::fromLatin1(QByteArray::fromStdString(till.messageBytes().value_or(""))).toStdString();
    }

    std::string printed() const
    {
        return till.files().exists(TerminalInstallation::receiptFile)
            ? till.files().read(TerminalInstallation::receiptFile)
            : std::string();
    }

    TerminalInstallation till;
};

INSTANTIATE_TEST_SUITE_P(LibraryWidths, CliSiTefRun, ::testing::ValuesIn(libraryWidths),
    [](const ::testing::TestParamInfo<LibraryWidth>& width) { return std::string(width.param.name); });

const char* const logged = R"("log": "chamadas.log", "pendingFolder": "pendentes")";

TEST_P(CliSiTefRun, AnApprovedDebitIsPrintedConfirmedAndTold)
{
    deploy(std::string("{ ") + logged + " }", confirm);
    const ProgramRun run = till.run({ "DEBITO", "1000" });
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    const ResultKeys result = till.result().value_or(ResultKeys {});
    EXPECT_EQ(resultValue(result, "sucesso"), "sim") << message();
    EXPECT_FALSE(resultValue(result, "nsu").empty());
    EXPECT_EQ(libraryCalls(), (std::vector<std::string> { "configura", "inicia 130", "inicia 2", "finaliza 1" }));
    EXPECT_FALSE(printed().empty());
}

TEST_P(CliSiTefRun, ARefusalShowsTheHostsText)
{
    deploy(std::string("{ ") + logged + R"(, "functions": { "2": { "result": 5, "message": "SALDO INSUFICIENTE" } } })",
        "[]");
    ASSERT_TRUE(till.run({ "DEBITO", "1000" }).ended);
    EXPECT_EQ(till.result(), failedResult);
    EXPECT_NE(message().find("SALDO INSUFICIENTE"), std::string::npos) << message();
    EXPECT_TRUE(printed().empty());
}

TEST_P(CliSiTefRun, NaoThenYesUndoesTheDebit)
{
    deploy(std::string("{ ") + logged + " }", modalKeySteps({ "Escape", "Enter" }));
    ASSERT_TRUE(till.run({ "DEBITO", "1000" }).ended);
    EXPECT_EQ(till.result(), failedResult);
    EXPECT_EQ(libraryCalls(), (std::vector<std::string> { "configura", "inicia 130", "inicia 2", "finaliza 0" }));
}

// The power goes while the approval question is on screen: the next start
// finds the approval among the library's pending transactions and undoes it,
// once, with its own fiscal document, before the new sale.
TEST_P(CliSiTefRun, AnApprovalLeftByAKilledRunIsUndoneOnceAtTheNextStart)
{
    // A step for a window that never comes keeps the approval question up.
    deploy(std::string("{ ") + logged + " }", R"([ { "target": "progress", "key": "Escape" } ])");
    const std::unique_ptr<QProcess> killed = till.start({ "DEBITO", "1000" });
    QElapsedTimer waited;
    waited.start();
    while (printed().empty() && waited.elapsed() < 20000)
        QThread::msleep(50);
    ASSERT_FALSE(printed().empty()) << "the approval never printed";
    killed->kill();
    TerminalInstallation::finish(*killed);
    const std::vector<std::string> before = libraryCalls();
    ASSERT_EQ(before.back(), "inicia 2");

    deploy(std::string("{ ") + logged + " }", confirm);
    ASSERT_TRUE(till.run({ "DEBITO", "500" }).ended);
    std::vector<std::string> after = libraryCalls();
    after.erase(after.begin(), after.begin() + static_cast<std::ptrdiff_t>(before.size()));
    EXPECT_EQ(after, (std::vector<std::string> { "configura", "inicia 130", "finaliza 0", "inicia 2", "finaliza 1" }));
    EXPECT_EQ(resultValue(till.result().value_or(ResultKeys {}), "sucesso"), "sim") << message();
    EXPECT_NE(message().find("desfeit"), std::string::npos) << "the operator and the PDV are told: " << message();
}

TEST_P(CliSiTefRun, AMissingLibraryOrARefusedConfigurationIsTold)
{
    const struct {
        const char* name;
        std::string script;
        std::string library;
        const char* told;
    } cases[] = {
        { "no library", "{}", "/nao/existe/libclisitef.so",
            "Não foi possível carregar a biblioteca do TEF \"/nao/existe/libclisitef.so\"" },
        { "the server cannot be reached", R"({ "configure": 6 })", TEF_CLISITEF_STANDIN,
            "erro ao iniciar a comunicação TCP/IP" },
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        deploy(entry.script, "[]", entry.library);
        ASSERT_TRUE(till.run({ "DEBITO", "1000" }).ended);
        EXPECT_EQ(till.result(), failedResult);
        EXPECT_NE(message().find(entry.told), std::string::npos) << message();
    }
}

// While the library waits at the reader it asks "interrupt?" round after
// round; the terminal answers each at once and still hears a termination
// request between them, without waiting for the card.
TEST_P(CliSiTefRun, ATerminationWhileTheReaderWaitsAbortsTheLoop)
{
    deploy(std::string("{ ") + logged + R"(, "functions": { "2": { "steps": [
        { "command": 3, "text": "INSIRA OU PASSE O CARTAO" },
        { "command": 23, "waitMilliseconds": 30000 } ] } } })",
        "[]");
    const std::unique_ptr<QProcess> process = till.start({ "DEBITO", "1000" });
    const auto rounds = [&] {
        const std::string log = till.files().exists("Temp/chamadas.log") ? till.files().read("Temp/chamadas.log") : "";
        size_t count = 0;
        for (size_t at = log.find("continua\t23\t"); at != std::string::npos; at = log.find("continua\t23\t", at + 1))
            ++count;
        return count;
    };
    for (int wait = 0; wait < 500 && rounds() < 10; ++wait)
        QThread::msleep(20);
    ASSERT_GE(rounds(), 10u) << "the reader's wait never began";
    ::kill(static_cast<pid_t>(process->processId()), SIGTERM);
    ASSERT_TRUE(process->waitForFinished(10000)) << "the request waited for the card";
    TerminalInstallation::finish(*process);

    EXPECT_EQ(till.result(), failedResult);
    const std::string log = till.files().read("Temp/chamadas.log");
    EXPECT_NE(log.find("\t-1\t"), std::string::npos) << "the library was told to interrupt:\n" << log;
    EXPECT_EQ(libraryCalls(), (std::vector<std::string> { "configura", "inicia 130", "inicia 2" }));
}

} // namespace

// The library's dialogue as the operator lives it: what it shows and asks
// reaches the terminal's windows, and what the operator answers reaches the
// library as the library takes it.
namespace {

// The log lines of one of the library's calls, split at their tabs (the
// call's name first).
std::vector<std::vector<std::string>> loggedCalls(const TerminalInstallation& till, const std::string& name)
{
    std::vector<std::vector<std::string>> calls;
    std::istringstream lines(till.files().read("Temp/chamadas.log"));
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> fields;
        std::istringstream split(line);
        for (std::string field; std::getline(split, field, '\t');)
            fields.push_back(field);
        if (!fields.empty() && fields.front() == name)
            calls.push_back(fields);
    }
    return calls;
}

// What the PDV's loop replied in its Continua calls, in order.
std::vector<std::string> continuaReplies(const TerminalInstallation& till)
{
    std::vector<std::string> replies;
    for (const std::vector<std::string>& call : loggedCalls(till, "continua"))
        replies.push_back(call.size() > 4 ? call[4] : std::string());
    return replies;
}

// What the terminal was given to show or ask, one text per Iterate, in
// order.
std::vector<std::string> shownTexts(const TerminalInstallation& till)
{
    std::vector<std::string> texts;
    for (const QJsonObject& call : till.callsOf("Iterate")) {
        const QJsonObject result = call.value(QStringLiteral("result")).toObject();
        for (const char* kind : { "message", "parameter" }) {
            if (result.contains(QLatin1String(kind)))
                texts.push_back(std::string(kind) + ": " + result.value(QLatin1String(kind)).toString().toStdString());
        }
        if (result.contains(QStringLiteral("list")))
            texts.push_back("list: "
                + result.value(QStringLiteral("list"))
                      .toObject()
                      .value(QStringLiteral("header"))
                      .toString()
                      .toStdString());
    }
    return texts;
}

// A step the operator types into the question window and sends.
std::string typed(const std::string& text)
{
    return R"({ "target": "modal", "control": "ctinput", "text": ")" + text + R"(", "key": "Enter" })";
}

const char* const approvalFields = R"({ "command": 0, "fieldType": 133, "text": "{nsu}" },
    { "command": 0, "fieldType": 134, "text": "{nsu}" }, { "command": 0, "fieldType": 135, "text": "A{nsu}" },
    { "command": 0, "fieldType": 132, "text": "20002" }, { "command": 0, "fieldType": 156, "text": "REDE TESTE" })";

TEST_P(CliSiTefRun, TheLibrarysMessagesAndQuestionsReachTheOperatorAndBothCopiesPrintApart)
{
    REQUIRE_SPOOLER();
    till.writeValidSettings(true);
    till.writeRawReceiptSettings();
    deploy(std::string("{ ") + logged + R"(, "functions": { "2": { "steps": [
        { "command": 1, "text": "INSIRA OU PASSE O CARTAO" },
        { "command": 2, "text": "DIGITE A SENHA" },
        { "command": 3, "text": "AGUARDE A AUTORIZACAO" },
        { "command": 30, "minimum": 3, "maximum": 6, "text": "Codigo do vendedor" },
        { "command": 20, "text": "Confirma a venda?", "end": { "1": -2 } },
        )" + approvalFields
            + R"(,
        { "command": 0, "fieldType": 121, "text": [ "COMPROVANTE DO CLIENTE", "DOC {coupon} NSU {nsu}", "FIM CLIENTE" ] },
        { "command": 0, "fieldType": 122, "text": [ "COMPROVANTE DA LOJA", "DOC {coupon} NSU {nsu}", "FIM LOJA" ] }
        ] } } })",
        "[" + typed("12") + ", " + typed("4321") + ", " + typed("S") + R"(, { "target": "modal", "key": "Enter" }])");
    std::optional<CapturedReceipts> captured;
    captured.emplace();
    const ProgramRun run = till.run({ "DEBITO", "1000" });
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    const std::string receipts = captured->bytes();
    captured.reset();

    const std::vector<std::string> shown = shownTexts(till);
    const std::vector<std::string> expected = {
        "message: INSIRA OU PASSE O CARTAO",
        "message: DIGITE A SENHA",
        "message: AGUARDE A AUTORIZACAO",
        "parameter: Codigo do vendedor\r\n(de 3 a 6 caracteres)",
        // The answer too short never reaches the library: the operator is
        // asked again, told why.
        "parameter: Resposta inválida.\r\nCodigo do vendedor\r\n(de 3 a 6 caracteres)",
        "parameter: Confirma a venda?\r\n(S = sim, N = não)",
    };
    EXPECT_EQ(shown, expected);
    const std::vector<std::string> replies = continuaReplies(till);
    EXPECT_EQ(std::count(replies.begin(), replies.end(), "4321"), 1);
    EXPECT_EQ(std::count(replies.begin(), replies.end(), "12"), 0);
    EXPECT_EQ(std::count(replies.begin(), replies.end(), "0"), 1) << "the yes reaches the library as 0";

    const ResultKeys result = till.result().value_or(ResultKeys {});
    EXPECT_TRUE(isWholeApproval(result)) << message();
    const std::string control = resultValue(result, "numero_controle");
    // The shop's copy, then the customer's, each whole and its own.
    const size_t shop = receipts.find("COMPROVANTE DA LOJA");
    const size_t shopEnd = receipts.find("FIM LOJA");
    const size_t customer = receipts.find("COMPROVANTE DO CLIENTE");
    const size_t customerEnd = receipts.find("FIM CLIENTE");
    ASSERT_NE(customerEnd, std::string::npos) << receipts;
    EXPECT_TRUE(shop < shopEnd && shopEnd < customer && customer < customerEnd) << receipts;
    EXPECT_EQ(occurrences(receipts, "DOC " + control + " NSU " + resultValue(result, "nsu")), 2u) << receipts;

    // Finished, confirmed, under the sale's own document: its number is the
    // control number the PDV got, its date and time those of the start.
    const std::vector<std::vector<std::string>> starts = loggedCalls(till, "inicia");
    const std::vector<std::vector<std::string>> finishes = loggedCalls(till, "finaliza");
    ASSERT_EQ(starts.size(), 2u);
    ASSERT_EQ(finishes.size(), 1u);
    const std::vector<std::string>& sale = starts.back();
    EXPECT_EQ(sale[1], "2");
    EXPECT_EQ(sale[3], control);
    EXPECT_EQ(std::vector<std::string>(finishes[0].begin() + 1, finishes[0].begin() + 5),
        (std::vector<std::string> { "1", control, sale[4], sale[5] }));
}

TEST_P(CliSiTefRun, AMenuIsAnsweredFromTheListWithTheChosenIndex)
{
    deploy(std::string("{ ") + logged + R"(, "functions": { "2": { "steps": [
        { "command": 4, "text": "Forma de pagamento" },
        { "command": 21, "text": "1:A vista;2:Pre-datado;3:Parcelado pelo emissor;" },
        )" + approvalFields
            + R"( ] } } })",
        "[" + typed("9") + ", " + typed("2") + R"(, { "target": "modal", "key": "Enter" }])");
    ASSERT_TRUE(till.run({ "DEBITO", "1000" }).ended);
    EXPECT_EQ(resultValue(till.result().value_or(ResultKeys {}), "sucesso"), "sim") << message();
    const std::string menu = "Forma de pagamento\r\n1 - A vista\r\n2 - Pre-datado\r\n3 - Parcelado pelo emissor\r\n"
                             "(digite o número da opção)";
    // An index that is no option is asked again; the library hears only
    // the chosen one.
    EXPECT_EQ(shownTexts(till), (std::vector<std::string> { "list: " + menu, "list: Resposta inválida.\r\n" + menu }));
    const std::vector<std::vector<std::string>> continued = loggedCalls(till, "continua");
    const auto answered = std::find_if(continued.begin(), continued.end(),
        [](const std::vector<std::string>& call) { return call.size() > 4 && call[1] == "21"; });
    ASSERT_NE(answered, continued.end());
    EXPECT_EQ(answered->at(3), "0");
    EXPECT_EQ(answered->at(4), "2");
    EXPECT_EQ(std::count_if(continued.begin(), continued.end(),
                  [](const std::vector<std::string>& call) { return call.size() > 1 && call[1] == "21"; }),
        1);
}

// The operator gives up at a field of a library that takes several rounds
// to wind down: the client says -1 until the library stops asking to go on,
// sends nothing else meanwhile, and finishes nothing.
TEST_P(CliSiTefRun, TheOperatorsCancelAtAFieldAbortsTheLoopUntilTheLibraryStops)
{
    const struct {
        const char* name;
        std::string operatorSteps;
        // What the PDV is told; nothing to check when the run itself is
        // cancelled (it ends without a word, as with every client).
        const char* told;
    } cases[] = {
        { "the field closed unanswered", modalKeySteps({ "Escape" }), "Operação cancelada pelo operador." },
        { "the operator's cancel while the field is asked", "[]", nullptr },
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        deploy(std::string("{ ") + logged + R"(, "abortRounds": 3, "functions": { "2": { "steps": [
            { "command": 30, "minimum": 4, "maximum": 8, "text": "Numero do cheque" },
            )" + approvalFields
                + R"(,
            { "command": 0, "fieldType": 121, "text": "VIA DO CLIENTE" } ] } } })",
            entry.operatorSteps);
        till.files().write("Temp/chamadas.log", "");
        ASSERT_TRUE(till.run({ "DEBITO", "1000" }).ended);
        EXPECT_EQ(till.result(), failedResult);
        if (entry.told) {
            EXPECT_NE(message().find(entry.told), std::string::npos) << message();
        }
        std::vector<std::string> continuations;
        for (const std::vector<std::string>& call : loggedCalls(till, "continua"))
            continuations.push_back(call.size() > 3 ? call[3] : std::string());
        const auto first = std::find(continuations.begin(), continuations.end(), "-1");
        ASSERT_NE(first, continuations.end());
        // The first -1 and the library's three rounds after it.
        EXPECT_EQ(std::vector<std::string>(first, continuations.end()), std::vector<std::string>(4, "-1"));
        EXPECT_EQ(libraryCalls(), (std::vector<std::string> { "configura", "inicia 130", "inicia 2" }));
        EXPECT_TRUE(printed().empty());
    }
}

} // namespace
