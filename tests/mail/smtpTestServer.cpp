/*
 * Starts a Python SMTP server as a child process and learns about it through files in a temporary
 * folder. The constructor blocks until the file "ports" appears there, or records in failure_ why
 * it gave up. The other methods read the event list, the messages and their envelopes from disk
 * anew at each call, so they give what the server has written up to that moment. The destructor
 * ends the child while the folder still exists.
 */
#include "smtpTestServer.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QThread>

#include <chrono>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

// A file that cannot be opened gives an empty string, the same as an empty file. Binary mode keeps
// the line ends as they were written.
std::string fileText(const QString& path)
{
    std::ifstream stream(path.toStdString(), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
}

} // namespace

SmtpTestServer::SmtpTestServer(const std::string& user, const std::string& password)
{
    // Each early return leaves ports_ empty, so port() then gives 0 for every name.
    if (!folder_.isValid()) {
        failure_ = "sem pasta temporária para o servidor SMTP";
        return;
    }
    // Debian's interpreter, which has aiosmtpd; the one on PATH may not.
    process_.setProgram(QStringLiteral("/usr/bin/python3"));
    process_.setArguments({ QStringLiteral(TEF_SMTP_SERVER), QStringLiteral("--folder"), folder_.path(),
        QStringLiteral("--user"), QString::fromStdString(user), QStringLiteral("--password"),
        QString::fromStdString(password), QStringLiteral("--lifetime"), QStringLiteral("240") });
    process_.setStandardOutputFile(folder_.filePath(QStringLiteral("server.log")));
    process_.setStandardErrorFile(folder_.filePath(QStringLiteral("server.log")), QIODevice::Append);
    process_.start();
    if (!process_.waitForStarted(5000)) {
        failure_ = "o servidor SMTP de teste não iniciou: " + process_.errorString().toStdString();
        return;
    }
    const QString portsFile = folder_.filePath(QStringLiteral("ports"));
    // A steady clock, so that a change of the system time neither shortens nor stretches the 20
    // seconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!QFile::exists(portsFile)) {
        if (process_.state() != QProcess::Running || std::chrono::steady_clock::now() > deadline) {
            failure_ = "o servidor SMTP de teste não ficou pronto (python3-aiosmtpd e openssl instalados?): "
                + fileText(folder_.filePath(QStringLiteral("server.log")));
            return;
        }
        QThread::msleep(20);
    }
    // A line "plain=2525" becomes the pair ("plain", 2525); a line without an equals sign is
    // passed over.
    std::istringstream lines(fileText(portsFile));
    for (std::string line; std::getline(lines, line);) {
        const size_t equals = line.find('=');
        if (equals != std::string::npos)
            ports_.emplace_back(line.substr(0, equals), std::stoi(line.substr(equals + 1)));
    }
}

SmtpTestServer::~SmtpTestServer()
{
    if (process_.state() == QProcess::NotRunning)
        return;
    // Its standard input closing stops it; a kill only if it does not.
    process_.closeWriteChannel();
    // The wait after the kill lets the process end before process_ is destroyed.
    if (!process_.waitForFinished(5000)) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

int SmtpTestServer::port(const std::string& listener) const
{
    for (const auto& [name, number] : ports_) {
        if (name == listener)
            return number;
    }
    return 0;
}

std::string SmtpTestServer::folder() const
{
    return folder_.path().toStdString();
}

std::string SmtpTestServer::authority() const
{
    return folder_.filePath(QStringLiteral("ca.pem")).toStdString();
}

std::string SmtpTestServer::otherAuthority() const
{
    return folder_.filePath(QStringLiteral("other-ca.pem")).toStdString();
}

std::vector<std::string> SmtpTestServer::events() const
{
    std::vector<std::string> lines;
    std::istringstream stream(fileText(folder_.filePath(QStringLiteral("events.txt"))));
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

int SmtpTestServer::messageCount() const
{
    // Messages are numbered from 1, and the count stops at the first gap: with 1.eml, 2.eml and
    // 4.eml it is 2.
    int count = 0;
    while (QFile::exists(folder_.filePath(QStringLiteral("messages/%1.eml").arg(count + 1))))
        ++count;
    return count;
}

// Numbers start at 1; one with no message gives an empty string.
std::string SmtpTestServer::rawMessage(int number) const
{
    return fileText(folder_.filePath(QStringLiteral("messages/%1.eml").arg(number)));
}

std::string SmtpTestServer::envelope(int number) const
{
    return fileText(folder_.filePath(QStringLiteral("messages/%1.envelope").arg(number)));
}

QJsonObject SmtpTestServer::decodedMessage(int number) const
{
    QProcess reader;
    reader.start(QStringLiteral("/usr/bin/python3"),
        { QStringLiteral(TEF_MAIL_PARTS), folder_.filePath(QStringLiteral("messages/%1.eml").arg(number)) });
    // Blocks the caller for up to ten seconds. Output that does not parse as a JSON object gives
    // an empty object.
    reader.waitForFinished(10000);
    return QJsonDocument::fromJson(reader.readAllStandardOutput()).object();
}
