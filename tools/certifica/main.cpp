// teftarvik_certifica: the certification scripts' cases run against the
// real program, as the PDV runs it, with the evidence a certifier asks for
// and one report. See kitArguments.cpp for the command line.

#include "framework/iniDocument.h"
#include "framework/programVersion.h"
#include "payment/deploymentSettings.h"
#include "tools/certifica/caseRun.h"
#include "tools/certifica/caseScript.h"
#include "tools/certifica/htmlReport.h"
#include "tools/certifica/kitArguments.h"
#include "tools/certifica/screenPictures.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;
using namespace certifica;

namespace {

std::string now(const char* format)
{
    return QDateTime::currentDateTime().toString(QString::fromLatin1(format)).toStdString();
}

// The client the installation's deployment names; the simulator when it
// names none.
std::string deployedClient(const std::string& installation)
{
    std::ifstream file(
        fs::path(installation) / "Configura" / std::string(payment::deploymentFileName), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::string client = IniDocument::parse(bytes)
                                   .value(payment::deploymentSection, "cliente")
                                   .value_or(std::string(payment::simulatorClientName));
    return client.empty() ? std::string(payment::simulatorClientName) : client;
}

std::vector<std::string> defaultScripts(const std::string& installation)
{
    std::vector<std::string> scripts;
    const fs::path folder = fs::path(installation) / "Roteiros";
    if (fs::is_directory(folder))
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
            if (entry.path().extension() == ".json")
                scripts.push_back(entry.path().string());
    std::sort(scripts.begin(), scripts.end());
    return scripts;
}

const char* verdictName(Verdict verdict)
{
    switch (verdict) {
    case Verdict::passed:
        return "aprovado";
    case Verdict::failed:
        return "reprovado";
    case Verdict::notRun:
        break;
    }
    return "nao-executado";
}

// The run in a form other programs read: one entry per case.
void writeSummary(const KitRun& run, const std::string& file)
{
    nlohmann::json cases = nlohmann::json::array();
    for (const ScriptOutcome& script : run.scripts)
        for (const CaseOutcome& item : script.cases)
            cases.push_back({ { "roteiro", script.title }, { "arquivo", script.file }, { "id", item.id },
                { "titulo", item.title }, { "veredito", verdictName(item.verdict) }, { "motivo", item.reason } });
    const nlohmann::json summary = { { "cliente", run.client }, { "par", run.peer }, { "modo", run.mode },
        { "versao", run.programVersion }, { "inicio", run.started }, { "fim", run.finished }, { "casos", cases } };
    std::ofstream(file, std::ios::binary) << summary.dump(2) << '\n';
}

bool askToStart(const CertificationCase& item, const std::string& script)
{
    std::cout << "\n=== " << script << "\n=== Caso " << item.id << ": " << item.title << "\n\n" << item.asked << "\n";
    if (!item.assisted.empty())
        std::cout << "\nNo caixa e no pin pad: " << item.assisted << "\n";
    std::cout << "\nEnter começa o caso; P e Enter o pulam. " << std::flush;
    std::string answer;
    if (!std::getline(std::cin, answer))
        return false;
    return answer != "p" && answer != "P";
}

bool askPerson(const std::string& question)
{
    std::cout << "  " << question << " (S/N) " << std::flush;
    std::string answer;
    return std::getline(std::cin, answer) && (answer == "s" || answer == "S");
}

void tellStep(const CaseStep& step, size_t number)
{
    std::cout << "  Passo " << number << ":";
    for (const std::string& part : step.command)
        std::cout << ' ' << part;
    std::cout << " (atenda as janelas do terminal e o pin pad)" << std::endl;
}

int run(const KitArguments& arguments)
{
    KitSettings settings;
    settings.pictures = screenAvailable();
    settings.installation = arguments.installation.empty()
        ? fs::path(QCoreApplication::applicationDirPath().toStdString()).parent_path().string()
        : arguments.installation;
    const std::string client = arguments.client.empty() ? deployedClient(settings.installation) : arguments.client;

    std::vector<CaseScript> scripts;
    for (const std::string& file :
        arguments.scripts.empty() ? defaultScripts(settings.installation) : arguments.scripts)
        scripts.push_back(loadCaseScript(file));
    if (scripts.empty())
        throw std::runtime_error(
            "Nenhum roteiro a rodar: indique um ou ponha-os em " + settings.installation + "/Roteiros.");

    std::unique_ptr<CasePeer> peer;
    if (arguments.assisted) {
        peer = realPeer(settings.installation, client);
        settings.beforeCase = askToStart;
        settings.beforeStep = tellStep;
        settings.askPerson = askPerson;
    } else if (client == "tefdial") {
        peer = tefDialStandIn((fs::path(settings.installation) / "bin" / "teftarvik_gerenciador").string());
    } else if (client == "clisitef") {
        peer = cliSiTefStandIn(arguments.library.empty()
                ? (fs::path(settings.installation) / "lib" / "clisitef" / "libclisitef.so").string()
                : fs::absolute(arguments.library).string());
    } else if (client == "simulador") {
        peer = simulatorPeer();
    } else {
        throw std::runtime_error("A implantação usa o cliente \"" + client
            + "\", que o kit não homologa sem alguém no caixa; use --assistido.");
    }
    if (!arguments.assisted) {
        if (!arguments.printerQueue.empty())
            settings.printer.emplace(arguments.printerQueue, arguments.printerFolder);
        else
            settings.printer = FaultyPrinter::fromEnvironment();
        // Every case prints, and what printed is part of what it checks.
        if (!settings.printer)
            throw std::runtime_error("O modo automático imprime numa fila que falha sob demanda: indique-a com "
                                     "--impressora FILA:PASTA (veja o README, \"Kit de homologação\").");
    }

    settings.report = arguments.output.empty() ? "homologacao-" + now("yyyyMMdd-HHmmss") : arguments.output;
    if (fs::exists(settings.report) && !fs::is_empty(settings.report))
        throw std::runtime_error("A pasta " + settings.report + " já tem arquivos; indique outra com --saida.");
    fs::create_directories(settings.report);
    settings.report = fs::absolute(settings.report).string() + "/";
    QTemporaryDir work(QDir::tempPath() + QStringLiteral("/teftarvik-certifica-XXXXXX"));
    if (!work.isValid())
        throw std::runtime_error("Não foi possível criar uma pasta de trabalho temporária.");
    settings.work = work.path().toStdString();

    KitRun kit;
    kit.client = client;
    kit.peer = peer->description();
    kit.mode = arguments.assisted ? "assistido" : "automático";
    kit.programVersion = programVersionText;
    kit.started = now("dd/MM/yyyy HH:mm:ss");
    bool anyFailed = false;
    for (size_t index = 0; index < scripts.size(); ++index) {
        const CaseScript& script = scripts[index];
        ScriptOutcome outcome { script.title, script.file, {} };
        for (const CertificationCase& item : script.cases) {
            if (!arguments.cases.empty()
                && std::find(arguments.cases.begin(), arguments.cases.end(), item.id) == arguments.cases.end())
                continue;
            CaseOutcome done = runCase(script, index, item, *peer, settings);
            std::cout << "Caso " << done.id << " (" << done.title << "): " << verdictName(done.verdict)
                      << (done.reason.empty() ? "" : " — " + done.reason) << std::endl;
            anyFailed = anyFailed || done.verdict == Verdict::failed;
            outcome.cases.push_back(std::move(done));
        }
        kit.scripts.push_back(std::move(outcome));
    }
    kit.finished = now("dd/MM/yyyy HH:mm:ss");
    writeSummary(kit, settings.report + "resultado.json");
    const std::string report = writeReport(kit, settings.report);
    std::cout << "\nRelatório: " << report << std::endl;
    return anyFailed ? 1 : 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> given(argv + 1, argv + argc);
    KitArguments arguments;
    try {
        arguments = parseKitArguments(given);
    } catch (const std::invalid_argument& failure) {
        std::cerr << failure.what() << "\n\n" << kitUsage;
        return 2;
    }
    if (arguments.help) {
        std::cout << kitUsage;
        return 0;
    }
    // Unattended, the terminal's windows have no screen to go to unless
    // their pictures are asked for; the kit's own drawing (the receipts'
    // pictures) never needs one, and it looks at the screen only for those.
    // With a person at the till the windows are on the screen anyway: their
    // pictures are kept whenever there is one.
    const bool onScreen = (arguments.pictures || arguments.assisted) && qEnvironmentVariableIsSet("DISPLAY");
    if (arguments.pictures && !onScreen) {
        std::cerr << "--telas precisa de uma tela (a variável DISPLAY)." << std::endl;
        return 2;
    }
    if (onScreen)
        qunsetenv("QT_QPA_PLATFORM");
    else if (!arguments.assisted)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt wants a private runtime folder and complains without one.
    QTemporaryDir runtime(QDir::tempPath() + QStringLiteral("/teftarvik-certifica-runtime-XXXXXX"));
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && runtime.isValid())
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    int qtArgc = 3;
    char platformOption[] = "-platform";
    char offscreen[] = "offscreen";
    char xcb[] = "xcb";
    char* qtArgv[] = { argv[0], platformOption, onScreen ? xcb : offscreen, nullptr };
    QGuiApplication application(qtArgc, qtArgv);
    try {
        return run(arguments);
    } catch (const std::exception& failure) {
        std::cerr << failure.what() << std::endl;
        return 2;
    }
}
