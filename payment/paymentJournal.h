#pragma once

#include "payment/paymentClient.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// Wraps any payment client and appends one line of JSON per call to the
// journal in the Logs folder, so that a PDV integrator can see exactly what
// the terminal asked the provider and what it answered:
//   {"time":"2026-03-05T14:05:09.120","call":"PayDebit","args":{"amount":15},"result":0}
// The result is the code, {"throw":"<message>"} when the call raised, or the
// response of Iterate in the scenario format. Secrets stay out: the
// authentication key is never written, and of what the operator or the
// customer typed only the length is. An answer to a secret question (a
// password, a supervisor's code) says so:
//   {"call":"SendParameter","args":{"action":1,"answerLength":6,"masked":true},...}

namespace payment {

inline constexpr std::string_view journalFileName = "teftarvik_cliente.log";
// The journal is moved aside under this name once it passes the size cap, so
// that a till that runs for years keeps at most two journals.
inline constexpr std::string_view previousJournalFileName = "teftarvik_cliente_anterior.log";
inline constexpr std::uintmax_t journalSizeCap = 4 * 1024 * 1024;

// A journal's file in the Logs folder, and the name it is moved aside to.
struct JournalFile {
    std::string_view name;
    std::string_view previousName;
};
inline constexpr JournalFile clientJournal { journalFileName, previousJournalFileName };

class JournaledClient final : public PaymentClient {
public:
    // Another journal file serves a stand-in of a provider, which journals
    // what reached it in the terminal's own form beside the terminal.
    explicit JournaledClient(std::unique_ptr<PaymentClient> client, JournalFile file = clientJournal);

    int CancelPayment(const std::string& text, const std::string& control) override;
    int PayDebit(double amount) override;
    int PayCrediario(double amount, const CrediarioDetails& details) override;
    int PayCredit(double amount, const CreditDetails& details) override;
    int ReprintByControl(const std::string& control, int selector) override;
    int ReprintLast(int selector) override;
    int ConfirmPayment() override;
    int UndoPayment() override;
    int SendParameter(const std::string& answer, int action) override;
    int Authenticate(const std::string& cnpj, int terminal, const std::string& key) override;
    IterationResponse Iterate() override;
    std::string RequestPinpadInfo(const PinpadRequest& request) override;
    int Configure(const Configuration& configuration) override;
    RechargeResponse Recharge(const RechargeDetails& details) override;
    std::vector<std::string> ListOperators() override;
    std::vector<Product> ListProducts(const std::string& operatorName) override;

private:
    std::unique_ptr<PaymentClient> client_;
    JournalFile file_;
    // A journal that cannot be written is reported once per client: the
    // payment goes on, and the error log is not flooded with one line per poll.
    bool failureReported_ = false;
    // The last iteration asked a secret: the answer that follows is one.
    bool secretAsked_ = false;
};

// What the operator robot of an unattended run did, one line per action,
// so that an integrator can read why a scenario went where it went:
//   {"time":"...","operator":{"step":3,"window":"Informação
//   Solicitada","control":"ctinput","textLength":4,"key":"Enter"}}
// As for the calls, what was typed is known only by its length.
struct OperatorAction {
    // The step's place in the scenario's list, from 1; 0 for what the robot
    // does once its steps are over.
    int step = 0;
    // The window acted on: its title, and its name where it has one.
    std::string window;
    std::string windowName;
    std::optional<std::string> control;
    std::optional<std::string> select;
    bool cleared = false;
    std::optional<std::string> typed;
    std::optional<std::string> key;
    // The operation was cancelled as the operator's cancel does.
    bool cancelled = false;
    // Why the step could not act; the script ends there.
    std::optional<std::string> failure;
};

void journalOperatorAction(const OperatorAction& action) noexcept;

// The lines this process writes from now on are one run's of the program of
// this version: the first of them follows a line of its own naming it, for
// whoever supports the till:
//   {"time":"2026-03-05T14:05:09.110","run":{"version":"0.1.0"}}
// A run that writes no line leaves the journal as it was.
void journalRunOfVersion(const std::string& version);

} // namespace payment
