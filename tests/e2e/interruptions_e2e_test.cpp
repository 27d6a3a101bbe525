// Runs that do not go to plan, on the real program: an earlier run's outcome
// never read as this one's, the system's termination requests, a second
// copy started on the same base, and a kill at any file operation of a
// payment followed by the next start.

#include "terminalProcess.h"

#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The robot answers SIM; the simulator's own payment (three messages, then
// an approval it keeps in its store) does the rest.
const std::string confirmingOperator = scenarioJson({ { "operator", modalKeySteps({ "Enter" }) } });

const ResultKeys cpfReading = { { "sucesso", "sim" }, { "cpf", "52998224725" } };

TEST(Interruptions, NoOperationReadsAnEarlierRunsOutcome)
{
    const auto settings = [](const std::string& acquirer) {
        return std::string("[tarvik]\r\ncnpj_estabelecimento=") + validEstablishment + "\r\ncnpj_adquirente=" + acquirer
            + "\r\npdv=1\r\n";
    };
    const std::string invalidRequest
        = "ERRO AO PAGAR NO DÉBITO\r\nO formato da requisição recebida pelo TarvikGpPlus é inválido.";
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        std::string settings;
        std::string scenario;
        const char* message;
    } cases[] = {
        { "amount 0", { "DEBITO", "0" }, "", "{}", invalidRequest.c_str() },
        { "amount abc", { "DEBITO", "abc" }, "", "{}", invalidRequest.c_str() },
        { "amount -500", { "DEBITO", "-500" }, "", "{}", invalidRequest.c_str() },
        { "an amount beyond what cents can carry", { "DEBITO", "99999999999999999999" }, "", "{}",
            invalidRequest.c_str() },
        { "another beyond it", { "DEBITO", "1e19" }, "", "{}", invalidRequest.c_str() },
        { "an unknown control number", { "CANCELA", "texto", "99999" }, "", "{}",
            "ERRO AO CANCELAR PAGAMENTO\r\nPagamento não autorizado, pendente ou não encontrado." },
        { "a code without a text", { "CREDITO", "1500" }, "", scenarioJson({ { "codes", R"({ "PayCredit": 12 })" } }),
            nullptr },
        { "nothing typed on the pin pad", { "CPF" }, "", scenarioJson({ { "pinpad", R"({ "1": "" })" } }), nullptr },
        { "empty settings", { "DEBITO", "1500" }, "[tarvik]\r\n", "{}",
            "O CNPJ do estabelecimento não foi informado!" },
        { "a wrong acquirer", { "DEBITO", "1500" }, settings("11444777000162"), "{}",
            "O CNPJ do adquirente informado é inválido!" },
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        TerminalInstallation till;
        till.writeValidSettings();
        till.writeScenario("{}");
        ASSERT_TRUE(till.run({ "CPF" }).ended);
        ASSERT_EQ(till.result(), cpfReading);
        till.files().write("Configura/teftarvik_retorno_mensagem.txt", pdvTextBytes("mensagem de outra operação"));
        if (!entry.settings.empty())
            till.writeSettings(entry.settings);
        till.writeScenario(entry.scenario);

        const ProgramRun run = till.run(entry.arguments);
        ASSERT_TRUE(run.ended);
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(till.result(), failedResult);
        EXPECT_EQ(till.messageBytes(), entry.message ? std::optional(pdvTextBytes(entry.message)) : std::nullopt);
    }
}

// A shutdown, Ctrl+C or a closed terminal does what the operator's cancel
// does: the run ends at once, an approval waiting for its answer is undone,
// and the PDV reads a failure.
TEST(Interruptions, TerminationRequestsEndTheRunLikeTheOperatorsCancel)
{
    std::string manyMessages;
    for (int message = 0; message < 40; ++message)
        manyMessages += R"({ "message": "PROCESSANDO..." }, )";
    const std::string approval = R"({ "kind": 1, "approved": { "authorization": "A1B2C3", "control": "26030500042",
        "nsu": "000042", "brand": "VISA", "brandCode": 1, "acquirer": "ADQUIRENTE SIMULADO",
        "establishmentReceipt": "VIA ESTABELECIMENTO" } })";
    const struct {
        const char* name;
        int signal;
        std::string iterate;
        // Sent once the journal holds this many polls.
        int polls;
        std::vector<std::string> settlement;
    } cases[] = {
        { "SIGTERM during a message", SIGTERM, "[" + manyMessages + approval + "]", 2, {} },
        { "SIGINT during a message", SIGINT, "[" + manyMessages + approval + "]", 2, {} },
        { "SIGHUP during a message", SIGHUP, "[" + manyMessages + approval + "]", 2, {} },
        // Nobody answers the approval question: no robot.
        { "SIGTERM during the approval question", SIGTERM, "[" + approval + "]", 1, { "UndoPayment" } },
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        TerminalInstallation till;
        till.writeValidSettings(false);
        till.writeFileReceiptSettings();
        till.writeScenario(scenarioJson({ { "iterate", entry.iterate } }));

        const std::unique_ptr<QProcess> process = till.start({ "CREDITO", "1500", "1", "1" });
        for (int wait = 0; wait < 500 && till.callsOf("Iterate").size() < static_cast<size_t>(entry.polls); ++wait)
            QThread::msleep(20);
        ASSERT_EQ(till.callsOf("Iterate").size(), static_cast<size_t>(entry.polls)) << "the run never got there";
        // The question opens right after its poll.
        QThread::msleep(300);
        ::kill(static_cast<pid_t>(process->processId()), entry.signal);
        ASSERT_TRUE(process->waitForFinished(5000)) << "the run did not end promptly";
        const ProgramRun run = TerminalInstallation::finish(*process);

        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(till.result(), failedResult);
        EXPECT_EQ(till.messageBytes(), std::nullopt);
        // A poll may still have begun while the request came in.
        std::vector<std::string> calls = till.calls();
        std::erase(calls, "Iterate");
        calls.erase(calls.begin(), calls.begin() + 3); // authentication and the payment's start
        EXPECT_EQ(calls, entry.settlement);
        EXPECT_FALSE(till.files().exists("Configura/teftarvik_pendente.ini"));
    }
}

// A double click on the PDV: of two copies started together on one base,
// exactly one runs; the other tells the operator, changes nothing and ends
// with status 2.
TEST(Interruptions, ASecondCopyOnTheSameBaseChangesNothing)
{
    REQUIRE_SPOOLER(); // the receipts print
    constexpr int pairs = 20;
    // Pairs run a few at a time: a copy spends most of its life waiting.
    constexpr int atOnce = 4;
    int oneRan = 0;
    for (int first = 0; first < pairs; first += atOnce) {
        std::vector<std::unique_ptr<TerminalInstallation>> tills;
        std::vector<std::unique_ptr<QProcess>> processes;
        for (int pair = first; pair < std::min(pairs, first + atOnce); ++pair) {
            auto till = std::make_unique<TerminalInstallation>();
            till->writeValidSettings(false);
            till->writeFileReceiptSettings();
            till->writeScenario(confirmingOperator);
            processes.push_back(till->start({ "DEBITO", "1500" }));
            processes.push_back(till->start({ "DEBITO", "1500" }));
            tills.push_back(std::move(till));
        }
        for (size_t pair = 0; pair < tills.size(); ++pair) {
            SCOPED_TRACE("pair " + std::to_string(first + static_cast<int>(pair) + 1));
            const TerminalInstallation& till = *tills[pair];
            std::vector<int> statuses = { TerminalInstallation::finish(*processes[2 * pair]).exitCode,
                TerminalInstallation::finish(*processes[2 * pair + 1]).exitCode };
            std::sort(statuses.begin(), statuses.end());
            EXPECT_EQ(statuses, (std::vector<int> { 0, 2 }));

            const std::optional<ResultKeys> result = till.result();
            ASSERT_TRUE(result);
            EXPECT_TRUE(isWholeApproval(*result)) << "the PDV reads the payment that ran";
            EXPECT_EQ(till.messageBytes(), std::nullopt);
            EXPECT_EQ(till.callsOf("Authenticate").size(), 1u) << "one copy called the client";
            const SimulatorStoreView store = simulatorStore(till);
            EXPECT_FALSE(store.waiting);
            EXPECT_EQ(store.transactions,
                (std::map<std::string, std::string> { { resultValue(*result, "numero_controle"), "confirmada" } }));
            oneRan += statuses == std::vector<int> { 0, 2 } && isWholeApproval(*result);
        }
    }
    std::cout << "Duas cópias: " << pairs << " pares, em " << oneRan << " só uma rodou e o PDV leu o pagamento dela\n";
}

// The configuration folder on a small file system of its own, filled up
// once the till has run once.
class FullConfigurationFolder {
public:
    explicit FullConfigurationFolder(const TerminalInstallation& till)
        : folder_(till.files().path("Configura"))
    {
        fs::create_directories(folder_);
        mounted_ = ::geteuid() == 0
            && std::system(("mount -t tmpfs -o size=64k tmpfs '" + folder_ + "' 2>/dev/null").c_str()) == 0;
    }
    ~FullConfigurationFolder()
    {
        if (mounted_)
            std::system(("umount '" + folder_ + "'").c_str());
    }
    bool mounted() const { return mounted_; }
    void fill() const
    {
        std::ofstream filler(folder_ + "/enchimento", std::ios::binary);
        const std::string block(1024, '\0');
        while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) && filler.flush()) { }
    }

private:
    std::string folder_;
    bool mounted_ = false;
};

TEST(Interruptions, AFullDiskStartsNothingAndLeavesNoEarlierOutcome)
{
    TerminalInstallation till;
    const FullConfigurationFolder configura(till);
    if (!configura.mounted())
        GTEST_SKIP() << "é preciso ser root para montar uma pasta Configura pequena (tmpfs)";
    till.writeValidSettings();
    till.writeScenario("{}");
    ASSERT_EQ(till.run({ "CPF" }).exitCode, 0);
    ASSERT_EQ(till.result(), cpfReading);
    const size_t callsBefore = till.calls().size();
    configura.fill();

    const ProgramRun run = till.run({ "DEBITO", "1500" });
    EXPECT_EQ(run.exitCode, 3) << run.output;
    EXPECT_EQ(till.result(), std::nullopt) << "the earlier success must not be read as this payment's";
    EXPECT_EQ(till.calls().size(), callsBefore) << "nothing was started";
}

} // namespace
