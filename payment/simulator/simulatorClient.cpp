/*
 * Answers the payment calls without a provider. A call that starts an operation queues steps, and
 * each Iterate runs the front one until the queue is empty, after which a bare finished response
 * comes back. A scenario's codes and throws decide first, then authentication, then its scripted
 * responses or the built-in behaviour. Built-in payments and cancellations are written to the
 * store as pending, and ConfirmPayment or UndoPayment settles them; reprints and scripted
 * approvals set a flag instead, so that settling succeeds without the store. Recharges bypass the
 * queue and are stored as confirmed at once.
 */
#include "payment/simulator/simulatorClient.h"

#include "framework/taxNumber.h"
#include "payment/deploymentSettings.h"
#include "payment/paymentText.h"
#include "payment/responseJson.h"
#include "payment/simulator/simulatorReceipts.h"
#include "payment/simulator/simulatorStore.h"
#include "platform/clock.h"
#include "platform/systemLocale.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace payment {

namespace {

constexpr const char* notAuthenticatedMessage
    = "Não autorizado. Por favor, realize a autenticação antes de usar o simulador.";
constexpr const char* acquirerName = "ADQUIRENTE SIMULADO";

struct Brand {
    const char* name;
    int code;
};

// Both tables need three entries, because the payment step indexes them with the sequence modulo
// 3; a shorter one would be read past its end.
constexpr Brand creditBrands[] = { { "VISA", 1 }, { "MASTERCARD", 2 }, { "ELO", 3 } };
constexpr Brand debitBrands[] = { { "VISA ELECTRON", 1 }, { "MAESTRO", 2 }, { "ELO DÉBITO", 3 } };
constexpr Brand crediarioBrand = { "CARTÃO LOJA", 20 };

const std::vector<std::string> builtInOperators = { "CLARO", "OI", "TIM", "VIVO" };

// The width is a minimum and nothing is cut off, so sequence numbers are reduced by a modulo
// before they get here: 42 in 5 digits gives 00042, but 123456 would stay six long.
std::string padded(std::int64_t value, int digits)
{
    char text[32];
    std::snprintf(text, sizeof text, "%0*lld", digits, static_cast<long long>(value));
    return text;
}

std::tm localNow()
{
    return platform::localTime(platform::now());
}

IterationResponse messageResponse(const std::string& text)
{
    IterationResponse response;
    response.message = MessageResponse { text };
    return response;
}

std::vector<std::string> builtInProducts(const std::string& operatorName)
{
    std::vector<std::string> products;
    for (const char* value : { "R$ 10,00", "R$ 15,00", "R$ 20,00", "R$ 30,00", "R$ 50,00" })
        products.push_back(operatorName + " " + value);
    return products;
}

// A scenario's list replaces the built-in one as a whole, even when it is empty.
std::vector<std::string> operatorsOf(const std::optional<Scenario>& scenario)
{
    return scenario && scenario->operators ? *scenario->operators : builtInOperators;
}

// The scenario's products for an operator win even if its operator list lacks that name. Otherwise
// a listed operator gets the five built-in values, such as "CLARO R$ 10,00", and an unlisted one
// gets an empty list.
std::vector<std::string> productsOf(const std::optional<Scenario>& scenario, const std::string& operatorName)
{
    if (scenario) {
        if (const auto found = scenario->products.find(operatorName); found != scenario->products.end())
            return found->second;
    }
    const std::vector<std::string> operators = operatorsOf(scenario);
    if (std::find(operators.begin(), operators.end(), operatorName) == operators.end())
        return {};
    return builtInProducts(operatorName);
}

// Numbers the next approval: an 11-digit control number (date and sequence)
// that no stored transaction has, and the NSU from the same sequence.
std::string newControl(SimulatorStore& store, const std::tm& when)
{
    const std::string date = padded(when.tm_year % 100, 2) + padded(when.tm_mon + 1, 2) + padded(when.tm_mday, 2);
    std::string control;
    // The modulo keeps the sequence part at five digits, so after a wrap within one day a number
    // may already be taken and the next is tried. On 5 March 2026 a sequence of 42 gives
    // 26030500042.
    do
        control = date + padded(store.advanceSequence() % 100000, 5);
    while (store.find(control));
    return control;
}

// Reads the sequence without advancing it, so newControl or advanceSequence has to run first in
// the same store update; otherwise the NSU of the previous operation would come back. Only the
// last six digits count: 1234567 gives 234567.
std::int64_t nsuNumber(const SimulatorStore& store)
{
    return store.sequence % 1000000;
}

// A pending cancellation is dropped without touching its sale, which stays confirmed because only
// settle marks it cancelled. A pending payment becomes undone if its status is still pending. The
// slot is emptied in either case.
void undoPending(SimulatorStore& store)
{
    if (store.pending && !store.pending->cancellation) {
        if (StoredTransaction* transaction = store.find(store.pending->control);
            transaction && transaction->status == TransactionStatus::Pending)
            transaction->status = TransactionStatus::Undone;
    }
    store.pending.reset();
}

// The receipts are passed apart from the transaction so that a reprint can leave one of them blank
// and a cancellation can give its own.
ApprovedResponse approvalOf(
    const StoredTransaction& transaction, const std::string& establishmentReceipt, const std::string& customerReceipt)
{
    ApprovedResponse approved;
    approved.authorization = transaction.authorization;
    approved.customerReceipt = customerReceipt;
    approved.establishmentReceipt = establishmentReceipt;
    approved.acquirer = transaction.acquirer;
    approved.brand = transaction.brand;
    approved.nsu = transaction.nsu;
    approved.nsuNumber = transaction.nsuNumber;
    approved.control = transaction.control;
    approved.brandCode = transaction.brandCode;
    return approved;
}

// A store written before cancellations kept their own keys gives the sale's.
ApprovedResponse cancellationApprovalOf(
    const StoredTransaction& sale, const std::string& establishmentReceipt, const std::string& customerReceipt)
{
    ApprovedResponse approved = approvalOf(sale, establishmentReceipt, customerReceipt);
    if (!sale.cancellationNsu.empty()) {
        approved.authorization = sale.cancellationAuthorization;
        approved.nsu = sale.cancellationNsu;
        approved.nsuNumber = sale.cancellationNsuNumber;
    }
    return approved;
}

// Steps that return this come last in their plans, since the kind tells the caller that the
// operation is over.
IterationResponse finalResponse(ApprovedResponse approved)
{
    IterationResponse response;
    response.kind = responseKind::finished;
    response.approved = std::move(approved);
    return response;
}

// Turns 2026-03-05T14:05:09 into 05/03/2026. Text that does not parse is returned as it stands, so
// that a cancellation does not fail over the date on its receipt.
std::string saleDate(const std::string& dateTime)
{
    const std::optional<std::tm> when = parseDateTime(dateTime);
    if (!when)
        return dateTime;
    return padded(when->tm_mday, 2) + "/" + padded(when->tm_mon + 1, 2) + "/" + std::to_string(when->tm_year + 1900);
}

} // namespace

// Everything the approval step needs to know about a payment, copied into that step because it
// runs at a later Iterate. The Pay methods fill the members by position, so their order must not
// change without changing those calls.
struct SimulatorClient::Payment {
    TransactionKind kind;
    double amount;
    int installments;
    std::string title;
    std::string installmentLine;
    std::vector<std::string> messages;
};

SimulatorClient::SimulatorClient(std::optional<Scenario> scenario)
    : scenario_(std::move(scenario))
    , random_(std::random_device {}())
{
}

// Gives the scenario's code for an operation, or nothing when the normal rules should decide. A
// throw message takes precedence over the code and is raised here, which is why methods that
// return no code call this and ignore the result.
std::optional<int> SimulatorClient::forcedCode(Operation operation) const
{
    if (!scenario_)
        return std::nullopt;
    const auto found = scenario_->codes.find(operation);
    if (found == scenario_->codes.end())
        return std::nullopt;
    if (found->second.throwMessage)
        throw PaymentError(*found->second.throwMessage);
    return found->second.code;
}

// For calls whose return type has no room for a code; those that return one answer
// notAuthenticated instead of throwing.
void SimulatorClient::requireAuthentication() const
{
    if (!authenticated_)
        throw PaymentError(notAuthenticatedMessage);
}

// Serves calls whose arguments have no effect here. A forced code wins even before authentication.
int SimulatorClient::simpleCall(Operation operation)
{
    if (const std::optional<int> forced = forcedCode(operation))
        return *forced;
    return authenticated_ ? resultCode::success : resultCode::notAuthenticated;
}

// Digits are drawn one at a time and kept as text, so leading zeros survive: "004217" keeps its
// six characters.
std::string SimulatorClient::nextDigits(int count)
{
    std::uniform_int_distribution<int> digit(0, 9);
    std::string digits;
    for (int index = 0; index < count; ++index)
        digits += static_cast<char>('0' + digit(random_));
    return digits;
}

// Shared opening of the calls that queue steps. The built-in plan is made only when it is needed,
// so a call refused for lack of authentication never reads the store or checks its arguments.
int SimulatorClient::start(Operation operation, const std::function<Plan()>& builtIn)
{
    const std::optional<int> forced = forcedCode(operation);
    const std::vector<ScriptedResponse>* scripted = scenario_ ? scenario_->responsesFor(operation) : nullptr;
    // The previous operation's steps are dropped even if this one is then refused, so a later
    // Iterate cannot carry on with them. A forced throw has already left the method by now and
    // keeps them.
    steps_.clear();

    // A scenario that scripts the responses also supplies the transaction
    // they are about, so the built-in checks of amount, selector and control
    // number no longer apply; its codes still decide over everything.
    int code = resultCode::success;
    Plan plan;
    if (forced)
        code = *forced;
    else if (!authenticated_)
        code = resultCode::notAuthenticated;
    else if (!scripted) {
        plan = builtIn();
        code = plan.code;
    }
    if (code != resultCode::success)
        return code;

    if (scripted) {
        for (const ScriptedResponse& response : *scripted) {
            // Each step holds its own copy of the response. A scripted throw is raised when its
            // turn comes, after the responses before it have been delivered.
            steps_.push_back([this, response] {
                if (response.throwMessage)
                    throw PaymentError(*response.throwMessage);
                // A scripted approval puts nothing in the store, so confirming or undoing it must
                // succeed without looking for a pending entry there.
                if (response.response.approved)
                    nothingToSettle_ = true;
                return response.response;
            });
        }
    } else {
        // A forced success skipped the built-in call above, so its steps are fetched here and the
        // plan's own code is ignored. PayDebit(0) forced to success returns success, but its plan
        // is empty and the first Iterate finishes without an approval.
        if (forced)
            plan = builtIn();
        steps_ = std::move(plan.steps);
    }
    return code;
}

// Queues one step per message and a last one that creates the approval. Nothing is stored before
// that last step runs, so an operation abandoned during the messages leaves no transaction behind.
SimulatorClient::Plan SimulatorClient::payment(const Payment& payment)
{
    // Infinity and NaN fail the first test, zero and negative amounts the second.
    if (!std::isfinite(payment.amount) || !(payment.amount > 0))
        return { resultCode::invalidRequest, {} };

    Plan plan;
    for (const std::string& text : payment.messages)
        plan.steps.push_back([text] { return messageResponse(text); });
    // The payment is captured by value because the caller's object is a temporary that is gone by
    // the time Iterate runs this.
    plan.steps.push_back([this, payment] {
        const IterationResponse approved = updateSimulatorStore([&](SimulatorStore& store) {
            // A new payment settles one left pending by a run that ended without
            // confirming, the way providers undo it.
            undoPending(store);

            const std::tm when = localNow();
            StoredTransaction transaction;
            transaction.control = newControl(store, when);
            transaction.kind = payment.kind;
            transaction.status = TransactionStatus::Pending;
            transaction.amount = payment.amount;
            transaction.installments = payment.installments;
            transaction.title = payment.title;
            transaction.dateTime = formatDateTime(when);
            transaction.authorization = nextDigits(6);
            transaction.nsuNumber = nsuNumber(store);
            transaction.nsu = padded(transaction.nsuNumber, 6);
            // newControl has advanced the sequence, so the brands take turns from one approval to
            // the next: a sequence of 4 gives index 1, MASTERCARD for credit or MAESTRO for debit.
            const std::int64_t brandIndex = store.sequence % 3;
            const Brand brand = payment.kind == TransactionKind::Credit ? creditBrands[brandIndex]
                : payment.kind == TransactionKind::Debit                ? debitBrands[brandIndex]
                                                                        : crediarioBrand;
            transaction.brand = brand.name;
            transaction.brandCode = brand.code;
            transaction.acquirer = acquirerName;
            transaction.cardEnding = nextDigits(4);

            ReceiptFacts facts;
            facts.cnpj = cnpj_;
            facts.terminal = terminal_;
            facts.title = transaction.title;
            facts.brand = transaction.brand;
            facts.acquirer = transaction.acquirer;
            facts.cardEnding = transaction.cardEnding;
            facts.amount = transaction.amount;
            facts.installmentLine = payment.installmentLine;
            facts.when = when;
            facts.authorization = transaction.authorization;
            facts.nsu = transaction.nsu;
            facts.control = transaction.control;
            // Both copies are stored as text, so a later reprint repeats them word for word,
            // whatever CNPJ and terminal the client has by then.
            transaction.establishmentReceipt = paymentReceipt(facts, ReceiptCopy::Establishment);
            transaction.customerReceipt = paymentReceipt(facts, ReceiptCopy::Customer);

            // The pending entry names the transaction by its control number, which settle looks
            // up. lastControl is set before the payment is confirmed, so until then ReprintLast
            // answers notFound.
            store.pending = PendingApproval { transaction.control, false };
            store.lastControl = transaction.control;
            store.transactions.push_back(transaction);
            return finalResponse(
                approvalOf(transaction, transaction.establishmentReceipt, transaction.customerReceipt));
        });
        // Reached only once the store update has returned; if it throws, the flag keeps its
        // earlier value.
        nothingToSettle_ = false;
        return approved;
    });
    return plan;
}

SimulatorClient::Plan SimulatorClient::reprint(const std::string& control, int selector)
{
    if (selector < 1 || selector > 3)
        return { resultCode::invalidRequest, {} };
    SimulatorStore store = loadSimulatorStore();
    const StoredTransaction* transaction = store.find(control);
    // A payment that is still pending, or was undone, counts as not found.
    if (!transaction
        || (transaction->status != TransactionStatus::Confirmed && transaction->status != TransactionStatus::Cancelled))
        return { resultCode::notFound, {} };

    // A cancelled sale reprints its cancellation's receipts, under the
    // cancellation's keys.
    const bool cancelled = transaction->status == TransactionStatus::Cancelled;
    const std::string& establishment
        = cancelled ? transaction->cancellationEstablishmentReceipt : transaction->establishmentReceipt;
    const std::string& customer = cancelled ? transaction->cancellationCustomerReceipt : transaction->customerReceipt;
    const auto approval = cancelled ? cancellationApprovalOf : approvalOf;
    // Selector 1 gives both receipts, 2 leaves out the establishment's and 3 leaves out the
    // customer's.
    const ApprovedResponse approved = approval(
        *transaction, selector == 2 ? std::string() : establishment, selector == 3 ? std::string() : customer);

    Plan plan;
    plan.steps.push_back([] { return messageResponse("REIMPRESSÃO DE COMPROVANTE"); });
    // The approval is copied into the step because the store it was read from is local to this
    // method.
    plan.steps.push_back([this, approved] {
        // A reprint creates no pending entry, so a confirmation that follows must not settle a
        // payment someone else left pending in the store.
        nothingToSettle_ = true;
        return finalResponse(approved);
    });
    return plan;
}

// The sale is checked here so that the call itself can answer notFound, and again in the last
// step, when the store is changed. Recharges cannot be cancelled, nor can sales that are pending,
// undone or already cancelled.
SimulatorClient::Plan SimulatorClient::cancellation(const std::string& control)
{
    SimulatorStore store = loadSimulatorStore();
    const StoredTransaction* transaction = store.find(control);
    if (!transaction || transaction->status != TransactionStatus::Confirmed
        || transaction->kind == TransactionKind::Recharge)
        return { resultCode::notFound, {} };

    Plan plan;
    plan.steps.push_back([] { return messageResponse("CANCELAMENTO DE VENDA"); });
    plan.steps.push_back([] { return messageResponse("PROCESSANDO..."); });
    // The control number is copied out of the local store, which no longer exists when this step
    // runs.
    plan.steps.push_back([this, control = transaction->control] {
        const IterationResponse response = updateSimulatorStore([&](SimulatorStore& current) {
            // Another run may have cancelled the sale since this one began.
            StoredTransaction* sale = current.find(control);
            if (!sale || sale->status != TransactionStatus::Confirmed) {
                IterationResponse refused;
                refused.kind = responseKind::finished;
                refused.refused = RefusedResponse { resultCode::notFound, "TRANSAÇÃO NÃO ENCONTRADA" };
                return refused;
            }
            // Comes after the check so that a refused cancellation leaves an earlier pending
            // approval alone. It changes a status and empties the slot but adds no transaction, so
            // the sale pointer stays valid.
            undoPending(current);

            const std::tm when = localNow();
            // Gives the cancellation an NSU of its own; both reads of nsuNumber below see this
            // same value.
            current.advanceSequence();
            ReceiptFacts facts;
            facts.cnpj = cnpj_;
            facts.terminal = terminal_;
            facts.title = sale->title;
            facts.brand = sale->brand;
            facts.acquirer = sale->acquirer;
            facts.cardEnding = sale->cardEnding;
            facts.amount = sale->amount;
            facts.when = when;
            facts.authorization = nextDigits(6);
            facts.nsu = padded(nsuNumber(current), 6);
            facts.control = sale->control;
            // The receipts and keys are put on the sale while its status stays confirmed. If the
            // cancellation is undone, a reprint therefore still picks the sale's own receipts,
            // since it chooses by status.
            sale->cancellationEstablishmentReceipt
                = cancellationReceipt(facts, saleDate(sale->dateTime), ReceiptCopy::Establishment);
            sale->cancellationCustomerReceipt
                = cancellationReceipt(facts, saleDate(sale->dateTime), ReceiptCopy::Customer);

            sale->cancellationAuthorization = facts.authorization;
            sale->cancellationNsu = facts.nsu;
            sale->cancellationNsuNumber = nsuNumber(current);
            const ApprovedResponse approval = cancellationApprovalOf(
                *sale, sale->cancellationEstablishmentReceipt, sale->cancellationCustomerReceipt);

            current.pending = PendingApproval { sale->control, true };
            current.lastControl = sale->control;
            return finalResponse(approval);
        });
        // A refusal leaves nothing new to settle, so the flag keeps its value.
        if (response.approved)
            nothingToSettle_ = false;
        return response;
    });
    return plan;
}

// Carries out both ConfirmPayment and UndoPayment. A forced code returns before the store is
// touched, so a pending approval stays pending even when the forced code is success.
int SimulatorClient::settle(Operation operation, bool confirm)
{
    if (const std::optional<int> forced = forcedCode(operation))
        return *forced;
    if (!authenticated_)
        return resultCode::notAuthenticated;
    if (nothingToSettle_)
        return resultCode::success;

    // Each approval settles once: the slot is emptied, so a second confirmation finds nothing
    // pending and gets notFound.
    return updateSimulatorStore([confirm](SimulatorStore& store) {
        if (!store.pending)
            return resultCode::notFound;
        // A pending payment becomes confirmed or undone. A pending cancellation marks the sale
        // cancelled when confirmed and leaves it confirmed when undone. If the transaction is no
        // longer there, the slot is still emptied and the call succeeds.
        if (StoredTransaction* transaction = store.find(store.pending->control)) {
            if (!store.pending->cancellation)
                transaction->status = confirm ? TransactionStatus::Confirmed : TransactionStatus::Undone;
            else if (confirm)
                transaction->status = TransactionStatus::Cancelled;
        }
        store.pending.reset();
        return resultCode::success;
    });
}

int SimulatorClient::CancelPayment(const std::string& /*text*/, const std::string& control)
{
    // start calls this lambda before it returns, if at all, so it may hold the arguments by
    // reference; the queued steps run later and need copies.
    return start(Operation::CancelPayment, [&] { return cancellation(control); });
}

int SimulatorClient::PayDebit(double amount)
{
    return start(Operation::PayDebit, [&] {
        return payment({ TransactionKind::Debit, amount, 1, "DÉBITO À VISTA", {},
            { "INSIRA OU PASSE O CARTÃO", "DIGITE A SENHA", "PROCESSANDO..." } });
    });
}

int SimulatorClient::PayCrediario(double amount, const CrediarioDetails& details)
{
    return start(Operation::PayCrediario, [&] {
        // Three installments give "EM 3 PARCELAS"; zero or a negative count leaves the line empty.
        const std::string line
            = details.installments > 0 ? "EM " + std::to_string(details.installments) + " PARCELAS" : std::string();
        return payment({ TransactionKind::Crediario, amount, details.installments, "CREDIÁRIO", line,
            { "INSIRA OU PASSE O CARTÃO", "CONSULTANDO CREDIÁRIO..." } });
    });
}

int SimulatorClient::PayCredit(double amount, const CreditDetails& details)
{
    return start(Operation::PayCredit, [&] {
        // The count matters only when the installment flag is set and it exceeds 1; otherwise the
        // sale is a single payment. Three installments of type 2 print "PARCELADO ADMINISTRADORA
        // EM 3X", and other types print "PARCELADO LOJA EM 3X".
        const int installments = details.installment && details.installments > 1 ? details.installments : 1;
        std::string title = "CRÉDITO À VISTA";
        std::string line;
        if (installments > 1) {
            title = "CRÉDITO PARCELADO";
            line = std::string(details.installmentType == 2 ? "PARCELADO ADMINISTRADORA" : "PARCELADO LOJA") + " EM "
                + std::to_string(installments) + "X";
        }
        return payment({ TransactionKind::Credit, amount, installments, title, line,
            { "INSIRA OU PASSE O CARTÃO", "DIGITE A SENHA", "PROCESSANDO..." } });
    });
}

int SimulatorClient::ReprintByControl(const std::string& control, int selector)
{
    return start(Operation::ReprintByControl, [&] { return reprint(control, selector); });
}

int SimulatorClient::ReprintLast(int selector)
{
    // The last number may belong to a payment, a recharge or a sale whose cancellation was begun,
    // as each of them records it.
    return start(Operation::ReprintLast, [&] { return reprint(loadSimulatorStore().lastControl, selector); });
}

int SimulatorClient::ConfirmPayment()
{
    return settle(Operation::ConfirmPayment, true);
}

int SimulatorClient::UndoPayment()
{
    return settle(Operation::UndoPayment, false);
}

int SimulatorClient::SendParameter(const std::string& /*answer*/, int /*action*/)
{
    return simpleCall(Operation::SendParameter);
}

// The CNPJ and terminal are kept before the outcome is known, because receipts print them. A
// forced code replaces the check of the key, and a failing outcome withdraws an earlier
// authentication.
int SimulatorClient::Authenticate(const std::string& cnpj, int terminal, const std::string& key)
{
    cnpj_ = cnpj;
    terminal_ = terminal;
    const std::optional<int> forced = forcedCode(Operation::Authenticate);
    const int code = forced ? *forced : isAuthenticationKey(key) ? resultCode::success : resultCode::notAuthenticated;
    authenticated_ = code == resultCode::success;
    return code;
}

IterationResponse SimulatorClient::Iterate()
{
    // Iterate returns no code, so a forced code has no effect here and only a forced throw counts.
    forcedCode(Operation::Iterate);
    requireAuthentication();
    // An exhausted queue keeps giving this answer, with neither an approval nor a refusal in it.
    if (steps_.empty()) {
        IterationResponse finished;
        finished.kind = responseKind::finished;
        return finished;
    }
    // The step leaves the queue before it runs, so one that throws is not repeated and the next
    // Iterate goes on with the step after it.
    const Step step = std::move(steps_.front());
    steps_.pop_front();
    return step();
}

std::string SimulatorClient::RequestPinpadInfo(const PinpadRequest& request)
{
    forcedCode(Operation::RequestPinpadInfo);
    if (scenario_ && scenario_->pinpadThrow)
        throw PaymentError(*scenario_->pinpadThrow);
    requireAuthentication();
    // Checked before the scenario's answers, which therefore cannot serve a kind outside the
    // range; the default case below covers what remains inside it.
    if (request.kind < pinpadKind::cpf || request.kind > pinpadKind::password)
        throw PaymentError("Tipo de informação do pinpad desconhecido: " + std::to_string(request.kind));
    if (scenario_) {
        if (const auto found = scenario_->pinpad.find(request.kind); found != scenario_->pinpad.end())
            return found->second;
    }
    switch (request.kind) {
    case pinpadKind::cpf:
        // The sample's check digits are put right over the last two, so that
        // a PDV that validates what the pin pad returned accepts it.
        return taxNumberWithCheckDigits("52998224700");
    case pinpadKind::phone:
        return "11987654321";
    default:
        return "1234";
    }
}

int SimulatorClient::Configure(const Configuration& /*configuration*/)
{
    return simpleCall(Operation::Configure);
}

RechargeResponse SimulatorClient::Recharge(const RechargeDetails& details)
{
    forcedCode(Operation::Recharge);
    if (scenario_ && scenario_->recharge && scenario_->recharge->throwMessage)
        throw PaymentError(*scenario_->recharge->throwMessage);
    requireAuthentication();
    // The scripted response is returned without checking the product or the phone and without
    // storing a transaction.
    if (scenario_ && scenario_->recharge)
        return scenario_->recharge->response;

    // The product is matched by name alone against the lists of all the operators; which operator
    // offers it does not matter.
    bool offered = false;
    for (const std::string& operatorName : operatorsOf(scenario_)) {
        for (const std::string& product : productsOf(scenario_, operatorName))
            offered = offered || product == details.product.name;
    }
    // Invalid details give a default response instead of an error. Area codes from 11 to 99 are
    // accepted.
    if (!offered || details.areaCode < 11 || details.areaCode > 99 || details.phone <= 0
        || !std::isfinite(details.value) || !(details.value > 0))
        return {};

    return updateSimulatorStore([&](SimulatorStore& store) {
        const std::tm when = localNow();
        StoredTransaction transaction;
        transaction.control = newControl(store, when);
        transaction.kind = TransactionKind::Recharge;
        // A recharge starts out confirmed and makes no pending entry, so no ConfirmPayment needs
        // to follow. Unlike a new payment, it leaves an approval that is already pending as it
        // was.
        transaction.status = TransactionStatus::Confirmed;
        transaction.amount = details.value;
        transaction.title = "RECARGA";
        transaction.dateTime = formatDateTime(when);
        transaction.authorization = nextDigits(6);
        transaction.nsuNumber = nsuNumber(store);
        transaction.nsu = padded(transaction.nsuNumber, 6);
        transaction.brand = details.product.name;
        transaction.acquirer = acquirerName;

        RechargeFacts facts;
        facts.cnpj = cnpj_;
        facts.terminal = terminal_;
        facts.product = details.product.name;
        facts.areaCode = details.areaCode;
        facts.phone = details.phone;
        facts.value = details.value;
        facts.when = when;
        facts.nsu = transaction.nsu;
        facts.control = transaction.control;
        transaction.establishmentReceipt = rechargeReceipt(facts, ReceiptCopy::Establishment);
        transaction.customerReceipt = rechargeReceipt(facts, ReceiptCopy::Customer);

        store.lastControl = transaction.control;
        store.transactions.push_back(transaction);
        return RechargeResponse { true, transaction.establishmentReceipt, transaction.customerReceipt };
    });
}

std::vector<std::string> SimulatorClient::ListOperators()
{
    forcedCode(Operation::ListOperators);
    requireAuthentication();
    return operatorsOf(scenario_);
}

std::vector<Product> SimulatorClient::ListProducts(const std::string& operatorName)
{
    forcedCode(Operation::ListProducts);
    requireAuthentication();
    std::vector<Product> products;
    // The loop keeps the returned temporary list alive, so the names can be moved out of it. An
    // operator that is not known gives an empty result, not an error.
    for (std::string& name : productsOf(scenario_, operatorName))
        products.push_back(Product { std::move(name) });
    return products;
}

} // namespace payment
