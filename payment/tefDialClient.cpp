#include "payment/tefDialClient.h"

#include "framework/decimalText.h"
#include "framework/liblog.h"
#include "framework/textCodec.h"
#include "payment/paymentText.h"
#include "platform/clock.h"

#include <cmath>
#include <ctime>

namespace payment {
namespace {

using tefdial::Message;

// The protocol's limit for an acknowledgement: past it, the manager is not
// running.
constexpr std::chrono::seconds acknowledgementLimit { 7 };
// At most four looks a second, as the protocol asks.
constexpr int acknowledgementPollMilliseconds = 250;

// Identifications have at most ten digits.
constexpr std::int64_t largestIdentification = 9'999'999'999;

const char* const notRunning = "TEF não responde";

// The fields this client reads and writes.
namespace field {
constexpr const char* document = "002-000";
constexpr const char* amount = "003-000";
constexpr const char* currency = "004-000";
constexpr const char* status = "009-000";
constexpr const char* network = "010-000";
constexpr const char* nsu = "012-000";
constexpr const char* authorization = "013-000";
constexpr const char* date = "022-000";
constexpr const char* time = "023-000";
constexpr const char* finalisation = "027-000";
constexpr const char* receiptLineCount = "028-000";
constexpr const char* operatorText = "030-000";
} // namespace field

// The currency of amounts: the real.
constexpr const char* real = "0";

// Card types and financing kinds as the configurable fields carry them.
constexpr const char* creditCard = "1";
constexpr const char* debitCard = "2";
constexpr const char* paidAtOnce = "1";

[[noreturn]] void unsupported(const std::string& what)
{
    throw PaymentError("O gerenciador de pagamento (TEF Discado) não oferece " + what + ".");
}

// The acknowledgement in the folder answers another request.
[[noreturn]] void foreignAcknowledgement()
{
    throw PaymentError(
        "Falha na comunicação com o gerenciador de pagamento: a confirmação recebida não é da requisição enviada.");
}

IterationResponse waiting(const std::string& text, bool providerWindows)
{
    IterationResponse response;
    response.message = MessageResponse { text };
    response.providerWindows = providerWindows;
    return response;
}

bool answers(const Message& answer, const Message& request)
{
    return answer.closed() && sameAsciiName(answer.operation(), request.operation())
        && answer.identification() == request.identification();
}

// The receipt lines 029-001 to 029-nnn, as many as 028-000 says (when it
// says nothing, as many as there are).
std::string receiptOf(const Message& response)
{
    const std::optional<std::int32_t> count = parseDecimalInt32(trimmedText(response.value(field::receiptLineCount)));
    std::string receipt;
    for (int line = 1; line <= 999; ++line) {
        char name[8];
        std::snprintf(name, sizeof name, "029-%03d", line);
        const std::optional<std::string> text = response.get(name);
        if (count ? line > *count : !text)
            break;
        receipt += text.value_or("") + "\n";
    }
    return receipt;
}

std::int64_t digitsValue(const std::string& text)
{
    std::int64_t value = 0;
    for (const char character : text) {
        if (character < '0' || character > '9' || value > largestIdentification)
            return 0;
        value = value * 10 + (character - '0');
    }
    return value;
}

} // namespace

TefDialClient::TefDialClient(TefDialSettings settings)
    : settings_(std::move(settings))
    , folders_(settings_.requestFolder, settings_.responseFolder)
{
}

TefDialStore& TefDialClient::store()
{
    if (!store_)
        store_ = loadTefDialStore();
    return *store_;
}

void TefDialClient::save()
{
    saveTefDialStore(store());
}

std::string TefDialClient::nextIdentification()
{
    TefDialStore& kept = store();
    // A first store starts from the clock, so that a manager that remembers
    // the identifications of an earlier installation meets no repeat.
    if (kept.sequence <= 0 || kept.sequence >= largestIdentification)
        kept.sequence = std::time(nullptr) % 1'000'000'000;
    ++kept.sequence;
    save();
    return std::to_string(kept.sequence);
}

bool TefDialClient::withdrawIfUntaken(const std::string& identification)
{
    const std::optional<Message> untaken = folders_.untakenRequest();
    if (!untaken || untaken->identification() != identification)
        return false;
    folders_.withdrawRequest();
    return true;
}

bool TefDialClient::sendAcknowledged(const Message& request)
{
    folders_.removeAcknowledgement();
    folders_.send(request);
    return acknowledged(request);
}

bool TefDialClient::acknowledged(const Message& request)
{
    const auto deadline = std::chrono::steady_clock::now() + acknowledgementLimit;
    for (;;) {
        const tefdial::Answer acknowledgement = folders_.acknowledgement();
        if (acknowledgement.message) {
            folders_.removeAcknowledgement();
            if (!answers(*acknowledgement.message, request))
                foreignAcknowledgement();
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        tefdial::pauseBriefly(acknowledgementPollMilliseconds);
    }
}

void TefDialClient::settleLeftovers()
{
    TefDialStore& kept = store();
    const TefDialStore before = kept;
    // A request of an earlier run that the manager never took (the run was
    // killed writing it, or the manager was down): it never happened.
    if (const std::optional<Message> untaken = folders_.untakenRequest()) {
        folders_.withdrawRequest();
        const std::string identification = untaken->identification();
        if (kept.awaited && kept.awaited->identification == identification)
            kept.awaited.reset();
        if (kept.pending && kept.pending->settlingIdentification == identification)
            kept.pending->backToApproved();
    }
    // The manager's acknowledgement of a confirmation or an undo that the
    // run which sent it did not live to read: the manager took it.
    const tefdial::Answer acknowledgement = folders_.acknowledgement();
    if (acknowledgement.message && kept.pending && !kept.pending->settlingIdentification.empty()
        && acknowledgement.message->identification() == kept.pending->settlingIdentification)
        kept.pending->settlingHandedOver = true;
    folders_.removeAcknowledgement();
    // A response the run that asked for it did not live to read: an approval
    // in it is undone like any approval left unconfirmed.
    const tefdial::Answer left = folders_.response();
    if (left.message) {
        if (kept.awaited && left.message->identification() == kept.awaited->identification) {
            const TefDialAwaited awaited = *kept.awaited;
            Exchange exchange { Message(awaited.operation, awaited.identification), {}, awaited.cents,
                awaited.cancelledControl };
            if (trimmedText(left.message->value(field::status)) == "0" && needsConfirmation(*left.message)
                && !kept.pending)
                kept.pending = pendingOf(*left.message, exchange);
            kept.awaited.reset();
        }
        folders_.removeResponse();
    }
    if (kept != before)
        save();
}

void TefDialClient::settleForgottenApproval()
{
    // An approval nobody settled (its run, and the recovery after it, ended
    // before its response came): it is undone before anything new starts.
    if (store().pending) {
        log_error("tefdial", "TefDialClient", "Desfazendo a transação aprovada que ficou sem confirmação.", logWrite);
        settle("NCN");
    }
}

int TefDialClient::Authenticate(const std::string&, int, const std::string&)
{
    authenticated_ = false;
    settleLeftovers();
    const Message alive("ATV", nextIdentification());
    if (!sendAcknowledged(alive)) {
        withdrawIfUntaken(alive.identification());
        throw PaymentError(notRunning);
    }
    authenticated_ = true;
    return resultCode::success;
}

int TefDialClient::Configure(const Configuration&)
{
    return authenticated_ ? resultCode::success : resultCode::notAuthenticated;
}

int TefDialClient::startExchange(Message request, std::int64_t cents, std::string cancelledControl)
{
    TefDialStore& kept = store();
    // Remembered before it is sent: a response that comes after this run
    // is over is still found and undone.
    kept.awaited = TefDialAwaited { request.identification(), request.operation(), cents, cancelledControl };
    save();
    folders_.removeAcknowledgement();
    folders_.send(request);
    exchange_ = Exchange { std::move(request), std::chrono::steady_clock::now(), cents, std::move(cancelledControl) };
    phase_ = Phase::Acknowledging;
    reprinting_ = false;
    return resultCode::success;
}

int TefDialClient::startSale(double amount, const std::string& cardType, const std::string& financing, int installments)
{
    if (!authenticated_)
        return resultCode::notAuthenticated;
    const std::int64_t cents = std::llround(amount * 100);
    if (cents <= 0)
        return resultCode::invalidRequest;
    settleForgottenApproval();
    const std::string identification = nextIdentification();
    Message sale("CRT", identification);
    // No fiscal document is known here: the identification stands for it.
    sale.set(field::document, identification);
    sale.set(field::amount, std::to_string(cents));
    sale.set(field::currency, real);
    if (!settings_.cardTypeField.empty())
        sale.set(settings_.cardTypeField, cardType);
    if (!settings_.financingField.empty())
        sale.set(settings_.financingField, financing);
    if (!settings_.installmentsField.empty() && installments > 1)
        sale.set(settings_.installmentsField, std::to_string(installments));
    return startExchange(std::move(sale), cents, {});
}

int TefDialClient::PayDebit(double amount)
{
    return startSale(amount, debitCard, paidAtOnce, 1);
}

int TefDialClient::PayCredit(double amount, const CreditDetails& details)
{
    // Financing: 1 at once; instalments of plan 1 (the shop's) are 2, of plan
    // 2 (the card issuer's) 3.
    const std::string financing = details.installment ? std::to_string(details.installmentType + 1) : paidAtOnce;
    return startSale(amount, creditCard, financing, details.installment ? details.installments : 1);
}

int TefDialClient::PayCrediario(double amount, const CrediarioDetails& details)
{
    // The store's own instalment plan: a credit financed by the shop.
    return startSale(amount, creditCard, "2", details.installments);
}

int TefDialClient::CancelPayment(const std::string&, const std::string& control)
{
    if (!authenticated_)
        return resultCode::notAuthenticated;
    settleForgottenApproval();
    const TefDialSale* sale = store().find(control);
    if (!sale || sale->cancelled)
        return resultCode::notFound;
    const TefDialSale cancelled = *sale;
    Message cancellation("CNC", nextIdentification());
    cancellation.set(field::amount, std::to_string(cancelled.cents));
    cancellation.set(field::currency, real);
    cancellation.set(field::network, cancelled.network);
    cancellation.set(field::nsu, cancelled.nsu);
    cancellation.set(field::date, cancelled.date);
    cancellation.set(field::time, cancelled.time);
    return startExchange(std::move(cancellation), cancelled.cents, cancelled.control);
}

IterationResponse TefDialClient::Iterate()
{
    switch (phase_) {
    case Phase::Acknowledging:
        return pollAcknowledgement();
    case Phase::Responding:
        return pollResponse();
    case Phase::Reprinting: {
        phase_ = Phase::Idle;
        IterationResponse response;
        response.kind = responseKind::finished;
        response.approved = reprint_;
        return response;
    }
    case Phase::Idle:
        break;
    }
    IterationResponse response;
    response.kind = responseKind::finished;
    return response;
}

IterationResponse TefDialClient::pollAcknowledgement()
{
    const Exchange& exchange = *exchange_;
    const tefdial::Answer acknowledgement = folders_.acknowledgement();
    if (acknowledgement.message) {
        folders_.removeAcknowledgement();
        if (!answers(*acknowledgement.message, exchange.request)) {
            // The request may still be at work: its response is undone at
            // a later start, should it be an approval.
            phase_ = Phase::Idle;
            foreignAcknowledgement();
        }
        phase_ = Phase::Responding;
        return pollResponse();
    }
    if (std::chrono::steady_clock::now() - exchange.sent >= acknowledgementLimit) {
        phase_ = Phase::Idle;
        if (withdrawIfUntaken(exchange.request.identification())) {
            // Never taken, never answered: nothing to remember.
            store().awaited.reset();
            save();
        }
        throw PaymentError(notRunning);
    }
    return waiting("AGUARDANDO O GERENCIADOR DE PAGAMENTO...", false);
}

IterationResponse TefDialClient::pollResponse()
{
    const tefdial::Answer response = folders_.response();
    if (response.message) {
        if (answers(*response.message, exchange_->request))
            return answer(*response.message);
        // An answer to an earlier request: not this one's.
        folders_.removeResponse();
    }
    return waiting("SIGA AS INSTRUÇÕES DO GERENCIADOR DE PAGAMENTO", true);
}

bool TefDialClient::needsConfirmation(const Message& response) const
{
    if (!settings_.confirmationField.empty()) {
        if (const std::optional<std::string> flag = response.get(settings_.confirmationField))
            return trimmedText(*flag) != "0";
    }
    return !receiptOf(response).empty();
}

TefDialPending TefDialClient::pendingOf(const Message& response, const Exchange& exchange)
{
    TefDialPending pending;
    pending.operation = exchange.request.operation();
    pending.network = response.value(field::network);
    pending.nsu = response.value(field::nsu);
    pending.finalisation = response.value(field::finalisation);
    const bool cancellation = sameAsciiName(pending.operation, "CNC");
    TefDialSale sale;
    if (cancellation) {
        if (const TefDialSale* cancelled = store().find(exchange.cancelledControl))
            sale = *cancelled;
        sale.cancellationReceipt = receiptOf(response);
    } else {
        sale.control = exchange.request.identification();
        sale.cents = exchange.cents;
        sale.network = pending.network;
        sale.nsu = pending.nsu;
        sale.authorization = response.value(field::authorization);
        sale.brand = settings_.brandField.empty() ? pending.network : response.value(settings_.brandField);
        sale.date = response.value(field::date);
        sale.time = response.value(field::time);
        sale.receipt = receiptOf(response);
    }
    pending.sale = sale;
    return pending;
}

IterationResponse TefDialClient::answer(const Message& response)
{
    const Exchange exchange = *exchange_;
    exchange_.reset();
    phase_ = Phase::Idle;
    TefDialStore& kept = store();
    kept.awaited.reset();
    IterationResponse iteration;
    const std::string text = trimmedText(response.value(field::operatorText));
    const std::string status = trimmedText(response.value(field::status));
    if (status != "0") {
        save();
        folders_.removeResponse();
        iteration.kind = 2;
        iteration.refused = RefusedResponse { static_cast<int>(digitsValue(status)),
            text.empty() ? std::string("Transação não aprovada pelo gerenciador de pagamento.") : text };
        return iteration;
    }
    const TefDialPending pending = pendingOf(response, exchange);
    // Saved, synced, before the terminal prints anything: a run that ends
    // from here on leaves the approval to be undone at the next start.
    if (needsConfirmation(response))
        kept.pending = pending;
    else
        keepSettled(pending);
    save();
    folders_.removeResponse();

    const bool cancellation = sameAsciiName(exchange.request.operation(), "CNC");
    ApprovedResponse approved;
    approved.authorization = response.value(field::authorization);
    approved.acquirer = pending.network;
    approved.brand = pending.sale.brand;
    approved.nsu = pending.nsu;
    approved.nsuNumber = digitsValue(trimmedText(pending.nsu));
    approved.control = pending.sale.control;
    approved.establishmentReceipt = cancellation ? pending.sale.cancellationReceipt : pending.sale.receipt;
    approved.customerReceipt = approved.establishmentReceipt;
    iteration.kind = responseKind::finished;
    if (!text.empty())
        iteration.message = MessageResponse { text };
    iteration.approved = approved;
    return iteration;
}

void TefDialClient::keepSettled(const TefDialPending& pending)
{
    TefDialStore& kept = store();
    if (sameAsciiName(pending.operation, "CNC")) {
        if (TefDialSale* sale = kept.find(pending.sale.control)) {
            sale->cancelled = true;
            sale->cancellationReceipt = pending.sale.cancellationReceipt;
        }
    } else {
        kept.keep(pending.sale);
    }
}

int TefDialClient::settle(const char* operation)
{
    TefDialStore& kept = store();
    const bool confirming = std::string_view(operation) == "CNF";
    Message request(operation, nextIdentification());
    request.set(field::network, kept.pending->network);
    request.set(field::nsu, kept.pending->nsu);
    request.set(field::finalisation, kept.pending->finalisation);
    // Written before it is sent, and again once it is in the manager's
    // folder: a run killed on the way tells at the next start whether the
    // manager can have had it.
    kept.pending->stage = confirming ? TefDialStage::Confirming : TefDialStage::Undoing;
    kept.pending->settlingIdentification = request.identification();
    kept.pending->settlingHandedOver = false;
    save();
    folders_.removeAcknowledgement();
    folders_.send(request);
    kept.pending->settlingHandedOver = true;
    save();
    if (!acknowledged(request)) {
        if (withdrawIfUntaken(request.identification())) {
            kept.pending->backToApproved();
            save();
        }
        throw PaymentError(notRunning);
    }
    if (confirming)
        keepSettled(*kept.pending);
    kept.pending.reset();
    save();
    return resultCode::success;
}

int TefDialClient::ConfirmPayment()
{
    if (reprinting_) {
        reprinting_ = false;
        return resultCode::success;
    }
    if (!store().pending)
        return resultCode::notFound;
    return settle("CNF");
}

int TefDialClient::UndoPayment()
{
    if (reprinting_) {
        reprinting_ = false;
        return resultCode::success;
    }
    TefDialStore& kept = store();
    if (!kept.pending)
        return resultCode::notFound;
    TefDialPending& pending = *kept.pending;
    if (pending.stage != TefDialStage::Approved) {
        // A CNF or NCN of a run that ended before its acknowledgement: one
        // that never reached the manager's folder, or that it has not taken,
        // is as if never sent; one it took, it has acted on.
        if (withdrawIfUntaken(pending.settlingIdentification) || !pending.settlingHandedOver) {
            pending.backToApproved();
        } else {
            const bool wasConfirmed = pending.stage == TefDialStage::Confirming;
            if (wasConfirmed)
                keepSettled(pending);
            kept.pending.reset();
            save();
            // A confirmation taken cannot be undone any more: nothing waits.
            return wasConfirmed ? resultCode::notFound : resultCode::success;
        }
    }
    return settle("NCN");
}

int TefDialClient::reprint(const TefDialSale* sale, int selector)
{
    if (!authenticated_)
        return resultCode::notAuthenticated;
    if (!sale)
        return resultCode::notFound;
    if (selector < 1 || selector > 3)
        return resultCode::invalidRequest;
    ApprovedResponse approved;
    approved.authorization = sale->authorization;
    approved.acquirer = sale->network;
    approved.brand = sale->brand;
    approved.nsu = sale->nsu;
    approved.nsuNumber = digitsValue(trimmedText(sale->nsu));
    approved.control = sale->control;
    // Selector 1 both copies, 2 the customer's, 3 the establishment's.
    if (selector != 2)
        approved.establishmentReceipt = sale->receipt;
    if (selector != 3)
        approved.customerReceipt = sale->receipt;
    reprint_ = approved;
    reprinting_ = true;
    phase_ = Phase::Reprinting;
    return resultCode::success;
}

int TefDialClient::ReprintByControl(const std::string& control, int selector)
{
    return reprint(store().find(control), selector);
}

int TefDialClient::ReprintLast(int selector)
{
    const std::vector<TefDialSale>& sales = store().sales;
    return reprint(sales.empty() ? nullptr : &sales.back(), selector);
}

int TefDialClient::SendParameter(const std::string&, int)
{
    // The manager asks its own questions in its own windows.
    return resultCode::success;
}

std::string TefDialClient::RequestPinpadInfo(const PinpadRequest& request)
{
    switch (request.kind) {
    case pinpadKind::phone:
        unsupported("a leitura de telefone no pinpad");
    case pinpadKind::password:
        unsupported("a leitura de senha no pinpad");
    default:
        unsupported("a leitura de CPF no pinpad");
    }
}

RechargeResponse TefDialClient::Recharge(const RechargeDetails&)
{
    unsupported("recarga de celular");
}

std::vector<std::string> TefDialClient::ListOperators()
{
    unsupported("recarga de celular (lista de operadoras)");
}

std::vector<Product> TefDialClient::ListProducts(const std::string&)
{
    unsupported("recarga de celular (lista de produtos)");
}

} // namespace payment
