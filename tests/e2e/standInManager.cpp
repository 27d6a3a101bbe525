#include "e2e/standInManager.h"

#include <QJsonDocument>
#include <QThread>

#include <gtest/gtest.h>

#include <sstream>

StandInManager::StandInManager(const TerminalInstallation& till, const std::string& script, bool onDesktop)
    : till_(till)
{
    till.files().write("Temp/gerenciador.json", script);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (onDesktop)
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    else
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(till.files().path("Temp/runtime")));
    process_.setProcessEnvironment(environment);
    // Only standard error is forwarded to the test's own; standard output stays readable here,
    // which the wait for the ready message below depends on.
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(QStringLiteral(TEF_STANDIN_MANAGER),
        { QString::fromStdString(till.files().path("TEF_DIAL/REQ")),
            QString::fromStdString(till.files().path("TEF_DIAL/RESP")),
            QString::fromStdString(till.files().path("Temp/gerenciador.json")),
            QString::fromStdString(till.files().path("Temp/requisicoes.log")) });
    // It says so once it watches its folders.
    if (!process_.waitForReadyRead(10000))
        ADD_FAILURE() << "the stand-in manager did not start";
}

StandInManager::~StandInManager()
{
    process_.terminate();
    // A manager that ignores the request for five seconds is killed, so none outlives its test.
    if (!process_.waitForFinished(5000)) {
        process_.kill();
        process_.waitForFinished();
    }
}

// No log yet means no requests. A line that does not parse still counts, as an empty object.
std::vector<QJsonObject> StandInManager::requests() const
{
    std::vector<QJsonObject> taken;
    if (!till_.files().exists("Temp/requisicoes.log"))
        return taken;
    std::istringstream lines(till_.files().read("Temp/requisicoes.log"));
    for (std::string line; std::getline(lines, line);)
        taken.push_back(QJsonDocument::fromJson(QByteArray::fromStdString(line)).object());
    return taken;
}

std::vector<std::string> StandInManager::operations() const
{
    std::vector<std::string> names;
    for (const QJsonObject& request : requests())
        names.push_back(requestField(request, "000-000"));
    return names;
}

std::vector<QJsonObject> StandInManager::requestsOf(const std::string& operation) const
{
    std::vector<QJsonObject> matching;
    for (const QJsonObject& request : requests()) {
        if (requestField(request, "000-000") == operation)
            matching.push_back(request);
    }
    return matching;
}

void writeTefDialDeployment(const TerminalInstallation& till, const std::string& operatorSteps)
{
    till.files().write("Configura/teftarvik_implantacao.ini",
        "[implantacao]\r\ncliente=tefdial\r\ncenario=cenario.json\r\n");
    till.files().write("Configura/cenario.json",
        operatorSteps.empty() ? std::string("{}") : scenarioJson({ { "operator", operatorSteps } }));
}

// An absent field and a value that is not a JSON string both read as empty: a numeric 5 gives "",
// the string "5" gives "5".
std::string requestField(const QJsonObject& request, const char* field)
{
    return request.value(QLatin1String(field)).toString().toStdString();
}
