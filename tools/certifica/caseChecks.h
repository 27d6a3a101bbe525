#pragma once

#include "framework/iniDocument.h"
#include "tools/certifica/caseOutcome.h"
#include "tools/certifica/caseScript.h"

#include <optional>
#include <string>
#include <vector>

// What one run of the program left, as the kit judges it against what the
// case demands.
namespace certifica {

struct StepObservation {
    bool ended = false;
    int exitCode = -1;
    // The kit cut the power (killed the program) as the case asked.
    bool poweredOff = false;
    // The PDV's files as bytes (Windows-1252); nothing when absent.
    std::optional<std::string> result;
    std::optional<std::string> message;
    // The receipts the printer printed, in order, as UTF-8 text; with a
    // shop's own printer the kit sees none, and the checks of receipts are
    // left to the person at the till (printedAsAsked).
    bool receiptsSeen = true;
    std::vector<std::string> receipts;
    int failedJobs = 0;
    // The client calls the run made, in order.
    std::vector<std::string> calls;
};

// The result file as the PDV reads it: Windows-1252 bytes, read by the same
// settings rules as every file of ours; its keys are in section "retorno".
IniDocument readResult(const std::string& bytes);
inline constexpr const char* resultSection = "retorno";

// Each demand of the expectation, checked; "Passo <n>" starts each text
// when the case has several steps.
std::vector<Check> checkStep(const Expectation& expected, const StepObservation& seen, const std::string& stepName);

// What the person at the till is asked of the receipts a step printed,
// when the kit cannot see them; empty when the step demands nothing of them.
std::string receiptQuestion(const Expectation& expected);

// The peer saw these, in this order (others may come between).
Check checkSeen(const std::vector<std::string>& expected, const std::vector<std::string>& seen);

} // namespace certifica
