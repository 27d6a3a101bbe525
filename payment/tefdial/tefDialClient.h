#pragma once

#include "payment/paymentClient.h"
#include "payment/tefdial/tefDialFolders.h"
#include "payment/tefdial/tefDialSettings.h"
#include "payment/tefdial/tefDialStore.h"
#include "platform/folderWatch.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace payment {

// The payment client for a payment manager that speaks the TEF Dial file
// protocol: requests written into the manager's request folder, its
// acknowledgement and response read from its response folder.
//
// Authenticate asks whether the manager is alive (ATV). The payments send a
// sale (CRT) and CancelPayment a cancellation (CNC) of a confirmed sale;
// Iterate then tells the terminal to wait while the manager works, its own
// windows talking to the cashier, and gives its answer: an approval with the
// receipt, or a refusal with the manager's text. Iterate waits for the
// manager itself (paced), woken by the response folder's changes, so that an
// answer is read as soon as it is in place; a new waiting message is told at
// once. ConfirmPayment sends CNF
// and UndoPayment NCN for the approval. Reprints come from the sales this
// client kept. The PIN pad's readings, recharges and their lists are not in
// the protocol: those calls fail with a message saying so.
//
// Every approval is saved before the terminal sees it, every request that
// waits for a response is remembered, and both are settled (NCN) at a later
// start when the run that made them did not: a payment is never left
// unconfirmed at the manager without the terminal knowing.
class TefDialClient final : public PaymentClient {
public:
    explicit TefDialClient(TefDialSettings settings);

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
    enum class Phase { Idle, Acknowledging, Responding, Reprinting };

    // The sale or cancellation on its way.
    struct Exchange {
        tefdial::Message request;
        std::chrono::steady_clock::time_point sent;
        std::int64_t cents = 0;
        // A cancellation: the control number of the sale it cancels.
        std::string cancelledControl;
    };

    TefDialStore& store();
    void save();
    std::string nextIdentification();
    void settleLeftovers();
    void takeLateResponse(TefDialStore& kept);
    void settleForgottenApproval();
    // Sends the request and waits for its acknowledgement; false when none
    // came in time. A wrong acknowledgement throws.
    bool sendAcknowledged(const tefdial::Message& request);
    // Waits for the acknowledgement of a request already sent.
    bool acknowledged(const tefdial::Message& request);
    // Waits for an acknowledgement of that identification, leaving it and
    // any other in place; false when none came in time.
    bool acknowledgedAs(const std::string& identification);
    // Takes back the request of that identification if the manager has not
    // taken it; returns whether it did.
    bool withdrawIfUntaken(const std::string& identification);
    // Adds the fields that say who asks and what it can take.
    void identify(tefdial::Message& request) const;
    int startExchange(tefdial::Message request, std::int64_t cents, std::string cancelledControl);
    int startSale(double amount, const std::string& cardType, const std::string& financing, int installments);
    // Waits for the manager's next answer as long as the terminal would
    // pause, reading it as soon as it is there.
    IterationResponse awaitAnswer();
    // What one look at the response folder finds: nothing while the manager
    // has not answered (yet), else what Iterate gives.
    std::optional<IterationResponse> lookForAcknowledgement();
    std::optional<IterationResponse> lookForResponse();
    // Waits until the response folder changes, for no longer than until
    // then and than a look of the protocol apart (a change the system never
    // tells of is found all the same).
    void waitForAnswerFolder(std::chrono::steady_clock::time_point until);
    // Made before a request goes, so that an answer however quick wakes the
    // wait for it.
    platform::FolderWatch& answerWatch();
    // Sends a request whose acknowledgement is awaited from now on.
    void handOver(const tefdial::Message& request);
    // An answer that stayed half written past the limit: one of another
    // request goes; the awaited one's ends the wait in a failure.
    void abandonHalfAnswer(const tefdial::Message& half);
    IterationResponse answer(const tefdial::Message& response);
    TefDialPending pendingOf(const tefdial::Message& response, const Exchange& exchange);
    bool needsConfirmation(const tefdial::Message& response) const;
    static IterationResponse refusal(int code, const std::string& reason);
    // An approval for less than asked (an amount still due): undone when it
    // can be, and told as a failure.
    IterationResponse partialApproval(
        const TefDialPending& pending, bool confirmable, std::int64_t due, std::int64_t asked);
    // The terminal settled the approval the manager held as confirmed.
    void heldConfirmedAnswered();
    int settle(const char* operation);
    void keepSettled(const TefDialPending& pending);
    int reprint(const TefDialSale* sale, int selector);

    TefDialSettings settings_;
    tefdial::Folders folders_;
    std::optional<TefDialStore> store_;
    bool authenticated_ = false;
    Phase phase_ = Phase::Idle;
    std::optional<Exchange> exchange_;
    // Since when the response folder has held a half-written answer.
    std::optional<std::chrono::steady_clock::time_point> halfAnswerSince_;
    // Made at the first wait, for the life of the client.
    std::unique_ptr<platform::FolderWatch> answerWatch_;
    // The phase whose waiting message the terminal was given: a new phase
    // is told at once, before any wait.
    std::optional<Phase> toldPhase_;
    std::optional<ApprovedResponse> reprint_;
    // The transaction in front is a reprint: confirming or undoing it
    // changes nothing.
    bool reprinting_ = false;
};

} // namespace payment
