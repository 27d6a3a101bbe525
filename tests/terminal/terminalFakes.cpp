/*
 * Runs the terminal's real command code against a scripted provider and operator. FakeTill::run
 * resets the global state, installs the operator and calls tef_runcommand; the factory set by the
 * constructor hands out FakeClient objects, whose operations pass through one function that logs,
 * kills, throws or applies the effect. What the provider remembers sits in a shared FakeProvider,
 * so an approval left by one run is still there in the next. The remaining functions build
 * scripted responses and the exact file bytes expected from them, so values on both sides must
 * agree.
 */
#include "terminalFakes.h"

#include "framework/libFiles.h"
#include "framework/textCodec.h"
#include "terminal/tefConfig.h"
#include "terminal/tefDispatch.h"
#include "terminal/tefPending.h"
#include "terminal/tefResult.h"
#include "terminal/tefState.h"

#include <type_traits>

namespace {

using payment::Operation;

// Keeps no state besides the shared provider, so a client made for a later run carries on where
// the previous one stopped. Amounts and details passed to the operations are ignored; only
// SendParameter's arguments are recorded.
class FakeClient final : public payment::PaymentClient {
public:
    explicit FakeClient(std::shared_ptr<FakeProvider> provider)
        : provider_(std::move(provider))
    {
    }

    int CancelPayment(const std::string&, const std::string&) override { return start(Operation::CancelPayment); }
    int PayDebit(double) override { return start(Operation::PayDebit); }
    int PayCrediario(double, const payment::CrediarioDetails&) override { return start(Operation::PayCrediario); }
    int PayCredit(double, const payment::CreditDetails&) override { return start(Operation::PayCredit); }
    int ReprintByControl(const std::string&, int) override { return start(Operation::ReprintByControl); }
    int ReprintLast(int) override { return start(Operation::ReprintLast); }
    // Confirm and undo share settle and differ in the list that receives the control number, and
    // in the answer for an approval already final.
    int ConfirmPayment() override { return settle(Operation::ConfirmPayment, provider_->confirmed); }
    int UndoPayment() override { return settle(Operation::UndoPayment, provider_->undone); }
    int SendParameter(const std::string& answer, int action) override
    {
        // Recorded before the call is counted, so the answer is listed even if this very call is
        // killed or throws.
        provider_->parameters.emplace_back(answer, action);
        return code(Operation::SendParameter);
    }
    int Authenticate(const std::string&, int, const std::string&) override { return code(Operation::Authenticate); }
    int Configure(const payment::Configuration&) override { return code(Operation::Configure); }

    payment::IterationResponse Iterate() override
    {
        return call(Operation::Iterate, [&] {
            FakeProvider& provider = *provider_;
            // Past the end of the script each poll reports a finished transaction without an
            // approval or a refusal, so a polling loop can end.
            if (provider.nextResponse >= provider.responses.size()) {
                payment::IterationResponse finished;
                finished.kind = payment::responseKind::finished;
                return finished;
            }
            // The place moves on before the failure is looked up, so a failing poll uses up its
            // response. With a failure at place 1, the second poll throws and the third gives
            // responses[2]; an approval at place 1 never starts waiting.
            const size_t place = provider.nextResponse++;
            if (const auto failure = provider.failingPolls.find(place); failure != provider.failingPolls.end())
                throw payment::PaymentError(failure->second);
            const payment::IterationResponse response = provider.responses[place];
            // Charged on delivery: it goes to confirmed at once and never to waiting, so settle
            // finds it through final.
            if (response.approved && provider.approvalsFinal) {
                provider.final = response.approved->control;
                provider.confirmed.push_back(*provider.final);
            } else if (response.approved) {
                provider.waiting = response.approved->control;
            }
            return response;
        });
    }

    std::string RequestPinpadInfo(const payment::PinpadRequest&) override
    {
        return call(Operation::RequestPinpadInfo, [] { return std::string("52998224725"); });
    }

    payment::RechargeResponse Recharge(const payment::RechargeDetails&) override
    {
        return call(Operation::Recharge, [] {
            return payment::RechargeResponse { true, "RECARGA ESTABELECIMENTO", "RECARGA CLIENTE" };
        });
    }

    std::vector<std::string> ListOperators() override
    {
        return call(Operation::ListOperators, [] { return std::vector<std::string> { "VIVO" }; });
    }

    std::vector<payment::Product> ListProducts(const std::string&) override
    {
        return call(Operation::ListProducts, [] { return std::vector<payment::Product> { { "VIVO R$ 20,00" } }; });
    }

private:
    // The order of steps gives the kill modes their meaning. The name is logged and counted first,
    // so a killed call still appears in calls. A kill before the effect leaves the provider
    // unchanged; a kill after it leaves the change made but the answer unheard. An operation
    // listed in throws fails without its effect, and so never reaches the later kill.
    template <typename Effect> std::invoke_result_t<Effect&> call(Operation operation, Effect effect)
    {
        FakeProvider& provider = *provider_;
        provider.calls.emplace_back(payment::operationName(operation));
        const bool killed = ++provider.callCount == provider.killAtCall;
        if (killed && !provider.killAfterEffect)
            throw ProcessKilled {};
        if (const auto found = provider.throws.find(operation); found != provider.throws.end())
            throw payment::PaymentError(found->second);
        auto result = effect();
        if (killed)
            throw ProcessKilled {};
        return result;
    }

    // Gives the code scripted for the operation, or the caller's default when there is none.
    int forced(Operation operation, int otherwise) const
    {
        const auto found = provider_->codes.find(operation);
        return found == provider_->codes.end() ? otherwise : found->second;
    }

    int code(Operation operation)
    {
        return call(operation, [&] { return forced(operation, payment::resultCode::success); });
    }

    int start(Operation operation)
    {
        return call(operation, [&] {
            const int result = forced(operation, payment::resultCode::success);
            // Only an accepted start rewinds the script, so a second transaction on the same till
            // replays responses from the first one. A refused start leaves the position alone.
            if (result == payment::resultCode::success)
                provider_->nextResponse = 0;
            return result;
        });
    }

    // A forced code decides without settling anything.
    int settle(Operation operation, std::vector<std::string>& settled)
    {
        return call(operation, [&] {
            // Asks whether a code is present, not what it is, so even a forced success settles
            // nothing and leaves waiting set.
            if (provider_->codes.count(operation))
                return forced(operation, 0);
            // A final approval is answered for once and then forgotten: a first undo gets
            // alreadyConfirmed, a second one notFound. A waiting approval takes precedence.
            if (!provider_->waiting && provider_->final) {
                provider_->final.reset();
                return operation == Operation::UndoPayment ? payment::resultCode::alreadyConfirmed
                                                           : payment::resultCode::success;
            }
            if (!provider_->waiting)
                return payment::resultCode::notFound;
            // The control is copied to the list before the reset, which would discard it.
            settled.push_back(*provider_->waiting);
            provider_->waiting.reset();
            return payment::resultCode::success;
        });
    }

    std::shared_ptr<FakeProvider> provider_;
};

} // namespace

std::unique_ptr<payment::PaymentClient> fakeClient(std::shared_ptr<FakeProvider> provider)
{
    return std::make_unique<FakeClient>(std::move(provider));
}

// Derives the texts from the control, so "1" gives AUT1 and NSU1. approvedResultFile repeats this
// derivation and has to change with it.
payment::IterationResponse approvalResponse(const std::string& control, int kind)
{
    payment::IterationResponse response;
    response.kind = kind;
    payment::ApprovedResponse approved;
    approved.authorization = "AUT" + control;
    approved.control = control;
    approved.nsu = "NSU" + control;
    approved.brand = "VISA";
    approved.brandCode = 1;
    approved.acquirer = "ADQUIRENTE";
    approved.establishmentReceipt = "VIA ESTABELECIMENTO " + control;
    approved.customerReceipt = "VIA CLIENTE " + control;
    response.approved = approved;
    return response;
}

payment::IterationResponse messageResponse(const std::string& text)
{
    payment::IterationResponse response;
    response.message = payment::MessageResponse { text };
    return response;
}

payment::IterationResponse parameterResponse(const std::string& prompt)
{
    payment::IterationResponse response;
    response.parameter = payment::ParameterRequest { prompt };
    return response;
}

payment::IterationResponse refusalResponse(int code, const std::string& reason, int kind)
{
    payment::IterationResponse response;
    response.kind = kind;
    response.refused = payment::RefusedResponse { code, reason };
    return response;
}

void FakeOperator::showMessage(const std::string&, const std::string& text, int)
{
    messages.push_back(text);
    // The empty check is needed because find with an empty string matches every text, which would
    // cancel at the first message.
    if (!cancelOnMessage.empty() && text.find(cancelOnMessage) != std::string::npos)
        tef_requestcancel();
}

int FakeOperator::approve()
{
    // Goes ahead of the scripted answers and uses none of them up.
    if (cancelAtApproval) {
        tef_requestcancel();
        return apNao;
    }
    if (approvals.empty())
        return apSim;
    const int answer = approvals.front();
    approvals.pop_front();
    return answer;
}

std::optional<std::string> FakeOperator::askText(const std::string&, const std::string& prompt)
{
    // Noted before any cancel, so a prompt that closes unanswered is still listed.
    prompts.push_back(prompt);
    if (cancelAtPrompt) {
        tef_requestcancel();
        return std::nullopt;
    }
    if (typed.empty())
        return std::nullopt;
    std::string answer = typed.front();
    typed.pop_front();
    return answer;
}

std::optional<std::string> FakeOperator::askSecret(const std::string& title, const std::string& prompt)
{
    // The prompt ends up in both secretPrompts and prompts, because askText records it again.
    secretPrompts.push_back(prompt);
    return askText(title, prompt);
}

bool FakeOperator::askYesNo(const std::string&)
{
    if (answers.empty())
        return true;
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
}

std::optional<std::string> FakeOperator::chooseItem(
    const std::string&, const std::string&, const std::vector<std::string>& items)
{
    offered.push_back(items);
    // Must precede the default below, which takes the first item and needs one to exist.
    if (items.empty())
        return std::nullopt;
    if (choices.empty())
        return items.front();
    // Returned as scripted, without checking that it is among the items offered.
    std::string choice = choices.front();
    choices.pop_front();
    return choice;
}

FakeTill::FakeTill(TillClient client)
    : provider_(std::make_shared<FakeProvider>())
{
    // The acquirer's CNPJ is the one approvedResultFile expects in the result, so the two must
    // match.
    installation_.write("Configura/teftarvik.ini",
        "[tarvik]\r\ncnpj_estabelecimento=11222333000181\r\ncnpj_adquirente=11444777000161\r\npdv=1\r\n");
    // The factory holds its own share of the provider, and each client it makes works on that same
    // object. For a deployed till no factory is set here.
    if (client == TillClient::scripted)
        tef_setclientfactory([provider = provider_] { return fakeClient(provider); });
}

FakeTill::~FakeTill()
{
    // The factory, operator and state are global, so they are cleared to keep one test's fakes out
    // of the next.
    tef_setclientfactory({});
    tef_setoperator(nullptr);
    tef_resetstate();
}

TillRun FakeTill::run(const TefArguments& arguments, FakeOperator& person)
{
    // Stands in for the fresh memory of a new process; only the files and the provider carry over
    // between runs.
    tef_resetstate();
    tef_state().arguments = arguments;
    tef_setoperator(&person);
    TillRun outcome;
    try {
        // Only the simulated kill is caught. Any other exception leaves run and fails the test.
        tef_runcommand(arguments);
    } catch (const ProcessKilled&) {
        outcome.killed = true;
    }
    // Has to be read before the reset below wipes the state.
    outcome.exitStatus = tef_state().exitStatus;
    tef_setoperator(nullptr);
    tef_resetstate();
    return outcome;
}

TillRun FakeTill::run(const TefArguments& arguments)
{
    // An unscripted operator approves, says yes and takes the first item offered, but cancels text
    // prompts.
    FakeOperator person;
    return run(arguments, person);
}

std::optional<std::string> FakeTill::result() const
{
    const std::string file = std::string("Configura/") + resultFileName;
    return installation_.exists(file) ? std::optional(installation_.read(file)) : std::nullopt;
}

std::optional<std::string> FakeTill::message() const
{
    const std::string file = std::string("Configura/") + messageFileName;
    return installation_.exists(file) ? std::optional(installation_.read(file)) : std::nullopt;
}

bool FakeTill::hasPendingRecord() const
{
    return installation_.exists(std::string("Configura/") + pendingFileName);
}

// Keeps the keys in the order given, because tests compare the file byte for byte.
std::string resultFile(const std::vector<std::pair<std::string, std::string>>& keys)
{
    std::string bytes = "[retorno]\r\n";
    for (const auto& [key, value] : keys)
        bytes += key + "=" + value + "\r\n";
    return bytes;
}

std::string approvedResultFile(const std::string& control)
{
    return resultFile({ { "sucesso", "sim" }, { "codigo_autorizacao", "AUT" + control }, { "numero_controle", control },
        { "nsu", "NSU" + control }, { "codigo_bandeira", "1" }, { "nome_bandeira", "VISA" },
        { "nome_adquirente", "ADQUIRENTE" }, { "cnpj_adquirente", "11444777000161" } });
}

std::string messageFile(const std::string& utf8)
{
    // Accented letters take two bytes in UTF-8 but one in Windows-1252, so a text must pass
    // through here before it is compared with the file.
    return cp1252::fromUtf8(joinLines(splitLines(utf8)));
}
