#pragma once

#include "cashierWindow.h"
#include "managerLoop.h"
#include "managerMessage.h"
#include "managerScript.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace standin {

// A payment manager of our own that speaks the TEF Dial file protocol from
// the manager's side: it takes each request from the request folder,
// acknowledges it and answers it in the response folder as its script says,
// and writes every request it took, one JSON object a line, into its
// register. A request that breaks the protocol's layout is recorded with
// what breaks it (under "falha") and never answered, so that the point of
// sale's slip shows. For trying a point-of-sale program without a card, a
// PIN pad or a real manager; no money moves.
//
// It works on the loop it is given, from which it looks at the request
// folder; the cashier's window is needed only by a script that waits for
// the cashier (see needsCashierWindow).
class StandInManager {
public:
    // With an exchange folder, a copy of every file that crossed is kept
    // there, numbered in the order they crossed: <n>-REQ-<name> as taken
    // from the request folder, <n>-RESP-<name> as written to the response
    // folder (acknowledgements and responses).
    StandInManager(std::string requestFolder, std::string responseFolder, Script script, std::string registerPath,
        ManagerLoop& loop, CashierWindow* cashierWindow, std::string exchangeFolder = {});

private:
    // Looks at the request folder, and again a moment later.
    void lookAgain();
    void poll();
    void take(const Message& request);
    void acknowledge(const Message& request, const ScriptedAnswer& answer);
    void respond(const Message& request, const ScriptedAnswer& answer, bool cashierAgrees);
    void askCashier(const Message& request, const ScriptedAnswer& answer);
    void awaitTaken(const Message& request, const ScriptedAnswer& answer, bool cashierAgrees);
    void writeResponse(const Message& response, const ScriptedAnswer& answer);
    void record(const Message& request, const std::string& fault) const;
    void keepExchanged(const char* side, std::string_view name, std::string_view bytes);
    ScriptedAnswer nextAnswer(const std::string& operation);
    Message response(const Message& request, const ScriptedAnswer& answer, bool cashierAgrees);
    // Runs the step of the exchange; a file that cannot be written is told
    // on the standard error and ends the exchange, not the manager.
    void guarded(const std::function<void()>& step);

    std::string requestFolder_;
    std::string responseFolder_;
    Script script_;
    std::string registerPath_;
    std::string exchangeFolder_;
    int exchanged_ = 0;
    ManagerLoop& loop_;
    CashierWindow* cashierWindow_;
    // One request at a time, as a manager works.
    bool busy_ = false;
    std::int64_t sequence_ = 0;
};

// Whether an answer of the script waits for the cashier in the manager's
// window.
bool needsCashierWindow(const Script& script);

} // namespace standin
