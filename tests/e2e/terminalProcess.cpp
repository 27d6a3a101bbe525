/*
 * Lays out an installation of the real program in a base folder, runs the program there as a child
 * process and reads back the files it leaves. A test writes settings and a scenario first, then
 * runs, then asks for the result, message, journal or receipts. The readers open their files
 * afresh at each call, so they tell of the state at that moment. Problems found on the way are
 * mostly reported as non-fatal test failures, and the caller still gets a value back.
 */
#include "terminalProcess.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QString>

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Both the paper width in the receipt settings and the padding in receiptBytes come from this, so
// expected and printed lines stay centred alike.
constexpr int receiptColumns = 40;

// Takes "\n" and "\r\n" endings alike. An ending at the very end adds no empty line, but one in
// the middle does: "a\r\n\r\nb\r\n" gives "a", "" and "b".
std::vector<std::string> textLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // A last line without an ending runs to the end of the text; start then lands one past the
        // size and the loop ends.
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

} // namespace

TerminalInstallation::TerminalInstallation()
{
    const fs::path program = installation_.path("bin/teftarvik");
    fs::create_directories(program.parent_path());
    fs::copy_file(TEF_PROGRAM_FILE, program);
    // Qt wants a private runtime folder; without one it says so on stderr.
    const fs::path runtime = installation_.path("Temp/runtime");
    fs::create_directories(runtime);
    // Replacing the permissions drops the group and other bits that a usual umask leaves on a new
    // folder.
    fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
}

void TerminalInstallation::writeSettings(const std::string& text) const
{
    installation_.write("Configura/teftarvik.ini", text);
}

void TerminalInstallation::writeValidSettings(bool viaCliente) const
{
    writeSettings(std::string("[tarvik]\r\ncnpj_estabelecimento=") + validEstablishment
        + "\r\ncnpj_adquirente=" + validAcquirer + "\r\npdv=1\r\nviacliente=" + (viaCliente ? "1" : "0") + "\r\n");
}

void TerminalInstallation::writeScenario(const std::string& json) const
{
    // The deployment names the scenario by its bare file name; the scenario itself goes beside it
    // in Configura.
    installation_.write("Configura/teftarvik_implantacao.ini",
        "[implantacao]\r\nchave=0123456789ABCDEF0123456789ABCDEF\r\ncenario=cenario.json\r\n");
    installation_.write("Configura/cenario.json", json);
}

// Receipts go through the spooler's raw queue, whose output CapturedReceipts reads.
void TerminalInstallation::writeRawReceiptSettings() const
{
    installation_.write("Configura/cupom_teftarvik.ini",
        "[cupom]\r\nprintername=" + testSpooler().rawQueue
            + "\r\nstyle=csTextRaw\r\npaperwidth=" + std::to_string(receiptColumns) + "\r\npagecut=cpcNone\r\n");
}

// The printer name is a plain file path here, so a test reads the receipt from receiptFile and
// needs no print queue.
void TerminalInstallation::writeFileReceiptSettings() const
{
    installation_.write("Configura/cupom_teftarvik.ini",
        "[cupom]\r\nprintername=" + installation_.path(receiptFile)
            + "\r\nstyle=csTextDirect\r\npaperwidth=" + std::to_string(receiptColumns) + "\r\n");
}

ProgramRun TerminalInstallation::run(const std::vector<std::string>& arguments) const
{
    // The temporary pointer lives until the whole expression ends, so the process outlasts finish.
    return finish(*start(arguments));
}

// The words of through go before the program, to run it under another one: { "strace", "-f" }
// starts strace with "-f", the program's path and then the arguments. The caller owns the process
// and passes it to finish for its exit code and output.
std::unique_ptr<QProcess> TerminalInstallation::start(
    const std::vector<std::string>& arguments, const std::vector<std::string>& through) const
{
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (platform_.empty())
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    else
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QString::fromStdString(platform_));
    // LC_ALL outranks LANG and the other LC_ variables, so the run's locale does not follow the
    // test machine's.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("pt_BR.UTF-8"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(installation_.path("Temp/runtime")));
    // The leak checker of a sanitized build cannot work under a tracer and
    // would fail the run at its end; the other checks stay on.
    if (!through.empty() && environment.contains(QStringLiteral("ASAN_OPTIONS"))) {
        // Appended last because the later of two equal options wins, even over a detect_leaks=1
        // set outside.
        environment.insert(QStringLiteral("ASAN_OPTIONS"),
            environment.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":detect_leaks=0"));
    }
    // Applied after the settings above so that a test can override them too; an entry without a
    // value removes the variable.
    for (const auto& [name, value] : environment_) {
        if (value)
            environment.insert(QString::fromStdString(name), QString::fromStdString(*value));
        else
            environment.remove(QString::fromStdString(name));
    }
    process->setProcessEnvironment(environment);
    process->setWorkingDirectory(QString::fromStdString(installation_.base()));
    QStringList commandLine;
    for (const std::string& part : through)
        commandLine << QString::fromStdString(part);
    commandLine << QString::fromStdString(installation_.path("bin/teftarvik"));
    for (const std::string& argument : arguments)
        commandLine << QString::fromStdString(argument);
    const QString program = commandLine.takeFirst();
    process->start(program, commandLine);
    // A failed start is reported here, yet the process is still returned; finish recognises it and
    // gives back an untouched ProgramRun.
    if (!process->waitForStarted())
        ADD_FAILURE() << program.toStdString() << " did not start: " << process->errorString().toStdString();
    return process;
}

ProgramRun TerminalInstallation::finish(QProcess& process)
{
    ProgramRun run;
    if (process.state() == QProcess::NotRunning && process.error() == QProcess::FailedToStart)
        return run;
    // The state is checked first because waitForFinished returns false for a process that has
    // already finished. The limit counts from this call, not from the start.
    run.ended = process.state() == QProcess::NotRunning || process.waitForFinished(runLimitSeconds * 1000);
    if (!run.ended) {
        process.kill();
        // Waits for the killed process to be gone, so that the output read below is all it wrote.
        process.waitForFinished();
    }
    // The exit code means something only after a normal exit; a crash gives -1 with ended still
    // true, a killed run -1 with ended false.
    run.exitCode = run.ended && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.standardOutput = process.readAllStandardOutput().toStdString();
    run.standardError = process.readAllStandardError().toStdString();
    // Standard output first, then standard error, not in the order they were written.
    run.output = run.standardOutput + run.standardError;
    if (!run.ended)
        ADD_FAILURE() << "teftarvik did not end within " << runLimitSeconds << " s and was killed:\n" << run.output;
    return run;
}

// No value means that there is no result file, which differs from a file telling of a failure.
// Keys keep their order and any repeats.
std::optional<ResultKeys> TerminalInstallation::result() const
{
    if (!installation_.exists("Configura/teftarvik_retorno.ini"))
        return std::nullopt;
    const std::vector<std::string> lines = textLines(installation_.read("Configura/teftarvik_retorno.ini"));
    ResultKeys keys;
    if (lines.empty() || lines.front() != "[retorno]") {
        ADD_FAILURE() << "the result file does not start with its section";
        return keys;
    }
    for (size_t index = 1; index < lines.size(); ++index) {
        // Only the first "=" separates, so "a=b=c" is key "a" with value "b=c".
        const size_t equals = lines[index].find('=');
        if (equals == std::string::npos) {
            ADD_FAILURE() << "not a key in the result file: " << lines[index];
            continue;
        }
        keys.emplace_back(lines[index].substr(0, equals), lines[index].substr(equals + 1));
    }
    return keys;
}

// The bytes as they lie in the file, not converted to UTF-8; pdvTextBytes makes the text to
// compare them with.
std::optional<std::string> TerminalInstallation::messageBytes() const
{
    if (!installation_.exists("Configura/teftarvik_retorno_mensagem.txt"))
        return std::nullopt;
    return installation_.read("Configura/teftarvik_retorno_mensagem.txt");
}

// A missing journal reads as no entries. A line that is no object fails the test, but the lines
// after it are still read.
std::vector<QJsonObject> TerminalInstallation::journal() const
{
    std::vector<QJsonObject> entries;
    if (!installation_.exists("Logs/teftarvik_cliente.log"))
        return entries;
    for (const std::string& line : textLines(installation_.read("Logs/teftarvik_cliente.log"))) {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(line), &error);
        if (!document.isObject()) {
            ADD_FAILURE() << "journal line is no JSON object (" << error.errorString().toStdString() << "): " << line;
            continue;
        }
        entries.push_back(document.object());
    }
    return entries;
}

std::vector<std::string> TerminalInstallation::calls() const
{
    std::vector<std::string> names;
    for (const QJsonObject& entry : journal()) {
        // The operator robot's lines sit between the calls.
        if (entry.contains(QStringLiteral("call")))
            names.push_back(entry.value(QStringLiteral("call")).toString().toStdString());
    }
    return names;
}

std::vector<QJsonObject> TerminalInstallation::callsOf(const std::string& call) const
{
    std::vector<QJsonObject> entries;
    for (const QJsonObject& entry : journal()) {
        if (entry.value(QStringLiteral("call")).toString().toStdString() == call)
            entries.push_back(entry);
    }
    return entries;
}

// Values are JSON text and go in unquoted and unchecked. A section with an empty value is left
// out, while "[]" is written as an empty list.
std::string scenarioJson(const std::vector<std::pair<std::string, std::string>>& sections)
{
    std::string json;
    for (const auto& [name, value] : sections) {
        if (value.empty())
            continue;
        json += (json.empty() ? "{\n\"" : ",\n\"") + name + "\": " + value;
    }
    return json.empty() ? "{}" : json + "\n}";
}

// No keys give an empty text rather than "[]", so scenarioJson leaves that section out.
std::string modalKeySteps(const std::vector<std::string>& keys)
{
    std::string steps;
    for (const std::string& key : keys)
        steps += std::string(steps.empty() ? "[" : ", ") + R"({ "target": "modal", "key": ")" + key + "\" }";
    return steps.empty() ? std::string() : steps + "]";
}

// The order is part of the expectation: it is the one isWholeApproval asks for.
ResultKeys approvedResult(const std::string& authorization, const std::string& control, const std::string& nsu,
    const std::string& brandCode, const std::string& brand, const std::string& acquirer)
{
    return { { "sucesso", "sim" }, { "codigo_autorizacao", authorization }, { "numero_controle", control },
        { "nsu", nsu }, { "codigo_bandeira", brandCode }, { "nome_bandeira", brand }, { "nome_adquirente", acquirer },
        { "cnpj_adquirente", validAcquirer } };
}

// The first match counts; a missing key and an empty value both give an empty text.
std::string resultValue(const ResultKeys& keys, const std::string& key)
{
    for (const auto& [name, value] : keys) {
        if (name == key)
            return value;
    }
    return {};
}

// Strict on purpose: a missing, extra, empty or misplaced key makes it false, not just a "sucesso"
// other than "sim".
bool isWholeApproval(const ResultKeys& keys)
{
    const std::vector<std::string> names = { "sucesso", "codigo_autorizacao", "numero_controle", "nsu",
        "codigo_bandeira", "nome_bandeira", "nome_adquirente", "cnpj_adquirente" };
    if (keys.size() != names.size() || resultValue(keys, "sucesso") != "sim")
        return false;
    for (size_t index = 0; index < names.size(); ++index) {
        if (keys[index].first != names[index] || keys[index].second.empty())
            return false;
    }
    return true;
}

std::vector<std::string> leftoverCopies(const TerminalInstallation& till)
{
    std::vector<std::string> copies;
    for (const char* folder : { "Configura", "Logs" }) {
        if (!till.files().exists(folder))
            continue;
        for (const std::string& name : till.files().list(folder)) {
            if (name.ends_with(".tmp"))
                copies.push_back(std::string(folder) + "/" + name);
        }
    }
    return copies;
}

SimulatorStoreView simulatorStore(const TerminalInstallation& till)
{
    SimulatorStoreView store;
    const char* file = "Configura/teftarvik_simulador.json";
    if (!till.files().exists(file))
        return store;
    const QJsonObject root = QJsonDocument::fromJson(QByteArray::fromStdString(till.files().read(file))).object();
    // The key's presence alone counts, whatever its value.
    store.waiting = root.contains(QStringLiteral("pendente"));
    for (const QJsonValue transaction : root.value(QStringLiteral("transacoes")).toArray()) {
        const QJsonObject entry = transaction.toObject();
        store.transactions[entry.value(QStringLiteral("controle")).toString().toStdString()]
            = entry.value(QStringLiteral("situacao")).toString().toStdString();
    }
    return store;
}

// Each line ends in "\r\n" whether or not the text's last one did: "a\nb" gives "a\r\nb\r\n".
// Letters such as "Ã" become one Latin-1 byte.
std::string pdvTextBytes(const std::string& utf8)
{
    std::string bytes;
    for (const std::string& line : textLines(utf8))
        bytes += QString::fromStdString(line).toLatin1().toStdString() + "\r\n";
    return bytes;
}

// Lines are centred, with the odd space on the left: 15 characters leave 25 spaces, 13 before and
// 12 after. Sizes are counted in bytes, and no line may be longer than receiptColumns, as the
// subtraction is unsigned.
std::string receiptBytes(const std::vector<std::string>& lines)
{
    std::string bytes;
    for (const std::string& line : lines) {
        const size_t padding = receiptColumns - line.size();
        bytes += std::string((padding + 1) / 2, ' ') + line + std::string(padding / 2, ' ') + "\r\n";
    }
    return bytes;
}

// Counts without overlaps: "aa" is found twice in "aaaa". The part must not be empty, since the
// search moves on by its size.
size_t occurrences(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// Empties the capture shared by all tests of this spooler, so create the object before the run
// whose receipts it should hold.
CapturedReceipts::CapturedReceipts()
{
    clearFile(testSpooler().rawCapture);
}

std::string CapturedReceipts::bytes() const
{
    // Jobs may still be printing after the program has ended, so the capture is read only once the
    // queue is idle.
    EXPECT_TRUE(waitUntilIdle(testSpooler().rawQueue)) << "the raw queue did not finish its jobs";
    return readBytes(testSpooler().rawCapture);
}
