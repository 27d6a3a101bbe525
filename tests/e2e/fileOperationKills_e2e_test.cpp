// A payment killed at each file operation it makes, or finding the disk full
// at each write, and the next start after it: the PDV reads either a failure
// or the whole approval, and once the next operation started nothing waits
// at the provider and the PDV has been told of a payment it may not know of.
//
// The program runs under strace, whose fault injection kills it (or fails
// the call) at the Nth call of one kind; -P keeps the count to the calls on
// the installation's own files, so that the writes the window library makes
// to its own pipes do not shift it. A fresh pid namespace gives the program
// the same process id in every run, and so the same names to the temporary
// copies it writes.

#include "standInManager.h"
#include "terminalProcess.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <iostream>
#include <regex>
#include <set>
#include <sstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const std::string confirmingOperator = scenarioJson({ { "operator", modalKeySteps({ "Enter" }) } });
const std::vector<std::string> payment = { "CREDITO", "1500", "1", "1" };
const ResultKeys cpfReading = { { "sucesso", "sim" }, { "cpf", "52998224725" } };

// The calls of each kind, as strace names them.
const std::map<std::string, std::vector<std::string>> callKinds = {
    { "write", { "write" } },
    { "rename", { "rename", "renameat", "renameat2" } },
    { "fsync", { "fsync", "fdatasync" } },
    { "unlink", { "unlink", "unlinkat" } },
};

std::string tracingMissing()
{
    if (::geteuid() != 0)
        return "é preciso ser root para rodar o programa num namespace de processos próprio";
    for (const char* tool : { "/usr/bin/strace", "/usr/bin/unshare" }) {
        if (!fs::exists(tool))
            return std::string(tool) + " não está instalado";
    }
    return {};
}

std::vector<std::string> tracer(const std::vector<std::string>& straceOptions)
{
    // Not --seccomp-bpf: strace 6.1 then no longer injects on the calls -P
    // selects.
    std::vector<std::string> commandLine
        = { "/usr/bin/unshare", "--pid", "--fork", "--kill-child", "/usr/bin/strace", "-f", "-qq" };
    commandLine.insert(commandLine.end(), straceOptions.begin(), straceOptions.end());
    return commandLine;
}

std::string joined(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ",") + name;
    return text;
}

// What a whole payment does to the installation's files: the paths it
// touches, relative to the installation, and how many calls of each kind it
// makes on them.
struct FileOperations {
    std::set<std::string> paths;
    std::map<std::string, int> counts;
};

// A call of a trace written with -y that named files of the installation.
struct TracedCall {
    std::string name;
    // Those files, relative to the installation; the trace itself aside.
    std::vector<std::string> touched;
    bool failed = false;
};

std::vector<TracedCall> tracedCalls(const TerminalInstallation& till, const std::string& traceFile)
{
    const std::string base = till.files().base();
    const std::string trace = till.files().path(traceFile);
    const std::regex call(R"(^\d+\s+(\w+)\()");
    const std::regex path(
        "[<\"](" + std::regex_replace(base, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)") + "[^>\"]*)[>\"]");
    std::vector<TracedCall> calls;
    std::istringstream lines(till.files().read(traceFile));
    for (std::string line; std::getline(lines, line);) {
        std::smatch name;
        if (!std::regex_search(line, name, call))
            continue;
        TracedCall traced { name[1].str(), {}, line.find("= -1") != std::string::npos };
        for (auto found = std::sregex_iterator(line.begin(), line.end(), path); found != std::sregex_iterator();
             ++found) {
            if ((*found)[1] != trace)
                traced.touched.push_back((*found)[1].str().substr(base.size()));
        }
        if (!traced.touched.empty())
            calls.push_back(std::move(traced));
    }
    return calls;
}

// A till as it stands after its first run: the deployment key typed in the
// clear has been replaced by its enciphered form (a write of its own, at
// start-up, that is not the payment's). A reprint of neither receipt
// authenticates and does nothing else.
void installationConfigured(TerminalInstallation& till)
{
    till.writeValidSettings(false);
    till.writeFileReceiptSettings();
    till.writeScenario(confirmingOperator);
    EXPECT_EQ(till.run({ "REIMPRIME", "VAZIO", "0", "0" }).exitCode, 0);
}

FileOperations fileOperationsOfAPayment()
{
    TerminalInstallation till;
    installationConfigured(till);
    const std::string trace = till.files().path("Temp/trace.txt");
    std::vector<std::string> all;
    for (const auto& [kind, calls] : callKinds)
        all.insert(all.end(), calls.begin(), calls.end());
    const ProgramRun run = TerminalInstallation::finish(
        *till.start(payment, tracer({ "-y", "-o", trace, "-e", "trace=" + joined(all) })));
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(isWholeApproval(till.result().value_or(ResultKeys {}))) << "the payment did not go through";

    FileOperations operations;
    for (const TracedCall& traced : tracedCalls(till, "Temp/trace.txt")) {
        operations.paths.insert(traced.touched.begin(), traced.touched.end());
        for (const auto& [kind, calls] : callKinds) {
            if (std::find(calls.begin(), calls.end(), traced.name) != calls.end())
                ++operations.counts[kind];
        }
    }
    return operations;
}

std::vector<std::string> injection(const TerminalInstallation& till, const FileOperations& operations,
    const std::string& kind, const std::string& fault, int when)
{
    std::vector<std::string> options = { "-o", "/dev/null" };
    for (const std::string& path : operations.paths) {
        options.push_back("-P");
        options.push_back(till.files().path(path));
    }
    const std::string calls = joined(callKinds.at(kind));
    options.push_back("-e");
    options.push_back("trace=" + calls);
    options.push_back("-e");
    options.push_back("inject=" + calls + ":" + fault + ":when=" + std::to_string(when));
    return tracer(options);
}

// The control numbers of the payments the simulator holds as confirmed.
std::set<std::string> confirmedPayments(const TerminalInstallation& till)
{
    std::set<std::string> controls;
    for (const auto& [control, state] : simulatorStore(till).transactions) {
        if (state == "confirmada")
            controls.insert(control);
    }
    return controls;
}

struct Tally {
    int tried = 0;
    int whole = 0;
    int settledNext = 0;
    int told = 0;
};

// What the PDV finds after the interrupted payment: a failure, the whole
// approval, or (killed before the run's first write was in place) no file at
// all. Gives the payment the provider charged, if any, and whether the PDV
// was told of it.
struct Interrupted {
    std::optional<std::string> charged;
    bool reported = false;
};

Interrupted judgeInterrupted(const TerminalInstallation& till, Tally& tally)
{
    ++tally.tried;
    const std::optional<ResultKeys> outcome = till.result();
    Interrupted interrupted;
    interrupted.reported = outcome && isWholeApproval(*outcome);
    const bool whole = interrupted.reported || outcome == failedResult || !outcome;
    EXPECT_TRUE(whole) << "the PDV reads a partial outcome: " << (outcome ? outcome->size() : 0) << " keys";
    tally.whole += whole;
    const std::set<std::string> charged = confirmedPayments(till);
    EXPECT_LE(charged.size(), 1u);
    if (!charged.empty())
        interrupted.charged = *charged.begin();
    if (interrupted.reported) {
        EXPECT_EQ(interrupted.charged, resultValue(*outcome, "numero_controle"))
            << "a success the provider does not have";
    }
    return interrupted;
}

// The start after it: the next operation runs, nothing waits at the
// provider any more, nothing a killed run was writing is left behind, and a
// payment charged but never reported has been told to the PDV, never as
// undone.
void judgeNextStart(
    const TerminalInstallation& till, const ProgramRun& next, const Interrupted& interrupted, Tally& tally)
{
    EXPECT_EQ(next.exitCode, 0) << next.output;
    EXPECT_EQ(till.result(), cpfReading) << "the next operation did not run";
    const bool settled = !simulatorStore(till).waiting && !till.files().exists("Configura/teftarvik_pendente.ini");
    EXPECT_TRUE(settled) << "an approval is left waiting";
    tally.settledNext += settled;
    const std::vector<std::string> leftovers = leftoverCopies(till);
    EXPECT_TRUE(leftovers.empty()) << leftovers.front();
    till.journal(); // fails on a line that is no JSON object (a torn one glued to the next)
    if (interrupted.charged && !interrupted.reported) {
        const std::string told = till.messageBytes().value_or("");
        EXPECT_NE(told.find(*interrupted.charged), std::string::npos) << "a payment charged, never told: " << told;
        EXPECT_EQ(told.find("desfeito"), std::string::npos) << "told undone: " << told;
        tally.told += told.find(*interrupted.charged) != std::string::npos;
    }
}

// Interrupts a payment at each call of the kind in turn, a few runs at a
// time (they spend most of their life waiting), until a run goes through
// untouched; then starts the next operation after each.
void interruptEachCall(
    const FileOperations& operations, const std::string& kind, const std::string& fault, Tally& tally)
{
    constexpr int atOnce = 6;
    const int count = operations.counts.count(kind) ? operations.counts.at(kind) : 0;
    for (int first = 1; first <= count + 1; first += atOnce) {
        const int last = std::min(first + atOnce - 1, count + 1);
        std::vector<std::unique_ptr<TerminalInstallation>> tills;
        std::vector<std::unique_ptr<QProcess>> runs;
        for (int when = first; when <= last; ++when) {
            tills.push_back(std::make_unique<TerminalInstallation>());
            installationConfigured(*tills.back());
            runs.push_back(tills.back()->start(payment, injection(*tills.back(), operations, kind, fault, when)));
        }
        std::vector<Interrupted> interrupted(tills.size());
        for (size_t index = 0; index < tills.size(); ++index) {
            const int when = first + static_cast<int>(index);
            SCOPED_TRACE(fault + " at " + kind + " " + std::to_string(when) + " of " + std::to_string(count));
            const ProgramRun run = TerminalInstallation::finish(*runs[index]);
            if (when > count) {
                // Past the last call: nothing to interrupt any more.
                EXPECT_EQ(run.exitCode, 0) << "the calls drifted from the first run's: " << run.output;
                continue;
            }
            // unshare reports its child's death by a signal as 128 + the signal.
            if (fault == "signal=KILL") {
                EXPECT_EQ(run.exitCode, 128 + SIGKILL) << "not killed: the calls drifted from the first run's";
            }
            interrupted[index] = judgeInterrupted(*tills[index], tally);
            runs[index] = tills[index]->start({ "CPF" });
        }
        for (size_t index = 0; index + first <= static_cast<size_t>(std::min(last, count)); ++index) {
            SCOPED_TRACE("the start after " + fault + " at " + kind + " " + std::to_string(first + index));
            judgeNextStart(*tills[index], TerminalInstallation::finish(*runs[index]), interrupted[index], tally);
        }
    }
}

struct Interruption {
    const char* kind;
    // strace's fault: a kill, or the call failing as on a full disk.
    const char* fault;
};

void PrintTo(const Interruption& interruption, std::ostream* stream)
{
    *stream << interruption.fault << " at every " << interruption.kind;
}

class FileOperationKills : public ::testing::TestWithParam<Interruption> {
protected:
    void SetUp() override
    {
        if (const std::string missing = tracingMissing(); !missing.empty())
            GTEST_SKIP() << missing;
        REQUIRE_SPOOLER(); // the receipts print
    }
};

TEST_P(FileOperationKills, LeaveAWholeOutcomeAndTheNextStartSettlesWhatWasLeft)
{
    const FileOperations operations = fileOperationsOfAPayment();
    ASSERT_GT(operations.counts.count("rename") ? operations.counts.at("rename") : 0, 3)
        << "the first run was not traced";
    Tally tally;
    interruptEachCall(operations, GetParam().kind, GetParam().fault, tally);
    std::cout << GetParam().fault << " em cada " << GetParam().kind << ": " << tally.tried << " tentativas, "
              << tally.whole << " com resultado inteiro, " << tally.settledNext << " resolvidas na partida seguinte, "
              << tally.told << " pagamentos não informados avisados ao PDV\n";
}

INSTANTIATE_TEST_SUITE_P(EveryCall, FileOperationKills,
    ::testing::Values(Interruption { "write", "signal=KILL" }, Interruption { "rename", "signal=KILL" },
        Interruption { "fsync", "signal=KILL" }, Interruption { "unlink", "signal=KILL" },
        Interruption { "write", "error=ENOSPC" }),
    [](const ::testing::TestParamInfo<Interruption>& parameter) {
        return std::string(parameter.param.kind)
            + (std::string(parameter.param.fault) == "signal=KILL" ? "Killed" : "DiskFull");
    });

// A sale through a TEF Dial manager, killed at each file operation from the
// reading of the manager's approval to its confirmation settled: the next
// start settles it with the manager exactly once (NCN, or the CNF the killed
// run had handed over) and tells the PDV what it may not know.

const std::string tefDialConfirm = modalKeySteps({ "Enter" });

void configureTefDial(const TerminalInstallation& till)
{
    till.writeValidSettings(false);
    till.writeFileReceiptSettings();
    writeTefDialDeployment(till, tefDialConfirm);
}

// The calls of each kind made from the reading of the response to the
// confirmation settled, as first and last place in the count of the
// installation's own calls of that kind.
struct Stretch {
    std::set<std::string> paths;
    std::map<std::string, std::pair<int, int>> calls;
};

Stretch stretchFromResponseToConfirmation()
{
    TerminalInstallation till;
    configureTefDial(till);
    StandInManager manager(till);
    const std::string trace = till.files().path("Temp/trace.txt");
    std::vector<std::string> all = { "openat" };
    for (const auto& [kind, calls] : callKinds)
        all.insert(all.end(), calls.begin(), calls.end());
    const ProgramRun run = TerminalInstallation::finish(
        *till.start({ "DEBITO", "1000" }, tracer({ "-y", "-o", trace, "-e", "trace=" + joined(all) })));
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(manager.operations(), (std::vector<std::string> { "ATV", "CRT", "CNF" }));

    Stretch stretch;
    std::map<std::string, int> counts;
    bool responseRead = false;
    bool confirmationHandedOver = false;
    int storeSavesAfter = 0;
    const std::vector<std::string>& renames = callKinds.at("rename");
    for (const TracedCall& traced : tracedCalls(till, "Temp/trace.txt")) {
        const std::vector<std::string>& touched = traced.touched;
        if (traced.name == "openat") {
            // The manager's response read for the sale: the stretch begins.
            responseRead = responseRead || (touched.front() == "TEF_DIAL/RESP/IntPos.001" && !traced.failed);
            continue;
        }
        for (const auto& [kind, calls] : callKinds) {
            if (std::find(calls.begin(), calls.end(), traced.name) == calls.end())
                continue;
            ++counts[kind];
            for (const std::string& file : touched)
                stretch.paths.insert(file);
            if (responseRead) {
                auto& range = stretch.calls[kind];
                if (range.first == 0)
                    range.first = counts[kind];
                range.second = counts[kind];
            }
        }
        // The stretch ends once the confirmation is in the manager's folder
        // and the client has saved what came of it: it marks it handed over,
        // then settled.
        const bool renamed = std::find(renames.begin(), renames.end(), traced.name) != renames.end();
        if (responseRead && renamed && touched.back() == "TEF_DIAL/REQ/IntPos.001")
            confirmationHandedOver = true;
        else if (confirmationHandedOver && renamed && touched.back() == "Configura/teftarvik_tefdial.json"
            && ++storeSavesAfter == 2)
            break;
    }
    return stretch;
}

// What one interrupted sale and the start after it showed.
struct SettledOnce {
    int undone = 0;
    int confirmed = 0;
};

void judgeTefDialRestart(const TerminalInstallation& till, const StandInManager& manager, const ProgramRun& next,
    bool reported, SettledOnce& tally)
{
    EXPECT_EQ(next.exitCode, 0) << next.output;
    EXPECT_TRUE(isWholeApproval(till.result().value_or(ResultKeys {}))) << "the next sale did not run: " << till.messageBytes().value_or("");
    // The killed run's sale is settled once, before the next sale.
    std::vector<std::string> settling;
    int sales = 0;
    for (const std::string& operation : manager.operations()) {
        sales += operation == "CRT";
        if (sales == 1 && (operation == "CNF" || operation == "NCN"))
            settling.push_back(operation);
    }
    ASSERT_EQ(settling.size(), 1U) << "settled " << settling.size() << " times";
    const std::string told = till.messageBytes().value_or("");
    if (settling.front() == "NCN") {
        ++tally.undone;
        EXPECT_FALSE(reported) << "reported a sale that was undone";
        EXPECT_NE(told.find("desfeit"), std::string::npos) << "the undo was not told: " << told;
    } else {
        ++tally.confirmed;
        if (!reported) {
            EXPECT_EQ(told.find("desfeit"), std::string::npos) << "a confirmed sale told undone: " << told;
        }
    }
    EXPECT_FALSE(till.files().exists("Configura/teftarvik_pendente.ini"));
    EXPECT_EQ(till.files().read("Configura/teftarvik_tefdial.json").find("pendente"), std::string::npos);
    EXPECT_TRUE(till.files().list("TEF_DIAL/REQ").empty());
}

TEST(TefDialKills, AnApprovalInterruptedBeforeItsConfirmationIsSettledOnceAtTheNextStart)
{
    if (const std::string missing = tracingMissing(); !missing.empty())
        GTEST_SKIP() << missing;
    const Stretch stretch = stretchFromResponseToConfirmation();
    ASSERT_TRUE(stretch.calls.count("rename")) << "the stretch was not found in the trace";
    FileOperations operations;
    operations.paths = stretch.paths;
    std::vector<std::pair<std::string, int>> kills;
    for (const auto& [kind, range] : stretch.calls) {
        for (int when = range.first; when <= range.second; ++when)
            kills.emplace_back(kind, when);
    }
    // A few at a time: the runs spend most of their life waiting.
    constexpr size_t atOnce = 6;
    SettledOnce tally;
    for (size_t first = 0; first < kills.size(); first += atOnce) {
        const size_t count = std::min(atOnce, kills.size() - first);
        std::vector<std::unique_ptr<TerminalInstallation>> tills;
        std::vector<std::unique_ptr<StandInManager>> managers;
        std::vector<std::unique_ptr<QProcess>> runs;
        for (size_t index = 0; index < count; ++index) {
            const auto& [kind, when] = kills[first + index];
            tills.push_back(std::make_unique<TerminalInstallation>());
            configureTefDial(*tills.back());
            // The manager takes the confirmation at once but acknowledges it
            // only after the next start has looked at the folders: a run
            // killed between handing the confirmation over and noting so
            // leaves nothing in them that says the manager has it, every
            // time, not only when the manager happens to be slow.
            managers.push_back(
                std::make_unique<StandInManager>(*tills.back(), R"({ "CNF": [ { "acknowledgeAfter": 3000 } ] })"));
            runs.push_back(tills.back()->start(
                { "DEBITO", "1000" }, injection(*tills.back(), operations, kind, "signal=KILL", when)));
        }
        std::vector<bool> reported(count);
        for (size_t index = 0; index < count; ++index) {
            SCOPED_TRACE("killed at " + kills[first + index].first + " " + std::to_string(kills[first + index].second));
            const ProgramRun killed = TerminalInstallation::finish(*runs[index]);
            EXPECT_EQ(killed.exitCode, 128 + SIGKILL) << "not killed: the calls drifted from the first run's";
            const std::optional<ResultKeys> interrupted = tills[index]->result();
            reported[index] = interrupted && isWholeApproval(*interrupted);
            EXPECT_TRUE(reported[index] || interrupted == failedResult || !interrupted) << "a partial outcome";
            runs[index] = tills[index]->start({ "DEBITO", "500" });
        }
        for (size_t index = 0; index < count; ++index) {
            SCOPED_TRACE("the start after the kill at " + kills[first + index].first + " "
                + std::to_string(kills[first + index].second));
            judgeTefDialRestart(
                *tills[index], *managers[index], TerminalInstallation::finish(*runs[index]), reported[index], tally);
        }
    }
    std::cout << "TEF Discado: " << kills.size() << " interrupções entre a resposta e a confirmação, " << tally.undone
              << " desfeitas (NCN) e " << tally.confirmed << " confirmadas (CNF), cada uma uma única vez\n";
}

} // namespace

namespace {

// Kills cannot show a hand-over that skips its syncs; a power cut would:
// the manager may act on a request the disk does not hold yet. A traced sale
// shows the order instead: each request is written whole under its
// temporary name and synced, then renamed into the manager's folder, and
// the folder is synced before the next request goes.
TEST(TefDialHandOver, EachRequestIsSyncedBeforeItsRenameAndTheFolderAfterIt)
{
    if (const std::string missing = tracingMissing(); !missing.empty())
        GTEST_SKIP() << missing;
    TerminalInstallation till;
    configureTefDial(till);
    StandInManager manager(till);
    const std::string trace = till.files().path("Temp/trace.txt");
    const ProgramRun run = TerminalInstallation::finish(*till.start({ "DEBITO", "1000" },
        tracer({ "-y", "-o", trace, "-e", "trace=openat,write,fsync,fdatasync,rename,renameat,renameat2" })));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_EQ(manager.operations(), (std::vector<std::string> { "ATV", "CRT", "CNF" }));

    const std::string folder = "TEF_DIAL/REQ";
    const std::string request = folder + "/IntPos.001";
    const auto isOneOf = [](const std::string& name, const char* kind) {
        const std::vector<std::string>& names = callKinds.at(kind);
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    // What the file under its temporary name has been through since it was
    // last written, and whether the folder was synced since the last rename.
    std::map<std::string, bool> syncedSinceWritten;
    bool folderSynced = true;
    int handedOver = 0;
    for (const TracedCall& traced : tracedCalls(till, "Temp/trace.txt")) {
        if (traced.failed || traced.touched.empty())
            continue;
        const std::string& file = traced.touched.front();
        if (traced.name == "write")
            syncedSinceWritten[file] = false;
        else if (isOneOf(traced.name, "fsync")) {
            syncedSinceWritten[file] = true;
            if (file == folder)
                folderSynced = true;
        } else if (isOneOf(traced.name, "rename") && traced.touched.size() == 2 && traced.touched[1] == request) {
            SCOPED_TRACE("request " + std::to_string(handedOver + 1));
            EXPECT_TRUE(syncedSinceWritten.count(file) && syncedSinceWritten[file])
                << file << " renamed before it was synced";
            EXPECT_TRUE(folderSynced) << "the folder was not synced after the request before";
            folderSynced = false;
            ++handedOver;
        }
    }
    EXPECT_EQ(handedOver, 3);
    EXPECT_TRUE(folderSynced) << "the folder was not synced after the last request";
}

} // namespace
