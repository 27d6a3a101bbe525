#pragma once

#include "printing/spoolerSupport.h"
#include "support/testInstallation.h"

#include <QJsonObject>
#include <QProcess>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The real program run as the PDV runs it: copied into a throw-away base
// folder (it finds its folders from its own resolved path, so a copy, not a
// link), given the settings a shop and a deployment would have, started with
// a command line on Qt's offscreen platform under a Brazilian locale, and
// judged by the files it leaves behind.

// The operator's settings that pass every check.
inline constexpr const char* validEstablishment = "11222333000181";
inline constexpr const char* validAcquirer = "11444777000161";

// A run that has not ended by then has failed: it is killed.
inline constexpr int runLimitSeconds = 30;

struct ProgramRun {
    bool ended = false;
    // -1 when the program did not end by itself (killed, crashed).
    int exitCode = -1;
    std::string standardOutput;
    std::string standardError;
    // Both, for failure messages.
    std::string output;
};

// The result file as the PDV reads it: section "retorno", keys in order.
using ResultKeys = std::vector<std::pair<std::string, std::string>>;

class TerminalInstallation {
public:
    TerminalInstallation();

    const TestInstallation& files() const { return installation_; }

    // teftarvik.ini exactly as given.
    void writeSettings(const std::string& text) const;
    // Valid numbers, terminal 1.
    void writeValidSettings(bool viaCliente = true) const;
    // The deployment file with a valid key, naming the scenario, and the
    // scenario itself.
    void writeScenario(const std::string& json) const;
    // Receipts as plain text, 40 columns, on the raw queue whose bytes the
    // spooler captures.
    void writeRawReceiptSettings() const;
    // Receipts as plain text into a file of this installation (name below),
    // for runs that must not touch the shared queue.
    void writeFileReceiptSettings() const;
    static constexpr const char* receiptFile = "Temp/impressora.txt";

    // The Qt platform the program's windows go to: offscreen unless a test
    // on a real desktop asks for the display's own (empty).
    void setPlatform(const std::string& platform) { platform_ = platform; }
    // A variable of the program's environment set, or removed (nothing),
    // over the tests' own and the settings above.
    void setEnvironment(const std::string& name, const std::optional<std::string>& value)
    {
        environment_[name] = value;
    }

    // Runs bin/teftarvik with the arguments until it ends or the limit.
    ProgramRun run(const std::vector<std::string>& arguments) const;
    // Starts it and returns at once; the command line may be run through
    // another program (a tracer), which then gets the program's path and
    // the arguments after its own.
    std::unique_ptr<QProcess> start(
        const std::vector<std::string>& arguments, const std::vector<std::string>& through = {}) const;
    // Waits for a started run to end (killing it past the limit).
    static ProgramRun finish(QProcess& process);

    // Nothing when the file does not exist.
    std::optional<ResultKeys> result() const;
    std::optional<std::string> messageBytes() const;

    // The journal of client calls and robot actions, one object per line;
    // empty when there is no journal.
    std::vector<QJsonObject> journal() const;
    // The names of the client calls, in order.
    std::vector<std::string> calls() const;
    // The journal lines of one call.
    std::vector<QJsonObject> callsOf(const std::string& call) const;

private:
    TestInstallation installation_;
    std::string platform_ = "offscreen";
    std::map<std::string, std::optional<std::string>> environment_;
};

// A scenario from its sections, each a name and its JSON value; a section
// whose value is empty is left out.
std::string scenarioJson(const std::vector<std::pair<std::string, std::string>>& sections);
// Operator steps that answer the next modal windows, one key each, in order.
std::string modalKeySteps(const std::vector<std::string>& keys);

// What the PDV finds after a confirmed approval: "sucesso" first, then the
// approval keys in their order.
ResultKeys approvedResult(const std::string& authorization, const std::string& control, const std::string& nsu,
    const std::string& brandCode, const std::string& brand, const std::string& acquirer);
inline const ResultKeys failedResult = { { "sucesso", "nao" } };
// A key's value in a result; empty when it is not there.
std::string resultValue(const ResultKeys& keys, const std::string& key);
// "sucesso" = "sim" with all seven keys of an approval, in their order and
// none empty.
bool isWholeApproval(const ResultKeys& keys);

// The copies that replacements killed before their rename left in the
// configuration and log folders.
std::vector<std::string> leftoverCopies(const TerminalInstallation& till);

// The simulator's store as a PDV integrator sees it: whether an approval
// waits for its confirmation, and each transaction's state ("pendente",
// "confirmada", "desfeita", "cancelada") by control number.
struct SimulatorStoreView {
    bool waiting = false;
    std::map<std::string, std::string> transactions;
};
SimulatorStoreView simulatorStore(const TerminalInstallation& till);

// The bytes of a text the terminal wrote for the PDV: Windows-1252, every
// line ended by CR LF. The texts of the tests hold only Latin-1 letters,
// where Windows-1252 and Latin-1 agree.
std::string pdvTextBytes(const std::string& utf8);

// A receipt as the 40-column text printer gets it: each line centred (the
// odd space on the left), CR LF.
std::string receiptBytes(const std::vector<std::string>& lines);

size_t occurrences(const std::string& text, const std::string& part);

// Keeps the other tests that print on the shared raw queue out for the life
// of the object, and gives the bytes that reached the queue since it was
// made. Needs the spooler: REQUIRE_SPOOLER() first.
class CapturedReceipts {
public:
    CapturedReceipts();
    // Waits for the queue to finish what the run sent.
    std::string bytes() const;

private:
    SpoolerLock lock_;
};
