/*
 * Turns what a run left behind into a list of checks, by comparing a StepObservation with the
 * case's Expectation. checkStep goes through the ending, the result file, the message, the
 * receipts and the client calls in that order, and adds a check for a demand the case makes.
 * Receipts the kit could not see are skipped there, and receiptQuestion words the same demands for
 * a person instead. checkSeen applies the ordered search used for client calls to what the peer
 * saw.
 */
#include "tools/certifica/caseChecks.h"

#include "framework/textCodec.h"

#include <algorithm>

namespace certifica {

namespace {

std::string joined(const std::vector<std::string>& items, const char* separator = ", ")
{
    std::string all;
    for (const std::string& item : items)
        all += (all.empty() ? "" : separator) + item;
    // An empty list still gives readable text, so a report line never ends in nothing after its
    // colon.
    return all.empty() ? "(nada)" : all;
}

// The expected items appear in order in the list, others between them; the
// first one missing when not.
std::optional<std::string> missingInOrder(
    const std::vector<std::string>& expected, const std::vector<std::string>& list)
{
    auto from = list.begin();
    for (const std::string& item : expected) {
        // The search resumes after the previous match, so an item expected twice must occur twice:
        // A, A against A, B reports the second A as missing, while A, B against A, C, B passes.
        from = std::find(from, list.end(), item);
        if (from == list.end())
            return item;
        ++from;
    }
    return std::nullopt;
}

std::string oneLine(std::string text)
{
    // Line feeds become spaces and carriage returns vanish, so a CR LF pair leaves a single space.
    std::replace(text.begin(), text.end(), '\n', ' ');
    std::erase(text, '\r');
    return text;
}

} // namespace

IniDocument readResult(const std::string& bytes)
{
    return IniDocument::parse(cp1252::toUtf8(bytes));
}

std::vector<Check> checkStep(const Expectation& expected, const StepObservation& seen, const std::string& stepName)
{
    std::vector<Check> checks;
    // The found text is dropped when the check passes, but callers build it beforehand in either
    // case, so those expressions must also work on absent values.
    const auto add = [&](std::string what, bool passed, std::string found) {
        checks.push_back({ stepName.empty() ? what : stepName + ": " + what, passed, passed ? "" : found });
    };

    // A run cut on purpose has no exit code to judge, so the cut itself is recorded as passed.
    // Otherwise any code from 0 up counts as ending by itself, even a non-zero one; a crash
    // arrives from CaseInstallation::run as -1 and fails.
    if (seen.poweredOff)
        add("a energia foi cortada logo após a aprovação", true, "");
    else
        add("o programa terminou sozinho", seen.ended && seen.exitCode >= 0,
            seen.ended ? "terminou com o código " + std::to_string(seen.exitCode)
                       : "não terminou no tempo limite e foi encerrado");

    // The demand has three states: unset asks nothing, set but empty demands that no file exists,
    // and set with entries demands the file and those keys. The message below follows the same
    // pattern.
    if (expected.result) {
        if (!*expected.result) {
            add("nenhum arquivo de resultado", !seen.result, "há um arquivo de resultado");
        } else if (!seen.result) {
            add("o arquivo de resultado existe", false, "não há arquivo de resultado");
        } else {
            const IniDocument result = readResult(*seen.result);
            // "sucesso" first, as the PDV reads it.
            std::vector<std::pair<std::string, std::string>> demanded(
                (**expected.result).begin(), (**expected.result).end());
            // The partition is stable, so the remaining keys keep the order they had.
            std::stable_partition(
                demanded.begin(), demanded.end(), [](const auto& entry) { return entry.first == "sucesso"; });
            for (const auto& [key, value] : demanded) {
                const std::optional<std::string> found = result.value(resultSection, key);
                // A value of "*" accepts anything but an empty value; any other must match
                // exactly. A missing key fails both ways.
                const bool passed = found && (value == "*" ? !found->empty() : *found == value);
                add(value == "*" ? "resultado: " + key + " preenchido" : "resultado: " + key + "=" + value, passed,
                    found ? key + "=" + *found : "sem a chave " + key);
            }
        }
    }
    if (expected.message) {
        if (!*expected.message) {
            add("nenhuma mensagem ao PDV", !seen.message,
                "mensagem: " + oneLine(cp1252::toUtf8(seen.message.value_or(""))));
        } else if (!seen.message) {
            add("há mensagem ao PDV", false, "não há arquivo de mensagem");
        } else {
            const std::string text = cp1252::toUtf8(*seen.message);
            // Each part is searched from the start of the text, so the order of the parts does not
            // matter here.
            for (const std::string& part : **expected.message)
                add("a mensagem ao PDV diz \"" + part + "\"", text.find(part) != std::string::npos,
                    "mensagem: " + oneLine(text));
        }
    }
    if (!seen.receiptsSeen) {
        // Asked of the person at the till instead (receiptQuestion).
    } else if (expected.receipts)
        add(std::to_string(*expected.receipts) + " via(s) impressa(s)",
            static_cast<int>(seen.receipts.size()) == *expected.receipts,
            std::to_string(seen.receipts.size()) + " via(s) impressa(s)");
    // Text number n is looked for in receipt number n alone. With two texts and one receipt
    // printed, the second check fails as not printed instead of reading past the list.
    for (size_t index = 0; seen.receiptsSeen && index < expected.receiptTexts.size(); ++index) {
        const std::string& part = expected.receiptTexts[index];
        const bool passed = index < seen.receipts.size() && seen.receipts[index].find(part) != std::string::npos;
        add("a " + std::to_string(index + 1) + "ª via impressa traz \"" + part + "\"", passed,
            index < seen.receipts.size() ? "ela não traz esse texto" : "ela não foi impressa");
    }
    if (seen.receiptsSeen && expected.failedJobs)
        add(std::to_string(*expected.failedJobs) + " impressão(ões) falhou(aram) na impressora",
            seen.failedJobs == *expected.failedJobs, std::to_string(seen.failedJobs) + " falharam");
    if (!expected.calls.empty()) {
        const std::optional<std::string> missing = missingInOrder(expected.calls, seen.calls);
        // value_or is needed because this text is built even when nothing is missing.
        add("chamadas ao cliente, nesta ordem: " + joined(expected.calls), !missing,
            "faltou " + missing.value_or("") + "; feitas: " + joined(seen.calls));
    }
    // Whole entries are compared, so a call recorded with more text after its name does not match
    // the bare name.
    for (const std::string& call : expected.absentCalls)
        add("nenhuma chamada " + call, std::find(seen.calls.begin(), seen.calls.end(), call) == seen.calls.end(),
            "feitas: " + joined(seen.calls));
    return checks;
}

std::string receiptQuestion(const Expectation& expected)
{
    // Each part opens differently when it comes first. Two receipts, one failed job and the text X
    // give: Saíram 2 via(s) impressa(s), depois de a impressora falhar 1 vez(es), trazendo "X"?
    std::string question;
    if (expected.receipts)
        question = "Saíram " + std::to_string(*expected.receipts) + " via(s) impressa(s)";
    if (expected.failedJobs)
        question += (question.empty() ? "A impressora falhou " : ", depois de a impressora falhar ")
            + std::to_string(*expected.failedJobs) + " vez(es)";
    for (const std::string& part : expected.receiptTexts)
        question += (question.empty() ? "As vias trazem \"" : ", trazendo \"") + part + "\"";
    return question.empty() ? question : question + "?";
}

Check checkSeen(const std::vector<std::string>& expected, const std::vector<std::string>& seen)
{
    const std::optional<std::string> missing = missingInOrder(expected, seen);
    return { "o par viu, nesta ordem: " + joined(expected), !missing,
        missing ? "faltou " + *missing + "; viu: " + joined(seen) : "" };
}

} // namespace certifica
