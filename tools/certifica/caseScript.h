#pragma once

#include <nlohmann/json.hpp>

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// A certification script as data: one file per script, each case in our
// own wording of the public case, what the kit does to run it and what it
// must leave. The file is read strictly (an unknown name, a name given twice
// or a wrong type is an error naming its place), so that a software house
// adding the cases of its manager learns of a typing mistake at once.
//
//   { "roteiro": "<the script's title>",
//     "casos": [ {
//       "id": "<short, unique in the file>", "titulo": "...",
//       "pedido": "<what the script asks, in its words>",
//       "assistido": "<what the person at the till does, in assisted mode>",
//       "passos": [ {
//         "comando": ["DEBITO", "1000"],        the PDV's command line
//         "operador": [ <robot step>, ... ],   the operator, unattended
//         "impressora": ["falha", "ok"],       the next print jobs' fate
//         "desligar": "aprovacao",             power off once the approval is kept
//         "espera": { <what the run must leave> } } ],
//       "pares": { "simulador": {...}, "tefdial": {...}, "clisitef": {...} } } ] }
//
// What a run must leave ("espera"), each optional:
//   "resultado": { "<key>": "<value>" | "*" }   keys of the result file ("*":
//                 present and not empty); null: no result file
//   "mensagem": [ "<text>", ... ]   the message file holds each; null: none
//   "vias": <n>                     receipts printed
//   "viasContem": [ "<text>", ... ] the n-th receipt printed holds the n-th
//   "falhas": <n>                   print jobs the printer failed
//   "chamadas": [ "<call>", ... ]   client calls made, in this order (others
//                                   may come between)
//   "semChamadas": [ "<call>", ... ] calls that must not be made
//
// A peer's part ("pares.<client>"), each optional:
//   "cenario": { ... }   the simulator's scenario (without "operator")
//   "roteiro": { ... }   the stand-in manager's or library's script
//   "viu": [ "<what the peer saw>", ... ]   in this order, others between
//   "espera": [ { ... }, ... ]   per step, over the case's own "espera"
// A case without a part for the client run is not run against it. A step's
// "tempoPasso" is the robot's stepTimeout for it, in seconds.
//
// What each peer is seen to do, for "viu":
//   simulador  each transaction's state, oldest first: "pendente",
//              "confirmada", "desfeita", "cancelada"
//   tefdial    each request's operation ("ATV", "CRT", "CNF", "NCN",
//              "CNC", "ADM"), each followed by the fields of it that the
//              "viu" names ("CRT 003-000=1000"); last, "total <n>", the
//              number of requests, so that a "viu" ending in it says that
//              nothing else was asked
//   clisitef   "configura" and "parametros <extra>"; "inicia <function>",
//              "valor <amount>", "parametros <extra>"; "resposta <field
//              type> <text>" for each answer; "interrompe" where the loop
//              was told to stop; "finaliza <0|1>"; other calls by name
// A command's argument "{<step>.<key>}" is that key of the result an
// earlier step left, as in ["CANCELA", "cancelamento", "{1.numero_controle}"].
namespace certifica {

class CaseScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Expectation {
    // Outer nullopt: not checked; inner nullopt: the file must not exist.
    std::optional<std::optional<std::map<std::string, std::string>>> result;
    std::optional<std::optional<std::vector<std::string>>> message;
    std::optional<int> receipts;
    std::vector<std::string> receiptTexts;
    std::optional<int> failedJobs;
    std::vector<std::string> calls;
    std::vector<std::string> absentCalls;
};

struct CaseStep {
    std::vector<std::string> command;
    // The robot's steps as they go into the scenario; null for none.
    nlohmann::json operatorSteps;
    std::optional<double> stepTimeout;
    // true prints, false fails; empty when the printer does not fail.
    std::vector<bool> printPlan;
    bool powerOffAtApproval = false;
    // As written; expectationFor() reads it with a peer's overrides.
    nlohmann::json expected;
};

struct PeerPart {
    nlohmann::json scenario;
    nlohmann::json script;
    std::vector<std::string> seen;
    // Per step, replacing what the case's own expectation says of the
    // things it names.
    std::vector<nlohmann::json> expectedOverrides;
};

struct CertificationCase {
    std::string id;
    std::string title;
    std::string asked;
    std::string assisted;
    std::vector<CaseStep> steps;
    std::map<std::string, PeerPart> peers;
};

struct CaseScript {
    std::string title;
    std::string file;
    std::vector<CertificationCase> cases;
};

// Throws CaseScriptError naming the file and the place.
CaseScript loadCaseScript(const std::string& path);
CaseScript parseCaseScript(const std::string& content, const std::string& file);

// A step's expectation for a peer: the case's, with the peer's overrides.
Expectation expectationFor(const CertificationCase& item, size_t step, const std::string& peer);

// The clients a case may name parts for.
inline const std::vector<std::string> knownPeers = { "simulador", "tefdial", "clisitef" };

} // namespace certifica
