#pragma once

#include "payment/paymentClient.h"
#include "support/testInstallation.h"
#include "terminal/tefArguments.h"
#include "terminal/tefOperator.h"

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A run of the terminal's rules without windows and without a process: a
// scripted provider behind the client interface, a scripted operator behind
// the operator interface, and the files of a throw-away installation.

// Thrown by the fake provider to end a run the way a kill does: nothing of
// the terminal catches it, so what the run wrote up to there is all it
// leaves.
struct ProcessKilled { };

// The provider outlives the runs of the terminal, as the real one does: an
// approval waits at it for a confirmation or an undo, also in a later run.
struct FakeProvider {
    // What Iterate gives after each start, in order; then {"kind": 1}.
    std::vector<payment::IterationResponse> responses;
    // Result codes forced on operations, and calls that throw.
    std::map<payment::Operation, int> codes;
    std::map<payment::Operation, std::string> throws;
    // Polls that fail with the message instead of giving their response, by
    // their place in the responses (0-based).
    std::map<size_t, std::string> failingPolls;
    // The run is killed at this call (1-based, counted over every call of
    // every run): before the call takes effect, or after it did and before
    // the terminal hears its answer.
    int killAtCall = 0;
    bool killAfterEffect = false;

    // Approvals the provider holds as confirmed as soon as it gives them
    // (they need no confirmation): charged at once, and an undo of one
    // answers that it is already confirmed.
    bool approvalsFinal = false;
    // The control number of the approval waiting to be settled, or of the
    // last one held as confirmed.
    std::optional<std::string> waiting;
    std::optional<std::string> final;
    std::vector<std::string> confirmed;
    std::vector<std::string> undone;
    std::vector<std::string> calls;
    // What SendParameter got: the answer and its action.
    std::vector<std::pair<std::string, int>> parameters;
    int callCount = 0;
    size_t nextResponse = 0;
};

std::unique_ptr<payment::PaymentClient> fakeClient(std::shared_ptr<FakeProvider> provider);

// An approval as the provider gives it, ending the transaction.
payment::IterationResponse approvalResponse(const std::string& control, int kind = payment::responseKind::finished);
payment::IterationResponse messageResponse(const std::string& text);
payment::IterationResponse refusalResponse(int code, const std::string& reason, int kind);
payment::IterationResponse parameterResponse(const std::string& prompt);

// The person at the till, scripted.
class FakeOperator final : public TefOperator {
public:
    // Answers of the approval dialog in turn; SIM when they run out.
    std::deque<int> approvals;
    // Answers to the yes/no question in turn; yes when they run out.
    std::deque<bool> answers;
    // The operator cancels as soon as a message containing this shows.
    std::string cancelOnMessage;
    // The cancel comes while the approval question is open, which then
    // closes unanswered.
    bool cancelAtApproval = false;

    std::vector<std::string> messages;
    std::vector<std::string> notices;
    std::vector<int> pauses;
    std::vector<std::string> printed;
    bool ended = false;

    void showMessage(const std::string& title, const std::string& text, int mode) override;
    void pause(int milliseconds) override { pauses.push_back(milliseconds); }
    void showNotice(const std::string&, const std::string& text) override { notices.push_back(text); }
    int approve() override;
    bool askYesNo(const std::string& question) override;
    // Answers of the value prompts in turn; cancelled when they run out.
    std::deque<std::string> typed;
    // The cancel comes while a value prompt is open, which then closes.
    bool cancelAtPrompt = false;
    std::optional<std::string> askText(const std::string&, const std::string&) override;
    // The prompts asked as secrets; answered from typed, as any other.
    std::vector<std::string> secretPrompts;
    std::optional<std::string> askSecret(const std::string& title, const std::string& prompt) override;
    // The prompts of the value questions, in order.
    std::vector<std::string> prompts;
    // The items chosen from the lists offered, in turn; the first item when
    // they run out. The lists offered, in order.
    std::deque<std::string> choices;
    std::vector<std::vector<std::string>> offered;
    std::optional<std::string> chooseItem(
        const std::string&, const std::string&, const std::vector<std::string>& items) override;
    std::optional<int> askInteger(const std::string&, const std::string&) override { return 11; }
    std::optional<double> askDecimal(const std::string&, const std::string&) override { return 20; }
    void printReceipt(const std::string& text) override { printed.push_back(text); }
    // Every change of the windows' place, in order: true aside, false back.
    std::vector<bool> asides;
    void keepAside(bool aside) override
    {
        if (asides.empty() ? aside : asides.back() != aside)
            asides.push_back(aside);
    }
    void showConfiguration() override { }
    void endRun() override { ended = true; }
};

// What a run left.
struct TillRun {
    bool killed = false;
    int exitStatus = 0;
};

// Whose client a till's runs use: the scripted provider, or the client the
// installation's deployment file names, as the program's own runs do.
enum class TillClient { scripted, deployed };

// An installation with valid settings whose runs go to the fake provider.
class FakeTill {
public:
    explicit FakeTill(TillClient client = TillClient::scripted);
    ~FakeTill();

    const TestInstallation& files() const { return installation_; }
    FakeProvider& provider() { return *provider_; }

    // Runs the command as a new process of the terminal would.
    TillRun run(const TefArguments& arguments, FakeOperator& person);
    TillRun run(const TefArguments& arguments);

    // The result file's bytes; nothing when there is none.
    std::optional<std::string> result() const;
    std::optional<std::string> message() const;
    bool hasPendingRecord() const;

private:
    TestInstallation installation_;
    std::shared_ptr<FakeProvider> provider_;
};

// The result file as the terminal writes it, keys in order.
std::string resultFile(const std::vector<std::pair<std::string, std::string>>& keys);
// The approval keys of approvalResponse(control), "sucesso" = "sim" first.
std::string approvedResultFile(const std::string& control);
inline const std::string failedResultFile = "[retorno]\r\nsucesso=nao\r\n";
// A text of the message file, as the PDV reads it (Windows-1252, CR LF).
std::string messageFile(const std::string& utf8);
