#include "payment/tefdial/tefDialClient.h"

#include "framework/decimalText.h"
#include "framework/libString.h"
#include "framework/liblog.h"
#include "framework/programIdentity.h"
#include "framework/textCodec.h"
#include "payment/paymentText.h"
#include "platform/clock.h"
#include "platform/systemLocale.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <initializer_list>

namespace payment {
namespace {

using tefdial::Message;

// The protocol's limit for an acknowledgement: past it, the manager is not
// running.
constexpr std::chrono::seconds acknowledgementLimit { 7 };
// The longest a wait for a change of the response folder lasts before the
// folder is read again: four looks a second, the most the protocol asks of
// a client that looks, so that an answer the system's notices miss (a share
// written from another machine) is found as soon as by looking.
constexpr std::chrono::milliseconds answerLookInterval { 250 };
// How long one Iterate waits for the manager: as long as the terminal
// pauses after showing a message, which it then skips.
constexpr std::chrono::milliseconds iterationWait { 500 };

// Identifications have at most ten digits.
constexpr std::int64_t largestIdentification = 9'999'999'999;

// An answer still being written in place (its closing line not there yet)
// is read again until it is whole; one that stays half written this long
// belongs to a manager that stopped writing it.
constexpr std::chrono::seconds halfAnswerLimit { 30 };

// What the requests say the terminal takes (706-000), a sum of bits: 4 is
// always set, 8 the customer's and the shop's copies apart, 128 an NSU of up
// to 40 characters. Change, discounts, reduced receipts, amounts still due
// and amounts the acquirer adjusts are never claimed: the terminal does not
// handle them.
constexpr int alwaysClaimed = 4;
constexpr int separateCopies = 8;
constexpr int longNsu = 128;
constexpr int capabilities = alwaysClaimed | separateCopies | longNsu;
// The interface version of the fields this client knows (733-000).
constexpr const char* interfaceVersion = "210";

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
constexpr const char* capabilities = "706-000";
constexpr const char* customerLineCount = "712-000";
constexpr const char* shopLineCount = "714-000";
constexpr const char* softwareHouse = "716-000";
constexpr const char* fiscalDateTime = "717-000";
constexpr const char* interfaceVersion = "733-000";
constexpr const char* programName = "735-000";
constexpr const char* programVersion = "736-000";
constexpr const char* copiesHeld = "737-000";
constexpr const char* certificationCode = "738-000";
constexpr const char* amountDue = "743-000";
} // namespace field

// The currency of amounts: the real.
constexpr const char* real = "0";

// Card types and financing kinds as the configurable fields carry them.
constexpr const char* creditCard = "1";
constexpr const char* debitCard = "2";
constexpr const char* paidAtOnce = "1";
constexpr const char* byTheIssuer = "2";
constexpr const char* byTheShop = "3";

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

IterationResponse waitingMessage(const std::string& text, bool providerWindows)
{
    IterationResponse response;
    response.message = MessageResponse { text };
    response.providerWindows = providerWindows;
    return response;
}

// Whether the answer is of that request: its operation and identification.
bool isOf(const Message& answer, const Message& request)
{
    return sameAsciiName(answer.operation(), request.operation())
        && answer.identification() == request.identification();
}

bool answers(const Message& answer, const Message& request)
{
    return answer.closed() && isOf(answer, request);
}

// Three digits, as the halves of a field's name have.
std::string threeDigits(int number)
{
    const std::string digits = std::to_string(number);
    return std::string(3 - std::min<size_t>(3, digits.size()), '0') + digits;
}

// The lines of a receipt: its line count in the count field (NNN-000), its
// lines in the field numbered next (NNN+1 - 001 to nnn), as many as the
// count says (when it says nothing, as many as there are); nothing when the
// response has neither the count nor a first line.
std::optional<std::string> linesOf(const Message& response, const char* countField)
{
    const std::string lineField = threeDigits(std::stoi(std::string(countField).substr(0, 3)) + 1);
    const std::optional<std::string> counted = response.get(countField);
    const std::optional<std::int32_t> count = parseDecimalInt32(trimmedText(counted.value_or("")));
    if (!counted && !response.get(lineField + "-001"))
        return std::nullopt;
    std::string receipt;
    for (int line = 1; line <= 999; ++line) {
        const std::optional<std::string> text = response.get(lineField + "-" + threeDigits(line));
        if (count ? line > *count : !text)
            break;
        receipt += text.value_or("") + "\n";
    }
    return receipt;
}

// The customer's and the shop's copies: each from its own field (713-nnn,
// 715-nnn) where the response holds it, as 737-000 says when it says, and
// from the lines for every copy (029-nnn) where it does not. A reduced
// receipt (711-nnn) belongs inside the fiscal coupon and is no copy.
struct Copies {
    std::string customer;
    std::string shop;
};

Copies copiesOf(const Message& response)
{
    const std::string common = linesOf(response, field::receiptLineCount).value_or("");
    const std::optional<std::int32_t> held = parseDecimalInt32(trimmedText(response.value(field::copiesHeld)));
    const auto copy = [&](const char* countField, int heldBit) {
        const std::optional<std::string> own = linesOf(response, countField);
        const bool holds = held ? (*held & heldBit) != 0 : own.has_value();
        return holds && own ? *own : common;
    };
    return { copy(field::customerLineCount, 1), copy(field::shopLineCount, 2) };
}

// The fiscal date and time of a request, AAMMDDhhmmss, local.
std::string fiscalDateTime()
{
    const std::tm local = platform::localTime(platform::now());
    char text[32];
    std::snprintf(text, sizeof text, "%02d%02d%02d%02d%02d%02d", (local.tm_year + 1900) % 100, local.tm_mon + 1,
        local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return text;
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
    return folders_.withdrawRequest();
}

void TefDialClient::handOver(const Message& request)
{
    folders_.removeAcknowledgement();
    answerWatch();
    folders_.send(request);
}

bool TefDialClient::sendAcknowledged(const Message& request)
{
    handOver(request);
    return acknowledged(request);
}

bool TefDialClient::acknowledged(const Message& request)
{
    const auto deadline = std::chrono::steady_clock::now() + acknowledgementLimit;
    for (;;) {
        const tefdial::Answer acknowledgement = folders_.acknowledgement();
        // One still being written in place is read again.
        if (acknowledgement.message && acknowledgement.message->closed()) {
            folders_.removeAcknowledgement();
            if (!answers(*acknowledgement.message, request))
                foreignAcknowledgement();
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        waitForAnswerFolder(deadline);
    }
}

bool TefDialClient::acknowledgedAs(const std::string& identification)
{
    answerWatch();
    const auto deadline = std::chrono::steady_clock::now() + acknowledgementLimit;
    for (;;) {
        const tefdial::Answer acknowledgement = folders_.acknowledgement();
        if (acknowledgement.message && acknowledgement.message->identification() == identification)
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        waitForAnswerFolder(deadline);
    }
}

void TefDialClient::settleLeftovers()
{
    TefDialStore& kept = store();
    const TefDialStore before = kept;
    // A request of an earlier run that the manager never took (the run was
    // killed writing it, or the manager was down): it never happened. One
    // the manager takes while it is being taken back is the manager's.
    // A confirmation or an undo already in place is left to the manager,
    // which may be reading it this very moment: taken back then, the
    // manager would still act on it, and its late acknowledgement would be
    // taken for the next request's.
    const std::optional<Message> untaken = folders_.untakenRequest();
    const bool settlementInPlace = untaken && kept.pending
        && kept.pending->settlingIdentification == untaken->identification() && folders_.requestInPlace();
    if (untaken && !settlementInPlace && folders_.withdrawRequest()) {
        const std::string identification = untaken->identification();
        if (kept.awaited && kept.awaited->identification == identification)
            kept.awaited.reset();
        if (kept.pending && kept.pending->settlingIdentification == identification)
            kept.pending->backToApproved();
    }
    // The manager's acknowledgement of a confirmation or an undo that the
    // run which sent it did not live to read: the manager took it. It may
    // still be on its way, and is waited for as for any request: a run
    // killed between putting the request in the manager's folder and noting
    // so leaves nothing else that says the manager has it, and one that
    // came after the next request went would be taken for that one's. One
    // still in place that no acknowledgement answers belongs to a manager
    // that is not running: it is taken back, unless the manager took it at
    // the last moment.
    if (kept.pending && !kept.pending->settlingIdentification.empty()) {
        TefDialPending& settling = *kept.pending;
        if (acknowledgedAs(settling.settlingIdentification))
            settling.settlingHandedOver = true;
        else if (settlementInPlace && folders_.withdrawRequest())
            settling.backToApproved();
        else if (settlementInPlace)
            settling.settlingHandedOver = true;
    }
    folders_.removeAcknowledgement();
    takeLateResponse(kept);
    if (kept != before)
        save();
}

// A response the run that asked for it did not live to read: an approval
// in it is undone like any approval left unconfirmed, unless the manager
// held it as confirmed already, and then it stands.
void TefDialClient::takeLateResponse(TefDialStore& kept)
{
    const tefdial::Answer left = folders_.response();
    if (left.message) {
        if (kept.awaited && left.message->identification() == kept.awaited->identification) {
            const TefDialAwaited awaited = *kept.awaited;
            Exchange exchange { Message(awaited.operation, awaited.identification), {}, awaited.cents,
                awaited.cancelledControl };
            if (trimmedText(left.message->value(field::status)) == "0" && !kept.pending) {
                const TefDialPending approval = pendingOf(*left.message, exchange);
                if (needsConfirmation(*left.message)) {
                    kept.pending = approval;
                } else {
                    keepSettled(approval);
                    kept.heldConfirmed = approval.sale.control;
                }
            }
            kept.awaited.reset();
        }
        folders_.removeResponse();
    }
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
    // A manager takes one request at a time: the response to a request an
    // earlier run left awaiting, which was not there a moment ago, came
    // before this acknowledgement if it was still coming. Left there, the
    // next exchange would take it for an earlier request's and drop it, and
    // an approval in it would never be undone.
    if (store().awaited) {
        TefDialStore& kept = store();
        const TefDialStore before = kept;
        takeLateResponse(kept);
        if (kept != before)
            save();
    }
    authenticated_ = true;
    return resultCode::success;
}

int TefDialClient::Configure(const Configuration&)
{
    return authenticated_ ? resultCode::success : resultCode::notAuthenticated;
}

void TefDialClient::identify(Message& request) const
{
    request.set(field::capabilities, std::to_string(capabilities));
    request.set(field::interfaceVersion, interfaceVersion);
    if (!settings_.softwareHouse.empty())
        request.set(field::softwareHouse, settings_.softwareHouse);
    request.set(field::programName, programName());
    request.set(field::programVersion, programVersion());
    if (!settings_.certificationCode.empty())
        request.set(field::certificationCode, settings_.certificationCode);
    request.set(field::fiscalDateTime, fiscalDateTime());
}

int TefDialClient::startExchange(Message request, std::int64_t cents, std::string cancelledControl)
{
    TefDialStore& kept = store();
    // A new transaction: whatever the manager held as confirmed before was
    // settled by the start that led here.
    kept.heldConfirmed.clear();
    identify(request);
    // Remembered before it is sent: a response that comes after this run
    // is over is still found and undone.
    kept.awaited = TefDialAwaited { request.identification(), request.operation(), cents, cancelledControl };
    save();
    handOver(request);
    exchange_ = Exchange { std::move(request), std::chrono::steady_clock::now(), cents, std::move(cancelledControl) };
    phase_ = Phase::Acknowledging;
    toldPhase_.reset();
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
    // Instalments of plan 1 are the shop's, of plan 2 the card issuer's.
    const std::string financing = !details.installment ? paidAtOnce
        : details.installmentType == 2                 ? byTheIssuer
                                                       : byTheShop;
    return startSale(amount, creditCard, financing, details.installment ? details.installments : 1);
}

int TefDialClient::PayCrediario(double amount, const CrediarioDetails& details)
{
    // The store's own instalment plan: a credit financed by the shop.
    return startSale(amount, creditCard, byTheShop, details.installments);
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
    case Phase::Responding:
        return awaitAnswer();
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

platform::FolderWatch& TefDialClient::answerWatch()
{
    if (!answerWatch_) {
        answerWatch_ = platform::watchFolder(settings_.responseFolder,
            settings_.folderNotices ? platform::FolderNotices::System : platform::FolderNotices::Looking);
    }
    return *answerWatch_;
}

void TefDialClient::waitForAnswerFolder(std::chrono::steady_clock::time_point until)
{
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    if (left > std::chrono::milliseconds::zero())
        answerWatch().waitForChange(std::min(left, answerLookInterval));
}

IterationResponse TefDialClient::awaitAnswer()
{
    const auto until = std::chrono::steady_clock::now() + iterationWait;
    for (;;) {
        const Phase looked = phase_;
        std::optional<IterationResponse> found
            = looked == Phase::Acknowledging ? lookForAcknowledgement() : lookForResponse();
        if (found)
            return *found;
        // Acknowledged: the response is looked for at once.
        if (phase_ != looked)
            continue;
        if (toldPhase_ == phase_ && std::chrono::steady_clock::now() < until) {
            waitForAnswerFolder(until);
            continue;
        }
        toldPhase_ = phase_;
        IterationResponse waiting = phase_ == Phase::Acknowledging
            ? waitingMessage("AGUARDANDO O GERENCIADOR DE PAGAMENTO...", false)
            : waitingMessage("SIGA AS INSTRUÇÕES DO GERENCIADOR DE PAGAMENTO", true);
        waiting.paced = true;
        return waiting;
    }
}

std::optional<IterationResponse> TefDialClient::lookForAcknowledgement()
{
    const Exchange& exchange = *exchange_;
    const tefdial::Answer acknowledgement = folders_.acknowledgement();
    // One still being written in place is read again.
    if (acknowledgement.message && acknowledgement.message->closed()) {
        folders_.removeAcknowledgement();
        if (!answers(*acknowledgement.message, exchange.request)) {
            // The request may still be at work: its response is undone at
            // a later start, should it be an approval.
            phase_ = Phase::Idle;
            foreignAcknowledgement();
        }
        phase_ = Phase::Responding;
        return std::nullopt;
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
    return std::nullopt;
}

std::optional<IterationResponse> TefDialClient::lookForResponse()
{
    const tefdial::Answer response = folders_.response();
    if (!response.message) {
        halfAnswerSince_.reset();
    } else if (answers(*response.message, exchange_->request)) {
        halfAnswerSince_.reset();
        return answer(*response.message);
    } else if (response.message->closed()) {
        // An answer to an earlier request: not this one's.
        folders_.removeResponse();
    } else {
        // Still being written in place, as some managers write: it stays
        // where it is and is read again, unless it stays half written.
        const auto now = std::chrono::steady_clock::now();
        if (!halfAnswerSince_)
            halfAnswerSince_ = now;
        else if (now - *halfAnswerSince_ >= halfAnswerLimit)
            abandonHalfAnswer(*response.message);
    }
    return std::nullopt;
}

void TefDialClient::abandonHalfAnswer(const Message& half)
{
    halfAnswerSince_.reset();
    if (!isOf(half, exchange_->request)) {
        // What a manager left of an earlier request and never finished.
        folders_.removeResponse();
        return;
    }
    // The request stays remembered, and the answer where it is: the next
    // start undoes what it may hold.
    phase_ = Phase::Idle;
    exchange_.reset();
    throw PaymentError("A resposta do gerenciador de pagamento ficou incompleta; a transação será desfeita na "
                       "próxima operação.");
}

bool TefDialClient::needsConfirmation(const Message& response) const
{
    if (!settings_.confirmationField.empty()) {
        if (const std::optional<std::string> flag = response.get(settings_.confirmationField)) {
            const std::string value = trimmedText(*flag);
            return value != "1" && value != "0";
        }
    }
    for (const char* countField : { field::receiptLineCount, field::customerLineCount, field::shopLineCount }) {
        if (!linesOf(response, countField).value_or("").empty())
            return true;
    }
    return false;
}

TefDialPending TefDialClient::pendingOf(const Message& response, const Exchange& exchange)
{
    TefDialPending pending;
    pending.operation = exchange.request.operation();
    pending.network = response.value(field::network);
    pending.nsu = trimmedText(response.value(field::nsu));
    pending.finalisation = response.value(field::finalisation);
    const bool cancellation = sameAsciiName(pending.operation, "CNC");
    const Copies copies = copiesOf(response);
    TefDialSale sale;
    if (cancellation) {
        if (const TefDialSale* cancelled = store().find(exchange.cancelledControl))
            sale = *cancelled;
        sale.cancellationCustomerReceipt = copies.customer;
        sale.cancellationShopReceipt = copies.shop;
    } else {
        sale.control = exchange.request.identification();
        sale.cents = exchange.cents;
        sale.network = pending.network;
        sale.nsu = pending.nsu;
        sale.authorization = response.value(field::authorization);
        const std::string brand
            = settings_.brandField.empty() ? std::string() : trimmedText(response.value(settings_.brandField));
        sale.brand = brand.empty() ? pending.network : brand;
        sale.date = response.value(field::date);
        sale.time = response.value(field::time);
        sale.customerReceipt = copies.customer;
        sale.shopReceipt = copies.shop;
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
    const std::string text = trimmedText(response.value(field::operatorText));
    const std::string status = trimmedText(response.value(field::status));
    if (status != "0") {
        save();
        folders_.removeResponse();
        return refusal(static_cast<int>(digitsValue(status)),
            text.empty() ? std::string("Transação não aprovada pelo gerenciador de pagamento.") : text);
    }
    const TefDialPending pending = pendingOf(response, exchange);
    const bool confirmable = needsConfirmation(response);
    // Saved, synced, before the terminal prints anything: a run that ends
    // from here on leaves the approval to be undone at the next start. One
    // the manager holds as confirmed already is a done deal.
    if (confirmable) {
        kept.pending = pending;
    } else {
        keepSettled(pending);
        kept.heldConfirmed = pending.sale.control;
    }
    save();
    folders_.removeResponse();

    const std::int64_t due = digitsValue(trimmedText(response.value(field::amountDue)));
    if (due > 0)
        return partialApproval(pending, confirmable, due, exchange.cents);

    const bool cancellation = sameAsciiName(exchange.request.operation(), "CNC");
    ApprovedResponse approved;
    approved.authorization = response.value(field::authorization);
    approved.acquirer = pending.network;
    approved.brand = pending.sale.brand;
    approved.nsu = pending.nsu;
    approved.nsuNumber = digitsValue(pending.nsu);
    approved.control = pending.sale.control;
    approved.establishmentReceipt = cancellation ? pending.sale.cancellationShopReceipt : pending.sale.shopReceipt;
    approved.customerReceipt = cancellation ? pending.sale.cancellationCustomerReceipt : pending.sale.customerReceipt;
    IterationResponse iteration;
    iteration.kind = responseKind::finished;
    if (!text.empty())
        iteration.message = MessageResponse { text };
    iteration.approved = approved;
    return iteration;
}

IterationResponse TefDialClient::refusal(int code, const std::string& reason)
{
    IterationResponse iteration;
    iteration.kind = 2;
    iteration.refused = RefusedResponse { code, reason };
    return iteration;
}

IterationResponse TefDialClient::partialApproval(
    const TefDialPending& pending, bool confirmable, std::int64_t due, std::int64_t asked)
{
    // The terminal never claims amounts still due: a sale approved for less
    // than asked is not the sale the PDV asked for.
    const std::string amounts = "faltam " + formatReais(static_cast<double>(due) / 100) + " de "
        + formatReais(static_cast<double>(asked) / 100);
    if (!confirmable) {
        heldConfirmedAnswered();
        return refusal(0,
            "O gerenciador de pagamento aprovou só uma parte do valor (" + amounts
                + ") e já a deu por confirmada. Cancele-a (CANCELA) com o número de controle " + pending.sale.control
                + ".");
    }
    settle("NCN");
    return refusal(
        0, "O gerenciador de pagamento aprovou só uma parte do valor (" + amounts + "); a transação foi desfeita.");
}

void TefDialClient::heldConfirmedAnswered()
{
    if (store().heldConfirmed.empty())
        return;
    store().heldConfirmed.clear();
    save();
}

void TefDialClient::keepSettled(const TefDialPending& pending)
{
    TefDialStore& kept = store();
    if (sameAsciiName(pending.operation, "CNC")) {
        if (TefDialSale* sale = kept.find(pending.sale.control)) {
            sale->cancelled = true;
            sale->cancellationCustomerReceipt = pending.sale.cancellationCustomerReceipt;
            sale->cancellationShopReceipt = pending.sale.cancellationShopReceipt;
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
    handOver(request);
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
    if (!store().pending) {
        // One the manager held as confirmed needs no CNF: it is done.
        if (store().heldConfirmed.empty())
            return resultCode::notFound;
        heldConfirmedAnswered();
        return resultCode::success;
    }
    return settle("CNF");
}

int TefDialClient::UndoPayment()
{
    if (reprinting_) {
        reprinting_ = false;
        return resultCode::success;
    }
    TefDialStore& kept = store();
    if (!kept.pending) {
        // No NCN undoes what the manager holds as confirmed: it stands.
        if (kept.heldConfirmed.empty())
            return resultCode::notFound;
        heldConfirmedAnswered();
        return resultCode::alreadyConfirmed;
    }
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
    // Selector 1 both copies, 2 the customer's, 3 the establishment's; a
    // cancelled sale's are its cancellation's.
    if (selector != 2)
        approved.establishmentReceipt = sale->cancelled ? sale->cancellationShopReceipt : sale->shopReceipt;
    if (selector != 3)
        approved.customerReceipt = sale->cancelled ? sale->cancellationCustomerReceipt : sale->customerReceipt;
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
    unsupported(pinpadReadingName(request.kind));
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
