/*
 * Runs one certification case from a fresh work folder to a verdict and gathers its evidence under
 * the report's folder. The peer begins first; then each step gets its scenario and printer plan,
 * the program runs, and what it left is read into a StepObservation and checked. Results of
 * earlier steps stay in a list so that later commands can quote them. Checks and evidence collect
 * in one CaseOutcome, and the verdict is drawn from the checks at the end. An exception while the
 * case is prepared or run becomes a failed check and ends the remaining steps.
 */
#include "tools/certifica/caseRun.h"

#include "framework/textCodec.h"
#include "payment/paymentJournal.h"
#include "terminal/tefResult.h"
#include "tools/certifica/caseChecks.h"
#include "tools/certifica/caseInstallation.h"
#include "tools/certifica/receiptPictures.h"
#include "tools/certifica/screenPictures.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>

namespace fs = std::filesystem;

namespace certifica {

namespace {

const std::string journalFile = "Logs/" + std::string(payment::journalFileName);
const std::string resultFile = std::string("Configura/") + resultFileName;
const std::string messageFile = std::string("Configura/") + messageFileName;

// A name for a folder from a text a person wrote: letters, digits, '-' and
// '_' only.
std::string folderName(const std::string& text)
{
    // Works byte by byte, so "Venda 1/2" gives "Venda_1_2" and an accented letter in UTF-8 gives
    // two underscores. The cast matters because isalnum() is undefined for negative char values.
    std::string name;
    for (const char character : text)
        name += std::isalnum(static_cast<unsigned char>(character)) || character == '-' || character == '_' ? character
                                                                                                            : '_';
    // An empty name would make a folder level vanish from the joined path, so it becomes "_".
    return name.empty() ? "_" : name;
}

// Where a case keeps its evidence, relative to the report's folder.
std::string caseFolder(const CaseScript& script, size_t scriptIndex, const CertificationCase& item)
{
    // The script's position keeps apart two scripts with the same file name in different folders:
    // index 0, "roteiros/venda.json" and id "V 01" give "casos/1-venda/V_01/".
    return "casos/" + std::to_string(scriptIndex + 1) + "-" + folderName(fs::path(script.file).stem().string()) + "/"
        + folderName(item.id) + "/";
}

// The client calls of the journal's lines after an offset.
std::vector<std::string> journalCalls(const std::string& journal, size_t from)
{
    // The offset is capped at the journal's size because substr() throws when it starts past the
    // end; a journal that became shorter than it was just gives no calls.
    std::vector<std::string> calls;
    for (const std::string_view line : splitLines(std::string_view(journal).substr(std::min(from, journal.size())))) {
        // Each line is parsed on its own, so one that is not JSON, or whose "call" is not a
        // string, is skipped without losing the others.
        try {
            const nlohmann::json entry = nlohmann::json::parse(line);
            if (entry.contains("call"))
                calls.push_back(entry.value("call", std::string()));
        } catch (const nlohmann::json::exception&) {
        }
    }
    return calls;
}

// Writes evidence files and lists them in the outcome, which it holds by reference and which must
// therefore outlive it. Recorded paths are relative to the report's folder. Report, folder and
// name are joined without adding a separator, so the first two must already end in one.
class EvidenceKeeper {
public:
    EvidenceKeeper(std::string report, std::string folder, CaseOutcome& outcome)
        : report_(std::move(report))
        , folder_(std::move(folder))
        , outcome_(outcome)
    {
        fs::create_directories(report_ + folder_);
    }

    // Keeps bytes under a name; texts in Windows-1252 (the PDV's files) are
    // shown as UTF-8.
    void keep(const std::string& label, const std::string& name, const std::string& bytes, Evidence::Kind kind,
        bool windows1252 = false)
    {
        // The file gets the bytes exactly as they came; only the copy of the text held in the
        // outcome is converted to UTF-8.
        std::ofstream(report_ + folder_ + name, std::ios::binary) << bytes;
        add(label, name, kind, kind == Evidence::Kind::text ? (windows1252 ? cp1252::toUtf8(bytes) : bytes) : "");
    }

    // A file written into the case's folder by someone else.
    void add(const std::string& label, const std::string& name, Evidence::Kind kind, const std::string& text = {})
    {
        outcome_.evidence.push_back({ label, folder_ + name, kind, text });
    }

    std::string file(const std::string& name) const { return report_ + folder_ + name; }

private:
    std::string report_;
    std::string folder_;
    CaseOutcome& outcome_;
};

// Files the jobs of one step and adds to the caller's list and count. Printed and failed jobs are
// numbered apart: printed, failed, printed gives "-via-1", "-falha-1" and "-via-2". A failed job
// counts in failed and never enters printed, so the text checks see just the receipts that came
// out.
void keepReceipts(EvidenceKeeper& keeper, const std::string& step, const std::string& label,
    const std::vector<FaultyPrinter::Job>& jobs, std::vector<std::string>& printed, int& failed)
{
    int number = 0;
    for (const FaultyPrinter::Job& job : jobs) {
        const std::string text = cp1252::toUtf8(job.bytes);
        if (!job.printed) {
            ++failed;
            keeper.keep(label + ": impressão que falhou na impressora",
                step + "-falha-" + std::to_string(failed) + ".txt", text, Evidence::Kind::text);
            continue;
        }
        printed.push_back(text);
        const std::string name = step + "-via-" + std::to_string(++number);
        keeper.keep(label + ": " + std::to_string(number) + "ª via impressa (texto)", name + ".txt", text,
            Evidence::Kind::text);
        try {
            // Both files are written before either is listed, so when the writing throws the
            // outcome names no picture that may be missing.
            writeReceiptPictures(text, keeper.file(name + ".pdf"), keeper.file(name + ".png"));
            keeper.add(label + ": " + std::to_string(number) + "ª via (PDF)", name + ".pdf", Evidence::Kind::file);
            keeper.add(
                label + ": " + std::to_string(number) + "ª via (imagem)", name + ".png", Evidence::Kind::picture);
        } catch (const std::exception&) {
            // The text is kept; a picture is only for the reader's eyes.
        }
    }
}

// What each step left the PDV; nothing for a step that left no result.
using StepResults = std::vector<std::optional<IniDocument>>;

// A command's arguments with each "{<step>.<key>}" replaced by that key of
// the result an earlier step left (the control number of the sale a later
// step cancels, say). Throws std::runtime_error when there is none.
std::vector<std::string> filledCommand(const std::vector<std::string>& command, const StepResults& results)
{
    // Static, so the expression is compiled once. Group 1 is the step's number, counted from 1,
    // and group 2 the key.
    static const std::regex reference(R"(\{(\d+)\.([A-Za-z0-9_]+)\})");
    std::vector<std::string> filled;
    for (const std::string& argument : command) {
        std::string text;
        auto from = argument.cbegin();
        for (std::sregex_iterator match(argument.begin(), argument.end(), reference), end; match != end; ++match) {
            const size_t step = std::stoul((*match)[1].str());
            const std::string key = (*match)[2].str();
            // The list holds just the steps already run, so the bounds test also turns away step
            // 0, the current step and later ones. A step without a result and a result without the
            // key end the same way, as nothing found.
            const std::optional<std::string> found = step >= 1 && step <= results.size() && results[step - 1]
                ? results[step - 1]->value(resultSection, key)
                : std::nullopt;
            if (!found)
                throw std::runtime_error("O passo " + std::to_string(step) + " não deixou \"" + key
                    + "\" no resultado, que o comando seguinte usa.");
            // Copies the plain text since the last reference, then the value. With step 1 having
            // left X=42, "a{1.X}b" becomes "a42b". Inserted values are not searched for further
            // references.
            text.append(from, (*match)[0].first);
            text += *found;
            from = (*match)[0].second;
        }
        // The rest after the last reference, or the whole argument when it has none.
        text.append(from, argument.cend());
        filled.push_back(text);
    }
    return filled;
}

// Joins the command with spaces, as in "Passo 2 (cancelar 10)", to tell the checks of one step
// from those of another.
std::string stepLabel(size_t number, const CaseStep& step)
{
    std::string command;
    for (const std::string& part : step.command)
        command += (command.empty() ? "" : " ") + part;
    return "Passo " + std::to_string(number) + " (" + command + ")";
}

} // namespace

// Returns early, with a reason and without setting a verdict, when the case has no part for an
// unattended peer or the person skips it. Otherwise the verdict depends on the checks alone.
CaseOutcome runCase(
    const CaseScript& script, size_t scriptIndex, const CertificationCase& item, CasePeer& peer, KitSettings& settings)
{
    CaseOutcome outcome;
    outcome.id = item.id;
    outcome.title = item.title;
    outcome.asked = item.asked;

    const auto part = item.peers.find(peer.client());
    // A part scripts our stand-in and says what it must see; a real peer
    // has none, and the case's own demands are what it is judged by.
    const PeerPart* peerPart = part == item.peers.end() || !peer.unattended() ? nullptr : &part->second;
    if (peer.unattended() && !peerPart) {
        outcome.reason = "O caso não tem cenário para o cliente \"" + peer.client() + "\".";
        return outcome;
    }
    // Asked after the test above, so nobody is asked about a case that cannot run. The callback is
    // optional and is tested before the call.
    if (settings.beforeCase && !settings.beforeCase(item, script.title)) {
        outcome.reason = "Pulado por quem estava no caixa.";
        return outcome;
    }

    // Started after the person has agreed to the case, so that wait is not part of its duration.
    QElapsedTimer clock;
    clock.start();
    EvidenceKeeper keeper(settings.report, caseFolder(script, scriptIndex, item), outcome);
    const std::string workFolder = settings.work + "/" + std::to_string(scriptIndex + 1) + "-" + folderName(item.id);
    std::error_code ignored;
    // Clears what an interrupted run may have left under the same name. The error_code form does
    // not throw, so a folder that cannot be removed does not stop the case here.
    fs::remove_all(workFolder, ignored);
    try {
        CaseInstallation installation(workFolder, settings.installation);
        if (peer.unattended()) {
            installation.write("Configura/teftarvik.ini",
                std::string("[tarvik]\r\ncnpj_estabelecimento=") + standInShopCnpj
                    + "\r\ncnpj_adquirente=" + standInAcquirerCnpj + "\r\npdv=1\r\nviacliente=1\r\n");
            if (settings.printer)
                installation.write("Configura/cupom_teftarvik.ini", settings.printer->receiptSettings());
        }
        peer.begin(installation, peerPart);
        // Read after begin(), which writes the deployment, and before the loop, which rewrites
        // this same file for unattended peers.
        const std::string deployedScenario = installation.read("Configura/cenario.json").value_or("");
        StepResults results;

        for (size_t index = 0; index < item.steps.size(); ++index) {
            const CaseStep& step = item.steps[index];
            const std::string name = "passo-" + std::to_string(index + 1);
            // The label is empty when the case has a single step, so its checks carry no prefix;
            // the evidence is numbered in either case.
            const std::string label = item.steps.size() > 1 ? stepLabel(index + 1, step) : std::string();
            const std::string shown = "Passo " + std::to_string(index + 1);
            if (peer.unattended()) {
                nlohmann::json scenario = peer.scenario(peerPart);
                // Built anew from the peer's scenario for each step, so no operator steps, timeout
                // or pause carry over from the one before. Without operator steps an empty array
                // is written.
                scenario["operator"] = step.operatorSteps.is_array() ? step.operatorSteps : nlohmann::json::array();
                if (step.stepTimeout)
                    scenario["stepTimeout"] = *step.stepTimeout;
                // The pictures of the screen must catch every window the robot
                // answers.
                if (settings.pictures)
                    scenario["stepPause"] = 0.5;
                installation.write("Configura/cenario.json", scenario.dump(2));
                keeper.keep(shown + ": cenário e passos do operador", name + "-cenario.json", scenario.dump(2),
                    Evidence::Kind::file);
            } else if (settings.beforeStep) {
                settings.beforeStep(step, index + 1);
            }
            if (settings.printer) {
                // The plan and the mark must both be set before the program starts: the plan
                // decides the fate of its jobs, and the mark separates them from those of earlier
                // steps.
                settings.printer->plan(step.printPlan);
                settings.printer->mark();
            }
            // Files of the previous step must go first. Otherwise a step that writes nothing would
            // be judged by the old result, and its absence could not be noticed.
            installation.remove(resultFile);
            installation.remove(messageFile);
            // The journal grows over the whole case. Its size now marks where this step's calls
            // begin, so if it holds 900 bytes, the reading after the run starts at byte 900.
            const size_t journalBefore = installation.read(journalFile).value_or("").size();

            std::optional<ScreenPictures> screen;
            if (settings.pictures)
                screen.emplace(keeper.file(""), name);
            // References are filled here, when the earlier results exist. A missing one throws
            // before the program starts and, through the catch below, ends the case as failed.
            const ProgramRun run = installation.run(
                filledCommand(step.command, results), step.powerOffAtApproval, settings.stepLimitSeconds, [&] {
                    if (screen)
                        screen->look();
                });
            if (screen) {
                int number = 0;
                for (const std::string& file : screen->files())
                    keeper.add(shown + ": a tela (" + std::to_string(++number) + ")", file, Evidence::Kind::picture);
            }

            StepObservation seen;
            seen.ended = run.ended;
            seen.exitCode = run.exitCode;
            seen.poweredOff = run.poweredOff;
            seen.result = installation.read(resultFile);
            seen.message = installation.read(messageFile);
            seen.calls = journalCalls(installation.read(journalFile).value_or(""), journalBefore);
            // One entry is added per step, empty when there was no result, so that entry N-1 stays
            // the result of step N for filledCommand().
            results.push_back(seen.result ? std::optional(readResult(*seen.result)) : std::nullopt);
            if (seen.result)
                keeper.keep(shown + ": resultado para o PDV", name + "-resultado.ini", *seen.result,
                    Evidence::Kind::text, true);
            if (seen.message)
                keeper.keep(
                    shown + ": mensagem para o PDV", name + "-mensagem.txt", *seen.message, Evidence::Kind::text, true);
            if (!run.output.empty())
                keeper.keep(shown + ": saída do programa", name + "-saida.txt", run.output, Evidence::Kind::text);
            if (settings.printer) {
                try {
                    // An exception while waiting for the jobs or filing them becomes a failed
                    // check of this step, and the remaining checks and steps still go on.
                    keepReceipts(keeper, name, shown, settings.printer->jobsSinceMark(std::chrono::seconds(60)),
                        seen.receipts, seen.failedJobs);
                } catch (const std::exception& failure) {
                    outcome.checks.push_back(
                        { label.empty() ? "a impressora terminou" : label + ": a impressora terminou", false,
                            failure.what() });
                }
            }
            // For a real peer the name passed is empty, which matches no part, so the step's own
            // expectation applies without overrides.
            const Expectation expected = expectationFor(item, index, peerPart ? peer.client() : std::string());
            // Tells the checks whether receipts could be observed at all; without the kit's
            // printer an empty list says nothing about what was printed.
            seen.receiptsSeen = settings.printer.has_value();
            for (Check& check : checkStep(expected, seen, label))
                outcome.checks.push_back(std::move(check));
            // A cut that was asked for but did not happen is a failure in itself, since the step
            // then did not exercise the interruption it was written for.
            if (step.powerOffAtApproval && !run.poweredOff)
                outcome.checks.push_back(
                    { (label.empty() ? "" : label + ": ") + "a energia foi cortada logo após a aprovação", false,
                        "nenhuma aprovação ficou guardada à espera de resposta" });
            // The person is asked only when the kit has no printer of its own to look at, the
            // expectation yields a question and someone is there to answer. A "no" counts as a
            // failed check.
            if (const std::string question = receiptQuestion(expected);
                !seen.receiptsSeen && !question.empty() && settings.askPerson) {
                const bool answered = settings.askPerson(question);
                outcome.checks.push_back(
                    { (label.empty() ? "" : label + ": ") + "quem estava no caixa viu: " + question, answered,
                        answered ? "" : "não foi o que saiu" });
            }
        }
        // Stopped before its record and evidence are read, so that what begin() started is no
        // longer at work on them.
        peer.end();
        if (peerPart && !peerPart->seen.empty())
            outcome.checks.push_back(checkSeen(peerPart->seen, peer.seen(installation)));

        if (const auto journal = installation.read(journalFile))
            keeper.keep("Diário das chamadas ao cliente e das ações do operador", "teftarvik_cliente.log", *journal,
                Evidence::Kind::text);
        if (fs::is_directory(installation.path("Logs")))
            for (const fs::directory_entry& entry : fs::directory_iterator(installation.path("Logs"))) {
                const std::string file = entry.path().filename().string();
                // Finding the prefix at position 0 is a starts-with test; other files in Logs are
                // passed over here.
                if (file.rfind("log_", 0) == 0)
                    keeper.keep(
                        "Registro " + file, file, installation.read("Logs/" + file).value_or(""), Evidence::Kind::text);
            }
        for (const CasePeer::File& file : peer.evidence(installation))
            if (const auto bytes = installation.read(file.path))
                keeper.keep(file.label, fs::path(file.path).filename().string(), *bytes, Evidence::Kind::text,
                    file.windows1252);
        // Kept for real peers only, since for unattended ones each step's scenario was already
        // filed.
        if (!peer.unattended() && !deployedScenario.empty())
            keeper.keep("Cenário da implantação", "cenario.json", deployedScenario, Evidence::Kind::file);
    } catch (const std::exception& failure) {
        // Reached also when something after the normal end() throws, so a peer's end() must bear
        // being called twice.
        peer.end();
        outcome.checks.push_back({ "o caso pôde ser preparado e executado", false, failure.what() });
    }
    // The installation object has gone out of scope by now, so its folder is removed after its
    // destructor has run. This happens on success and failure alike; what should last must be in
    // the report.
    fs::remove_all(workFolder, ignored);

    outcome.seconds = static_cast<double>(clock.elapsed()) / 1000;
    // The first failed check in order gives the reason; later ones remain in the list of checks.
    const auto failed
        = std::find_if(outcome.checks.begin(), outcome.checks.end(), [](const Check& check) { return !check.passed; });
    outcome.verdict = failed == outcome.checks.end() ? Verdict::passed : Verdict::failed;
    if (failed != outcome.checks.end())
        outcome.reason = failed->what + (failed->found.empty() ? "" : ": " + failed->found);
    return outcome;
}

} // namespace certifica
