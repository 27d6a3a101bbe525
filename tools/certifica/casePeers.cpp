#include "tools/certifica/casePeers.h"

#include "framework/textCodec.h"
#include "payment/deploymentSettings.h"
#include "terminal/tefPending.h"
#include "terminal/tefResult.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace certifica {

namespace {

// Any 32 hexadecimal digits authenticate at our stand-ins.
constexpr const char* standInKey = "0123456789ABCDEF0123456789ABCDEF";

void writeDeployment(const CaseInstallation& installation, const std::string& lines)
{
    installation.write("Configura/" + std::string(payment::deploymentFileName),
        "[" + std::string(payment::deploymentSection) + "]\r\nchave=" + standInKey + "\r\ncenario=cenario.json\r\n"
            + lines);
}

class SimulatorPeer final : public CasePeer {
public:
    std::string client() const override { return "simulador"; }
    std::string description() const override { return "simulador do terminal"; }
    void begin(CaseInstallation& installation, const PeerPart*) override
    {
        writeDeployment(installation, "cliente=simulador\r\n");
    }
    nlohmann::json scenario(const PeerPart* part) const override
    {
        return part && part->scenario.is_object() ? part->scenario : nlohmann::json::object();
    }
    // The simulator's store: each transaction's state ("pendente",
    // "confirmada", "desfeita", "cancelada"), oldest first. Scripted
    // approvals are not kept there.
    std::vector<std::string> seen(const CaseInstallation& installation) const override
    {
        std::vector<std::string> states;
        const std::optional<std::string> store = installation.read("Configura/teftarvik_simulador.json");
        if (!store)
            return states;
        try {
            const nlohmann::json json = nlohmann::json::parse(*store);
            for (const nlohmann::json& transaction : json.value("transacoes", nlohmann::json::array()))
                states.push_back(transaction.value("situacao", std::string()));
        } catch (const nlohmann::json::exception&) {
        }
        return states;
    }
    std::vector<File> evidence(const CaseInstallation&) const override
    {
        return { { "Transações do simulador", "Configura/teftarvik_simulador.json" } };
    }
};

// Where the stand-in manager keeps a copy of every file of the exchange.
constexpr const char* exchangeFolder = "Temp/trocas";

class TefDialStandIn final : public CasePeer {
public:
    explicit TefDialStandIn(std::string program)
        : program_(std::move(program))
    {
    }
    ~TefDialStandIn() override { end(); }
    std::string client() const override { return "tefdial"; }
    std::string description() const override { return "gerenciador TEF Dial de teste (teftarvik_gerenciador)"; }
    void begin(CaseInstallation& installation, const PeerPart* part) override
    {
        shownFields_.clear();
        for (const std::string& item : part ? part->seen : std::vector<std::string> {}) {
            const size_t space = item.find(' ');
            const size_t equals = item.find('=', space);
            if (space != std::string::npos && equals != std::string::npos)
                shownFields_.emplace(item.substr(0, space), item.substr(space + 1, equals - space - 1));
        }
        writeDeployment(installation, "cliente=tefdial\r\n");
        installation.write("Temp/gerenciador.json", part && part->script.is_object() ? part->script.dump(2) : "{}");
        fs::create_directories(installation.path("TEF_DIAL/REQ"));
        fs::create_directories(installation.path("TEF_DIAL/RESP"));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(
            QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(installation.path("Temp/runtime")));
        process_.setProcessEnvironment(environment);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(QString::fromStdString(program_),
            { QString::fromStdString(installation.path("TEF_DIAL/REQ")),
                QString::fromStdString(installation.path("TEF_DIAL/RESP")),
                QString::fromStdString(installation.path("Temp/gerenciador.json")),
                QString::fromStdString(installation.path("Temp/requisicoes.log")),
                QString::fromStdString(installation.path(exchangeFolder)) });
        // It says so once it watches its folders.
        if (!process_.waitForStarted() || !process_.waitForReadyRead(10000))
            throw std::runtime_error("O gerenciador de teste " + program_ + " não começou a atender.");
    }
    void end() override
    {
        if (process_.state() == QProcess::NotRunning)
            return;
        process_.terminate();
        if (!process_.waitForFinished(5000)) {
            process_.kill();
            process_.waitForFinished();
        }
    }
    // The operation of every request it took ("ATV", "CRT", "CNF", ...),
    // each followed by the fields of it that the case's "viu" names, as
    // "CNC 012-000=4711" (the sale a cancellation or an undo names, the
    // amount, the instalments), and last "total <n>": the requests taken,
    // so that a "viu" ending in it says that nothing else was asked.
    std::vector<std::string> seen(const CaseInstallation& installation) const override
    {
        std::vector<std::string> seen;
        int requests = 0;
        const std::string register_ = installation.read("Temp/requisicoes.log").value_or("");
        for (const std::string_view line : splitLines(register_)) {
            nlohmann::json request;
            try {
                request = nlohmann::json::parse(line);
            } catch (const nlohmann::json::exception&) {
                continue;
            }
            ++requests;
            const std::string operation = request.value("000-000", std::string());
            seen.push_back(operation);
            // In the order of the fields' numbers.
            for (const auto& [name, value] : request.items()) {
                if (value.is_string() && shownFields_.contains({ operation, name }))
                    seen.push_back(operation + " " + name + "=" + value.get<std::string>());
            }
        }
        seen.push_back("total " + std::to_string(requests));
        return seen;
    }
    // The register and the script, then every file that crossed the TEF
    // Dial folders, in the order they crossed.
    std::vector<File> evidence(const CaseInstallation& installation) const override
    {
        std::vector<File> files { { "Requisições que o gerenciador recebeu", "Temp/requisicoes.log" },
            { "Roteiro do gerenciador", "Temp/gerenciador.json" } };
        std::vector<std::string> exchanged;
        if (fs::is_directory(installation.path(exchangeFolder)))
            for (const fs::directory_entry& entry : fs::directory_iterator(installation.path(exchangeFolder)))
                exchanged.push_back(entry.path().filename().string());
        std::sort(exchanged.begin(), exchanged.end());
        for (const std::string& name : exchanged) {
            const bool request = name.find("-REQ-") != std::string::npos;
            files.push_back(
                { std::string(request ? "Arquivo do terminal ao gerenciador " : "Arquivo do gerenciador ao terminal ")
                        + name,
                    std::string(exchangeFolder) + "/" + name, true });
        }
        return files;
    }

private:
    std::string program_;
    QProcess process_;
    // Operation and field of each "<operation> <field>=<value>" of the
    // case's "viu".
    std::set<std::pair<std::string, std::string>> shownFields_;
};

class CliSiTefStandIn final : public CasePeer {
public:
    explicit CliSiTefStandIn(std::string library)
        : library_(std::move(library))
    {
    }
    std::string client() const override { return "clisitef"; }
    std::string description() const override { return "biblioteca interativa de teste (" + library_ + ")"; }
    void begin(CaseInstallation& installation, const PeerPart* part) override
    {
        writeDeployment(installation,
            "cliente=clisitef\r\nclisitef_biblioteca=" + library_
                + "\r\nclisitef_servidor=127.0.0.1\r\nclisitef_terminal=AA000001\r\n"
                // The shop's and the software house's CNPJs, as a till
                // under certification is deployed with them.
                + "clisitef_parametros=[ParmsClient=1=" + standInShopCnpj + ";2=" + standInSoftwareHouseCnpj + "]\r\n");
        nlohmann::json script = part && part->script.is_object() ? part->script : nlohmann::json::object();
        // What it was asked, for the case's "viu", and its pendings, in the
        // case's own folder.
        script["log"] = "chamadas.log";
        script["pendingFolder"] = "pendentes";
        installation.write("Temp/roteiro.json", script.dump(2));
        installation.setEnvironment("TEF_CLISITEF_ROTEIRO", installation.path("Temp/roteiro.json"));
    }
    // Each call the library took, in the terms of the case files' "viu":
    //   "configura", then "parametros <extra>" when it passed them;
    //   "inicia <function>", then "valor <amount>" and "parametros <extra>"
    //     when the start passed them (what reached the authoriser);
    //   "resposta <field type> <text>" for each answer the PDV gave;
    //   "interrompe" where the PDV told the loop to stop (once for a run of
    //     them, however many rounds the library took to wind down);
    //   "finaliza <confirm>", and the others by name.
    // Continua calls that only went on say nothing.
    std::vector<std::string> seen(const CaseInstallation& installation) const override
    {
        std::vector<std::string> calls;
        bool interrupting = false;
        const std::string log = installation.read("Temp/chamadas.log").value_or("");
        for (const std::string_view line : splitLines(log)) {
            std::vector<std::string> fields;
            std::istringstream split { std::string(line) };
            for (std::string field; std::getline(split, field, '\t');)
                fields.push_back(field);
            if (fields.empty())
                continue;
            const auto field = [&](size_t index) { return index < fields.size() ? fields[index] : std::string(); };
            const std::string& name = fields.front();
            if (name == "continua") {
                const bool stops = field(3) == "-1";
                if (stops && !interrupting)
                    calls.push_back("interrompe");
                else if (!stops && !field(4).empty())
                    calls.push_back("resposta " + field(2) + " " + field(4));
                interrupting = stops;
                continue;
            }
            interrupting = false;
            if (name == "inicia") {
                calls.push_back("inicia " + field(1));
                if (!field(2).empty())
                    calls.push_back("valor " + field(2));
                if (!field(7).empty())
                    calls.push_back("parametros " + field(7));
            } else if (name == "configura") {
                calls.push_back(name);
                if (!field(4).empty())
                    calls.push_back("parametros " + field(4));
            } else if (name == "finaliza") {
                calls.push_back("finaliza " + field(1));
            } else {
                calls.push_back(name);
            }
        }
        return calls;
    }
    std::vector<File> evidence(const CaseInstallation&) const override
    {
        return { { "Chamadas que a biblioteca recebeu", "Temp/chamadas.log" },
            { "Roteiro da biblioteca", "Temp/roteiro.json" } };
    }

private:
    std::string library_;
};

class RealPeer final : public CasePeer {
public:
    RealPeer(std::string source, std::string client)
        : source_(std::move(source))
        , client_(std::move(client))
    {
    }
    std::string client() const override { return client_; }
    std::string description() const override { return "o da implantação de " + source_; }
    bool unattended() const override { return false; }
    // The shop's settings as they are, but what a run leaves behind.
    void begin(CaseInstallation& installation, const PeerPart*) override
    {
        const fs::path settings = fs::path(source_) / "Configura";
        if (!fs::is_directory(settings))
            throw std::runtime_error("Não há a pasta " + settings.string() + " com as configurações da implantação.");
        for (const fs::directory_entry& entry : fs::directory_iterator(settings)) {
            const std::string name = entry.path().filename().string();
            // The outcome files with any copy a replacement of them left.
            const bool leftByARun = name.starts_with(resultFileName) || name.starts_with(messageFileName)
                || name == pendingFileName || name.find(".lock") != std::string::npos;
            if (entry.is_regular_file() && !leftByARun)
                fs::copy_file(
                    entry.path(), installation.path("Configura/" + name), fs::copy_options::overwrite_existing);
        }
    }

private:
    std::string source_;
    std::string client_;
};

} // namespace

std::vector<CasePeer::File> CasePeer::evidence(const CaseInstallation&) const
{
    return {};
}

nlohmann::json CasePeer::scenario(const PeerPart*) const
{
    return nlohmann::json::object();
}

std::vector<std::string> CasePeer::seen(const CaseInstallation&) const
{
    return {};
}

std::unique_ptr<CasePeer> simulatorPeer()
{
    return std::make_unique<SimulatorPeer>();
}

std::unique_ptr<CasePeer> tefDialStandIn(const std::string& managerProgram)
{
    return std::make_unique<TefDialStandIn>(managerProgram);
}

std::unique_ptr<CasePeer> cliSiTefStandIn(const std::string& library)
{
    return std::make_unique<CliSiTefStandIn>(library);
}

std::unique_ptr<CasePeer> realPeer(const std::string& sourceInstallation, const std::string& client)
{
    return std::make_unique<RealPeer>(sourceInstallation, client);
}

} // namespace certifica
