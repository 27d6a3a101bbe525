// The kit as a software house runs it: the installed program, with its
// stand-ins and its case files beside it, run unattended against each client,
// every case passing; and against a terminal with a fault planted, the
// report showing the failing case with its evidence. The report is read back
// in a real browser.

#include "certifica/headlessChromium.h"
#include "support/testInstallation.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A run of a kit has this long: each case runs the program once or more.
constexpr int kitLimitMilliseconds = 12 * 60 * 1000;

// An installation as the package lays it out, with what the kit needs.
class KitInstallation {
public:
    KitInstallation()
    {
        for (const char* program : { TEF_PROGRAM_FILE, TEF_STANDIN_MANAGER, TEF_CLISITEF_HELPER32, TEF_KIT_PROGRAM })
            install(program, "bin/" + fs::path(program).filename().string());
        install(TEF_CLISITEF_STANDIN, "lib/clisitef/libclisitef.so");
        for (const fs::directory_entry& entry : fs::directory_iterator(TEF_KIT_SCRIPTS))
            install(entry.path().string(), "Roteiros/" + entry.path().filename().string());
    }

    const TestInstallation& files() const { return files_; }

    void install(const std::string& from, const std::string& to) const
    {
        fs::create_directories(fs::path(files_.path(to)).parent_path());
        fs::copy_file(from, files_.path(to), fs::copy_options::overwrite_existing);
    }

private:
    TestInstallation files_;
};

struct KitOutcome {
    int exitCode = -1;
    std::string output;
    // resultado.json; null when the kit wrote none.
    nlohmann::json summary;
    std::string report;
    std::string folder;
};

// Each run prints on a fault queue of its own (scripts/spooler.sh): a plan
// and its jobs belong to one run.
KitOutcome runKit(const KitInstallation& installation, const std::string& client, int queue,
    const std::vector<std::string>& extra = {}, const std::string& personAnswers = {})
{
    const std::string spooler = std::getenv("TEF_TEST_SPOOLER_DIR") ? std::getenv("TEF_TEST_SPOOLER_DIR") : "";
    KitOutcome outcome;
    outcome.folder = installation.files().path("relatorio");
    QStringList arguments { QStringLiteral("--cliente"), QString::fromStdString(client), QStringLiteral("--saida"),
        QString::fromStdString(outcome.folder) };
    if (queue > 0)
        arguments << QStringLiteral("--impressora")
                  << QString::fromStdString(
                         "teffalha" + std::to_string(queue) + ":" + spooler + "/out/falha" + std::to_string(queue));
    for (const std::string& argument : extra)
        arguments << QString::fromStdString(argument);
    QProcess kit;
    kit.setProcessChannelMode(QProcess::MergedChannels);
    kit.start(QString::fromStdString(installation.files().path("bin/teftarvik_certifica")), arguments);
    kit.write(QByteArray::fromStdString(personAnswers));
    kit.closeWriteChannel();
    if (!kit.waitForFinished(kitLimitMilliseconds)) {
        kit.kill();
        kit.waitForFinished();
        ADD_FAILURE() << "the kit did not end in time";
    }
    outcome.exitCode = kit.exitStatus() == QProcess::NormalExit ? kit.exitCode() : -1;
    outcome.output = kit.readAll().toStdString();
    std::ifstream summary(outcome.folder + "/resultado.json");
    if (summary)
        outcome.summary = nlohmann::json::parse(summary);
    outcome.report = outcome.folder + "/relatorio.html";
    return outcome;
}

// The cases of the installed scripts that have a part for the client.
std::vector<std::string> casesFor(const KitInstallation& installation, const std::string& client)
{
    std::vector<std::string> ids;
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(installation.files().path("Roteiros")))
        files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        std::ifstream stream(file);
        const nlohmann::json script = nlohmann::json::parse(stream);
        for (const nlohmann::json& item : script.at("casos"))
            if (item.contains("pares") && item.at("pares").contains(client))
                ids.push_back(item.at("id").get<std::string>());
    }
    return ids;
}

// Each row of the report's tables: its case id and its verdict attribute.
std::multimap<std::string, std::string> reportRows(const std::string& dom)
{
    std::multimap<std::string, std::string> rows;
    const std::regex row(R"re(<tr[^>]*\bid="caso-\d+-([^"]+)"[^>]*\bdata-veredito="([^"]+)")re");
    for (std::sregex_iterator match(dom.begin(), dom.end(), row), end; match != end; ++match)
        rows.emplace((*match)[1].str(), (*match)[2].str());
    return rows;
}

class KitAgainstStandIns : public ::testing::TestWithParam<const char*> { };

TEST_P(KitAgainstStandIns, EveryCaseOfTheClientPassesAndTheReportSaysSo)
{
    if (!std::getenv("TEF_TEST_FAULT_QUEUE"))
        GTEST_SKIP() << "sem o spooler de teste (scripts/spooler.sh), que tem as filas que falham sob demanda";
    const std::string client = GetParam();
    const int queue = client == "simulador" ? 1 : client == "tefdial" ? 2 : 3;
    KitInstallation installation;
    const std::vector<std::string> expected = casesFor(installation, client);
    ASSERT_FALSE(expected.empty());

    const KitOutcome kit = runKit(installation, client, queue);
    ASSERT_EQ(kit.exitCode, 0) << kit.output;
    std::vector<std::string> passed;
    for (const nlohmann::json& item : kit.summary.at("casos")) {
        const std::string verdict = item.at("veredito").get<std::string>();
        EXPECT_NE(verdict, "reprovado") << item.dump();
        if (verdict == "aprovado")
            passed.push_back(item.at("id").get<std::string>());
    }
    EXPECT_EQ(passed, expected) << kit.output;

    const std::multimap<std::string, std::string> rows = reportRows(renderedDom(kit.report));
    EXPECT_EQ(rows.size(), kit.summary.at("casos").size());
    size_t approvedRows = 0;
    for (const auto& [id, verdict] : rows)
        approvedRows += verdict == "aprovado" ? 1 : 0;
    EXPECT_EQ(approvedRows, expected.size());

    // The files a manager exchanged with the terminal are evidence too, in
    // the order they crossed: the sale, its acknowledgement and response,
    // the confirmation.
    if (client == "tefdial") {
        std::string crossed;
        std::vector<fs::path> files;
        for (const fs::directory_entry& entry : fs::directory_iterator(kit.folder + "/casos/3-rede-pre-homologacao/01"))
            if (entry.path().filename().string().find("-REQ-") != std::string::npos
                || entry.path().filename().string().find("-RESP-") != std::string::npos)
                files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files) {
            std::ifstream stream(file, std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
            crossed += file.filename().string().substr(5, 4) + " " + bytes.substr(0, bytes.find('\n')) + "\n";
        }
        EXPECT_NE(crossed.find("REQ- 000-000 = CRT"), std::string::npos) << crossed;
        EXPECT_NE(crossed.find("RESP 000-000 = CRT"), std::string::npos) << crossed;
        EXPECT_NE(crossed.find("REQ- 000-000 = CNF"), std::string::npos) << crossed;
    }
}

INSTANTIATE_TEST_SUITE_P(Clients, KitAgainstStandIns, ::testing::Values("simulador", "tefdial", "clisitef"),
    [](const ::testing::TestParamInfo<const char*>& client) { return std::string(client.param); });

// The terminal under test loses the NSU from the result it leaves the PDV:
// a wrapper in its place runs the real program and then takes the line out.
TEST(KitAgainstAFaultyTerminal, TheReportShowsTheFailingCaseWithItsEvidence)
{
    if (!std::getenv("TEF_TEST_FAULT_QUEUE"))
        GTEST_SKIP() << "sem o spooler de teste (scripts/spooler.sh), que tem as filas que falham sob demanda";
    KitInstallation installation;
    installation.install(TEF_PROGRAM_FILE, "bin/teftarvik.real");
    installation.files().write("bin/teftarvik",
        "#!/bin/sh\n"
        "here=$(dirname \"$0\")\n"
        "\"$here/teftarvik.real\" \"$@\"\n"
        "status=$?\n"
        "result=\"$here/../Configura/teftarvik_retorno.ini\"\n"
        "[ -f \"$result\" ] && sed -i '/^nsu=/d' \"$result\"\n"
        "exit $status\n");
    fs::permissions(installation.files().path("bin/teftarvik"), fs::perms::owner_all, fs::perm_options::add);

    const KitOutcome kit = runKit(installation, "simulador", 4,
        { "--caso", "01", "--caso", "06", installation.files().path("Roteiros/rede-pre-homologacao.json") });
    ASSERT_EQ(kit.exitCode, 1) << kit.output;
    std::map<std::string, nlohmann::json> cases;
    for (const nlohmann::json& item : kit.summary.at("casos"))
        cases[item.at("id").get<std::string>()] = item;
    ASSERT_EQ(cases.size(), 2u) << kit.summary.dump(2);
    EXPECT_EQ(cases["01"].at("veredito"), "reprovado");
    EXPECT_NE(cases["01"].at("motivo").get<std::string>().find("nsu"), std::string::npos) << cases["01"].dump();
    EXPECT_EQ(cases["06"].at("veredito"), "aprovado") << "a refusal leaves no NSU to lose";

    const std::string dom = renderedDom(kit.report);
    const std::multimap<std::string, std::string> rows = reportRows(dom);
    ASSERT_EQ(rows.count("01"), 1u);
    EXPECT_EQ(rows.find("01")->second, "reprovado");
    EXPECT_EQ(rows.find("06")->second, "aprovado");
    // The summary names the failing case and why, and its row links the
    // result the PDV got, which the folder holds as it was.
    const size_t summaryStart = dom.find("id=\"resumo\"");
    ASSERT_NE(summaryStart, std::string::npos);
    const std::string summary = dom.substr(summaryStart, dom.find("</section>", summaryStart) - summaryStart);
    EXPECT_NE(summary.find("nsu"), std::string::npos) << summary;
    const std::string evidence = "casos/1-rede-pre-homologacao/01/passo-1-resultado.ini";
    EXPECT_NE(dom.find("href=\"" + evidence + "\""), std::string::npos) << dom;
    std::ifstream kept(kit.folder + "/" + evidence);
    const std::string result((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
    EXPECT_NE(result.find("sucesso=sim"), std::string::npos) << result;
    EXPECT_EQ(result.find("nsu="), std::string::npos) << result;
}

// Assisted, the kit runs the installation's own deployment (here the
// simulator, with its robot standing in for the person at the PIN pad), tells
// the person what each case asks, waits for them, and asks them what it
// cannot see: the receipts of the shop's printer.
TEST(KitWithAPersonAtTheTill, TellsWhatToDoAndTakesTheirWordForTheReceipts)
{
    KitInstallation installation;
    const TestInstallation& files = installation.files();
    files.write("Configura/teftarvik.ini",
        "[tarvik]\r\ncnpj_estabelecimento=11222333000181\r\ncnpj_adquirente=11444777000161\r\npdv=1\r\n");
    files.write("Configura/teftarvik_implantacao.ini",
        "[implantacao]\r\nchave=0123456789ABCDEF0123456789ABCDEF\r\ncliente=simulador\r\ncenario=cenario.json\r\n");
    files.write("Configura/cenario.json", R"({"operator": [{"key": "Enter"}]})");
    files.write("Temp/impressora.txt", "");
    files.write("Configura/cupom_teftarvik.ini",
        "[cupom]\r\nprintername=" + files.path("Temp/impressora.txt") + "\r\nstyle=csTextDirect\r\npaperwidth=40\r\n");

    // Case 01: start, then yes to its two receipts; case 10: skipped.
    const KitOutcome kit
        = runKit(installation, "simulador", 0, { "--assistido", "--caso", "01", "--caso", "10" }, "\ns\np\n");
    ASSERT_EQ(kit.exitCode, 0) << kit.output;
    EXPECT_NE(kit.output.find("Insira o cartão de débito de teste"), std::string::npos) << kit.output;
    EXPECT_NE(kit.output.find("Saíram 2 via(s) impressa(s)?"), std::string::npos) << kit.output;
    EXPECT_EQ(kit.summary.at("modo"), "assistido");
    ASSERT_EQ(kit.summary.at("casos").size(), 2u);
    EXPECT_EQ(kit.summary.at("casos")[0].at("veredito"), "aprovado") << kit.summary.dump(2);
    EXPECT_EQ(kit.summary.at("casos")[1].at("veredito"), "nao-executado");
    EXPECT_NE(files.read("Temp/impressora.txt").find("VIA CLIENTE"), std::string::npos)
        << "the receipts went to the shop's printer";
}

// On a real desktop the terminal's windows go to the screen, and the kit
// keeps a picture each time it changed; the robot holds each window a moment
// so that none goes unseen. Run on a desktop session of its own (the
// certifica_kit_desktop test); elsewhere it has no screen to look at.
TEST(KitOnTheDesktop, KeepsPicturesOfTheWindowsTheCashierSaw)
{
    if (!std::getenv("DISPLAY") || !std::getenv("TEF_TEST_FAULT_QUEUE"))
        GTEST_SKIP() << "sem uma tela (DISPLAY) e o spooler de teste";
    KitInstallation installation;
    const KitOutcome kit = runKit(installation, "simulador", 5,
        { "--telas", "--caso", "10", installation.files().path("Roteiros/rede-pre-homologacao.json") });
    ASSERT_EQ(kit.exitCode, 0) << kit.output;
    // The message window, the approval dialog, the undo question and the
    // message after it, at the least.
    std::vector<std::string> pictures;
    for (const fs::directory_entry& entry : fs::directory_iterator(kit.folder + "/casos/1-rede-pre-homologacao/10"))
        if (entry.path().filename().string().find("-tela-") != std::string::npos)
            pictures.push_back(entry.path().filename().string());
    EXPECT_GE(pictures.size(), 4u);
    const std::string dom = renderedDom(kit.report);
    for (const std::string& picture : pictures)
        EXPECT_NE(dom.find("casos/1-rede-pre-homologacao/10/" + picture), std::string::npos) << picture;
}

} // namespace
