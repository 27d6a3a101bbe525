#include "payment/clisitef/cliSiTefClient.h"

#include "framework/libString.h"
#include "framework/textCodec.h"
#include "payment/clisitef/cliSiTefText.h"
#include "payment/paymentText.h"
#include "platform/clock.h"
#include "platform/systemLocale.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <set>

namespace payment {
namespace {

using clisitef::amountText;
using clisitef::fromLibrary;
using clisitef::toLibrary;

// The library asks for at least this much room on every call.
constexpr size_t bufferSize = 20'000;
// Go on with Continua.
constexpr int goOn = 10'000;
constexpr int abandon = -1;
// A library that never stops answering "go on" to an abort is broken; the
// bound keeps the terminal from hanging on it for ever.
constexpr int abortCallLimit = 1'000;
// How long the library's abort checks are answered in a row before the
// terminal is given its turn.
constexpr std::chrono::milliseconds abortCheckTurn { 100 };

namespace function {
constexpr int debit = 2;
constexpr int credit = 3;
constexpr int reprintSpecific = 113;
constexpr int reprintLast = 114;
constexpr int pendingList = 130;
constexpr int cancelSale = 200;
} // namespace function

namespace command {
constexpr int data = 0;
constexpr int operatorMessage = 1;
constexpr int customerMessage = 2;
constexpr int bothMessage = 3;
constexpr int menuTitle = 4;
constexpr int clearMenuTitle = 14;
constexpr int header = 15;
constexpr int yesNo = 20;
constexpr int menu = 21;
constexpr int pressAKey = 22;
constexpr int abortCheck = 23;
constexpr int supplyField = 29;
constexpr int readField = 30;
constexpr int readCheque = 31;
constexpr int readAmount = 34;
constexpr int readBarcode = 35;
constexpr int readMasked = 41;
constexpr int identifiedMenu = 42;
constexpr int qrFooter = 52;
} // namespace command

namespace field {
constexpr int customerReceipt = 121;
constexpr int shopReceipt = 122;
constexpr int dateTime = 105;
constexpr int institutionCode = 131;
constexpr int brand = 132;
constexpr int siTefNsu = 133;
constexpr int hostNsu = 134;
constexpr int authorization = 135;
constexpr int cancelledAmount = 146;
constexpr int institution = 156;
constexpr int pendingDocument = 160;
constexpr int pendingDate = 163;
constexpr int pendingTime = 164;
constexpr int installments = 505;
constexpr int saleDate = 515;
constexpr int saleDocument = 516;
constexpr int supervisorCode = 500;
} // namespace field

// Credit plans offered in the menus, by their restriction codes: paid at
// once, instalments by the store, instalments by the card issuer.
constexpr const char* onlyAtOnce = "[27;28];";
constexpr const char* onlyByTheStore = "[26;28];";
constexpr const char* onlyByTheIssuer = "[26;27];";

std::string configureFailure(int code)
{
    static const struct {
        int code;
        const char* text;
    } reasons[] = {
        { 1, "o endereço do servidor (clisitef_servidor) é inválido ou não foi encontrado" },
        { 2, "o código da loja (clisitef_loja) é inválido" },
        { 3, "o código do terminal (clisitef_terminal) é inválido" },
        { 6, "erro ao iniciar a comunicação TCP/IP" },
        { 7, "falta memória" },
        { 8, "a biblioteca interna do TEF (CliSiTef) não foi encontrada ou está danificada" },
        { 9, "há endereços de servidor demais (contando os do CliSiTef.ini)" },
        { 10,
            "erro de acesso à pasta da biblioteca (provavelmente sem permissão de escrita); verifique também o "
            "pinpad no CliSiTef.ini e os códigos da loja e do terminal" },
        { 11, "dados inválidos (verifique clisitef_parametros)" },
        { 12, "o modo seguro não está ativo (falta o arquivo de chave no servidor)" },
        { 13, "o caminho da biblioteca é longo demais" },
    };
    std::string reason = "erro não documentado";
    for (const auto& entry : reasons) {
        if (entry.code == code)
            reason = entry.text;
    }
    return "A biblioteca do TEF recusou a configuração (código " + std::to_string(code) + "): " + reason + ".";
}

std::string loopFailure(int code)
{
    static const struct {
        int code;
        const char* text;
    } reasons[] = {
        { -1, "A biblioteca do TEF não foi configurada." },
        { -2, "Operação cancelada pelo operador." },
        { -3, "A biblioteca do TEF não oferece esta função." },
        { -4, "Falta memória para a biblioteca do TEF." },
        { -5, "Sem comunicação com o servidor do TEF." },
        { -6, "Operação cancelada pelo cliente no pinpad." },
        { -8, "A biblioteca interna do TEF é antiga demais para esta função." },
        { -9, "A biblioteca do TEF não tinha operação em andamento." },
        { -10, "Falta um parâmetro obrigatório para a biblioteca do TEF." },
        { -12, "A operação anterior do TEF não terminou." },
        { -13, "Documento fiscal não encontrado nos registros do TEF." },
        { -15, "Operação cancelada pela automação." },
        { -20, "Parâmetro inválido para a biblioteca do TEF." },
        { -30, "Erro de acesso a arquivo da biblioteca do TEF (permissões de leitura e escrita)." },
        { -40, "Transação negada pelo servidor do TEF." },
        { -41, "Dados inválidos." },
        { -43, "Falha no pinpad." },
        { -50, "Transação não segura." },
    };
    for (const auto& entry : reasons) {
        if (entry.code == code)
            return entry.text;
    }
    return code > 0 ? "Transação negada pela autorizadora." : "Erro interno da biblioteca do TEF.";
}

// The field code the library wrote: declared long, which a 64-bit library
// may write as 4 bytes or 8, so only the low 32 bits are read.
int fieldCode(long written)
{
    return static_cast<std::int32_t>(written);
}

std::string lengthHint(short minimum, short maximum)
{
    if (maximum <= 0)
        return {};
    if (minimum == maximum)
        return "\r\n(" + std::to_string(maximum) + " caracteres)";
    return "\r\n(de " + std::to_string(std::max<short>(minimum, 0)) + " a " + std::to_string(maximum) + " caracteres)";
}

// A date of the library's, AAAAMMDD at its start, as DDMMAAAA.
std::string dayMonthYear(const std::string& yearFirst)
{
    if (yearFirst.size() < 8)
        return {};
    return yearFirst.substr(6, 2) + yearFirst.substr(4, 2) + yearFirst.substr(0, 4);
}

std::int64_t digitsValue(const std::string& text)
{
    std::int64_t value = 0;
    for (const char character : text) {
        if (character < '0' || character > '9' || value > 99'999'999'999'999'999)
            return 0;
        value = value * 10 + (character - '0');
    }
    return value;
}

// A writable copy of a text, as the library's routines take char*.
struct Text {
    explicit Text(const std::string& text)
        : bytes(toLibrary(text))
    {
    }
    char* get() { return bytes.data(); }
    std::string bytes;
};

[[noreturn]] void unsupported(const std::string& what)
{
    throw PaymentError("A biblioteca do TEF não oferece " + what + " nesta versão do terminal.");
}

} // namespace

CliSiTefClient::CliSiTefClient(CliSiTefSettings settings, CliSiTefOpener opener)
    : settings_(std::move(settings))
    , opener_(std::move(opener))
    , buffer_(bufferSize, '\0')
{
}

CliSiTefClient::~CliSiTefClient()
{
    try {
        abortUnfinished();
    } catch (...) {
        // Going away: the library holds an unfinished loop until the next
        // run starts a function, which it then refuses until aborted; there
        // is nobody to tell.
    }
}

const CliSiTefCalls& CliSiTefClient::library()
{
    if (!calls_) {
        const CliSiTefCalls calls = opener_(settings_.library);
        Text server(settings_.server);
        Text store(settings_.store);
        Text terminal(settings_.terminal);
        Text parameters(settings_.parameters);
        // The reserved parameter is "pass 0": a null pointer.
        const int result = calls.configure(server.get(), store.get(), terminal.get(), nullptr, parameters.get());
        if (result != 0)
            throw PaymentError(configureFailure(result));
        calls_ = calls;
    }
    return *calls_;
}

CliSiTefStore& CliSiTefClient::store()
{
    if (!store_)
        store_ = loadCliSiTefStore();
    return *store_;
}

void CliSiTefClient::save()
{
    saveCliSiTefStore(store());
}

CliSiTefKey CliSiTefClient::newKey()
{
    CliSiTefStore& kept = store();
    ++kept.sequence;
    save();
    const std::tm local = platform::localTime(platform::now());
    char date[16];
    char time[16];
    std::snprintf(date, sizeof date, "%04d%02d%02d", (local.tm_year + 1900) % 10000, (local.tm_mon + 1) % 100,
        local.tm_mday % 100);
    std::snprintf(time, sizeof time, "%02d%02d%02d", local.tm_hour % 100, local.tm_min % 100, local.tm_sec % 100);
    return { std::to_string(kept.sequence), date, time };
}

int CliSiTefClient::Authenticate(const std::string&, int terminal, const std::string&)
{
    library();
    abortUnfinished();
    terminal_ = std::to_string(terminal);
    if (!pendingsSettled_) {
        settlePendings();
        pendingsSettled_ = true;
    }
    authenticated_ = true;
    return resultCode::success;
}

int CliSiTefClient::Configure(const Configuration&)
{
    return authenticated_ ? resultCode::success : resultCode::notAuthenticated;
}

int CliSiTefClient::startFunction(Purpose purpose, int function, std::int64_t cents, const std::string& restrictions,
    std::map<int, std::string> known)
{
    abortUnfinished();
    // An approval the terminal neither confirmed nor undid before starting
    // another: nobody confirmed it, so it is undone.
    if (store().pending)
        settle(store().pending->stage == CliSiTefStage::Confirming);
    reprinting_ = false;
    standing_ = false;
    Loop loop;
    loop.purpose = purpose;
    loop.function = function;
    loop.cents = cents;
    loop.known = std::move(known);
    loop.key = newKey();
    Text amount(cents > 0 ? amountText(cents) : std::string());
    Text document(loop.key.document);
    Text date(loop.key.date);
    Text time(loop.key.time);
    Text cashier(terminal_);
    Text additional(restrictions);
    const int result = library().start(
        function, amount.get(), document.get(), date.get(), time.get(), cashier.get(), additional.get());
    if (result != goOn)
        loop.ended = result;
    loop_ = std::move(loop);
    return resultCode::success;
}

int CliSiTefClient::startSale(double amount, const std::string& restrictions, int installments)
{
    if (!authenticated_)
        return resultCode::notAuthenticated;
    const std::int64_t cents = std::llround(amount * 100);
    if (cents <= 0)
        return resultCode::invalidRequest;
    std::map<int, std::string> known;
    if (installments > 1)
        known[field::installments] = std::to_string(installments);
    const int function = restrictions.empty() ? function::debit : function::credit;
    return startFunction(Purpose::Payment, function, cents, restrictions, std::move(known));
}

int CliSiTefClient::PayDebit(double amount)
{
    return startSale(amount, {}, 1);
}

int CliSiTefClient::PayCredit(double amount, const CreditDetails& details)
{
    // Plan 1 is the store's instalments, plan 2 the card issuer's.
    if (!details.installment)
        return startSale(amount, onlyAtOnce, 1);
    return startSale(amount, details.installmentType == 2 ? onlyByTheIssuer : onlyByTheStore, details.installments);
}

int CliSiTefClient::PayCrediario(double amount, const CrediarioDetails& details)
{
    // The store's own instalment plan: a credit in instalments by the store.
    return startSale(amount, onlyByTheStore, details.installments);
}

int CliSiTefClient::CancelPayment(const std::string&, const std::string& control)
{
    if (!authenticated_)
        return resultCode::notAuthenticated;
    std::map<int, std::string> known;
    std::int64_t cents = 0;
    // A sale this client made is named to the library at once; another one
    // the operator names when the library asks.
    if (const CliSiTefSale* sale = store().find(control)) {
        known[field::saleDate] = dayMonthYear(sale->dateTime.empty() ? sale->key.date : sale->dateTime);
        known[field::saleDocument] = sale->siTefNsu.empty() ? sale->hostNsu : sale->siTefNsu;
        known[field::cancelledAmount] = amountText(sale->cents);
        cents = sale->cents;
    }
    const int result = startFunction(Purpose::Cancellation, function::cancelSale, 0, {}, std::move(known));
    if (loop_) {
        loop_->cents = cents;
        loop_->subject = std::string(controlDigits(control));
    }
    return result;
}

int CliSiTefClient::reprint(const CliSiTefSale* sale, int function, int selector)
{
    if (!authenticated_)
        return resultCode::notAuthenticated;
    if (selector < 1 || selector > 3)
        return resultCode::invalidRequest;
    std::map<int, std::string> known;
    if (sale) {
        known[field::saleDate] = dayMonthYear(sale->dateTime.empty() ? sale->key.date : sale->dateTime);
        known[field::saleDocument] = sale->siTefNsu.empty() ? sale->hostNsu : sale->siTefNsu;
    }
    const int result = startFunction(Purpose::Reprint, function, 0, {}, std::move(known));
    if (loop_) {
        loop_->selector = selector;
        if (sale)
            loop_->subject = sale->key.document;
    }
    return result;
}

int CliSiTefClient::ReprintByControl(const std::string& control, int selector)
{
    const CliSiTefSale* sale = store().find(control);
    if (!sale)
        return authenticated_ ? resultCode::notFound : resultCode::notAuthenticated;
    const CliSiTefSale copy = *sale;
    return reprint(&copy, function::reprintSpecific, selector);
}

int CliSiTefClient::ReprintLast(int selector)
{
    return reprint(nullptr, function::reprintLast, selector);
}

int CliSiTefClient::proceed(Loop& loop)
{
    const std::string reply = toLibrary(loop.reply);
    std::copy_n(reply.begin(), std::min(reply.size(), buffer_.size() - 1), buffer_.begin());
    int commandWritten = loop.command;
    long typeWritten = loop.fieldType;
    short minimum = loop.minimum;
    short maximum = loop.maximum;
    const int result = library().proceed(&commandWritten, &typeWritten, &minimum, &maximum, buffer_.data(),
        static_cast<int>(buffer_.size()), loop.proceed);
    buffer_.back() = '\0';
    loop.command = commandWritten;
    loop.fieldType = typeWritten;
    loop.minimum = minimum;
    loop.maximum = maximum;
    loop.received = buffer_.data();
    // What was sent may outlive the library's shorter answer past its end;
    // a secret answer is not left lying there until the next call.
    std::fill(buffer_.begin(), buffer_.end(), '\0');
    loop.reply.clear();
    loop.proceed = 0;
    return result;
}

int CliSiTefClient::abort(Loop& loop)
{
    // Leaving after one -1 leaves the library in a state it does not
    // define: it is told again for as long as it asks to go on.
    for (int call = 0; call < abortCallLimit; ++call) {
        loop.reply.clear();
        loop.proceed = abandon;
        const int result = proceed(loop);
        if (result != goOn)
            return result;
    }
    throw PaymentError("A biblioteca do TEF não encerrou a operação cancelada.");
}

void CliSiTefClient::abortUnfinished()
{
    if (!loop_)
        return;
    std::optional<Loop> loop = std::move(loop_);
    loop_.reset();
    if (!loop->ended)
        abort(*loop);
}

IterationResponse CliSiTefClient::question(Loop& loop, std::string prompt)
{
    IterationResponse response;
    response.parameter = ParameterRequest { std::move(prompt) };
    loop.asked = response;
    return response;
}

std::optional<IterationResponse> CliSiTefClient::handleCommand(Loop& loop)
{
    const int type = fieldCode(loop.fieldType);
    const std::string data = fromLibrary(loop.received);
    const auto message = [&](const std::string& text) -> std::optional<IterationResponse> {
        if (isBlankText(text))
            return std::nullopt;
        IterationResponse response;
        response.message = MessageResponse { text };
        return response;
    };
    const auto secret = [&](std::string prompt) {
        IterationResponse response = question(loop, std::move(prompt));
        response.parameter->masked = true;
        loop.asked->parameter->masked = true;
        return response;
    };
    if (const auto known = loop.known.find(type); known != loop.known.end()) {
        switch (loop.command) {
        case command::supplyField:
        case command::readField:
        case command::readAmount:
            loop.reply = known->second;
            return std::nullopt;
        default:
            break;
        }
    }
    switch (loop.command) {
    case command::data:
        // A supervisor's code is the operator's secret: nothing of the
        // approval needs it, and it is kept nowhere.
        if (type != field::supervisorCode)
            loop.fields.emplace_back(type, data);
        return std::nullopt;
    case command::operatorMessage:
    case command::customerMessage:
    case command::bothMessage:
        if (!isBlankText(data))
            loop.lastMessage = data;
        return message(data);
    case command::menuTitle:
        loop.menuTitle = data;
        return std::nullopt;
    case command::clearMenuTitle:
        loop.menuTitle.clear();
        return std::nullopt;
    case command::header:
    case command::qrFooter:
        return message(data);
    case command::yesNo:
        return question(loop, data + "\r\n(S = sim, N = não)");
    case command::menu:
    case command::identifiedMenu: {
        IterationResponse response;
        ListRequest list;
        list.header = loop.menuTitle.empty() ? std::string() : loop.menuTitle + "\r\n";
        for (const clisitef::MenuOption& option : clisitef::menuOptions(data))
            list.header += option.index + " - " + option.text + "\r\n";
        list.header += "(digite o número da opção)";
        response.list = list;
        loop.asked = response;
        return response;
    }
    case command::pressAKey:
        return question(loop, data + "\r\n(tecle ENTER para continuar)");
    case command::readMasked:
        return secret(data + lengthHint(loop.minimum, loop.maximum));
    case command::readField:
        // The library may ask for a supervisor's code as a plain field, and
        // certification wants it masked all the same.
        if (type == field::supervisorCode)
            return secret(data + lengthHint(loop.minimum, loop.maximum));
        return question(loop, data + lengthHint(loop.minimum, loop.maximum));
    case command::readCheque:
    case command::readBarcode:
        return question(loop, data + lengthHint(loop.minimum, loop.maximum));
    case command::readAmount:
        return question(loop, data + "\r\n(valor em reais, por exemplo 12,34)");
    default:
        // A field to supply without the operator that this client does not
        // have, a QR code to draw, a command of a newer library: answered
        // with nothing, and the library goes on.
        return std::nullopt;
    }
}

int CliSiTefClient::SendParameter(const std::string& answer, int action)
{
    if (!loop_ || !loop_->asked)
        return resultCode::success;
    Loop& loop = *loop_;
    const std::string typed = action == answerAction::answered ? trimmedText(answer) : std::string();
    const size_t length = utf8::characterCount(typed);
    const bool fits = length >= static_cast<size_t>(std::max<short>(loop.minimum, 0))
        && (loop.maximum <= 0 || length <= static_cast<size_t>(loop.maximum));
    // Unanswered, a question that needs an answer gives up the operation;
    // a wrong answer is asked again.
    std::optional<std::string> reply;
    bool gaveUp = false;
    switch (loop.command) {
    case command::yesNo:
        reply = clisitef::yesNoAnswer(typed);
        gaveUp = typed.empty();
        break;
    case command::menu:
    case command::identifiedMenu:
        for (const clisitef::MenuOption& option : clisitef::menuOptions(loop.received)) {
            if (option.index == typed)
                reply = typed;
        }
        gaveUp = typed.empty();
        break;
    case command::pressAKey:
        reply = std::string();
        break;
    case command::readAmount:
        reply = typed.empty() ? std::nullopt : clisitef::typedAmount(typed);
        gaveUp = typed.empty();
        break;
    case command::readBarcode:
        // Nothing typed skips the reading and the operation goes on.
        reply = typed.empty() ? std::string("2:") : "0:" + typed;
        break;
    case command::readCheque:
        if (!typed.empty())
            reply = "0:" + typed;
        gaveUp = typed.empty();
        break;
    default:
        if (typed.empty() && loop.minimum <= 0)
            reply = std::string();
        else if (!typed.empty() && fits)
            reply = typed;
        gaveUp = typed.empty() && loop.minimum > 0;
        break;
    }
    if (gaveUp) {
        loop.asked.reset();
        loop.aborting = true;
        return resultCode::success;
    }
    if (!reply) {
        // Asked again, saying why, once.
        constexpr std::string_view invalid = "Resposta inválida.\r\n";
        std::string& prompt = loop.asked->list ? loop.asked->list->header : loop.asked->parameter->prompt;
        if (prompt.rfind(invalid, 0) != 0)
            prompt.insert(0, invalid);
        return resultCode::invalidRequest;
    }
    loop.asked.reset();
    loop.reply = *reply;
    return resultCode::success;
}

IterationResponse CliSiTefClient::Iterate()
{
    if (!loop_) {
        IterationResponse response;
        response.kind = responseKind::finished;
        return response;
    }
    Loop& loop = *loop_;
    if (loop.ended)
        return finish(*loop.ended);
    if (loop.asked)
        return *loop.asked;
    if (loop.aborting)
        return finish(abort(loop));
    // While the library is at the reader or the PIN pad it asks "interrupt?"
    // over and over, and wants each answer at once. They are answered here,
    // and the terminal gets its turn (its windows, the operator's cancel) at
    // a pace that keeps the journal from a line per round.
    const auto started = std::chrono::steady_clock::now();
    for (;;) {
        const int result = proceed(loop);
        if (result != goOn)
            return finish(result);
        if (loop.command == command::abortCheck) {
            if (std::chrono::steady_clock::now() - started < abortCheckTurn)
                continue;
            return IterationResponse {};
        }
        if (std::optional<IterationResponse> response = handleCommand(loop))
            return *response;
    }
}

IterationResponse CliSiTefClient::finish(int result)
{
    const Loop loop = std::move(*loop_);
    loop_.reset();
    if (result == 0)
        return approval(loop);
    IterationResponse response;
    response.kind = 2;
    // A refusal's reason is what the library last showed; its own errors
    // have texts of ours.
    const std::string reason = result > 0 && !isBlankText(loop.lastMessage) ? loop.lastMessage : loopFailure(result);
    response.refused = RefusedResponse { result, reason };
    return response;
}

IterationResponse CliSiTefClient::approval(const Loop& loop)
{
    const auto first = [&](int code) {
        for (const auto& [type, value] : loop.fields) {
            if (type == code)
                return trimmedText(value);
        }
        return std::string();
    };
    // A receipt may come in parts (with several copies of one kind, each
    // follows the other).
    const auto every = [&](int code) {
        std::string joined;
        for (const auto& [type, value] : loop.fields) {
            if (type == code)
                joined += value;
        }
        return joined;
    };
    CliSiTefSale sale;
    sale.key = loop.key;
    sale.cents = loop.cents;
    sale.function = loop.function;
    sale.siTefNsu = first(field::siTefNsu);
    sale.hostNsu = first(field::hostNsu);
    sale.authorization = first(field::authorization);
    sale.brand = first(field::brand);
    sale.institution = first(field::institution);
    if (sale.institution.empty())
        sale.institution = first(field::institutionCode);
    sale.dateTime = first(field::dateTime);
    sale.customerReceipt = every(field::customerReceipt);
    sale.shopReceipt = every(field::shopReceipt);

    ApprovedResponse approved;
    approved.authorization = sale.authorization;
    approved.acquirer = sale.institution;
    approved.brand = sale.brand;
    approved.brandCode = static_cast<int>(digitsValue(sale.brand) % 1'000'000);
    approved.nsu = sale.hostNsu.empty() ? sale.siTefNsu : sale.hostNsu;
    approved.nsuNumber = digitsValue(approved.nsu);
    approved.control = loop.subject.empty() ? loop.key.document : loop.subject;
    approved.customerReceipt = sale.customerReceipt;
    approved.establishmentReceipt = sale.shopReceipt;
    if (loop.purpose == Purpose::Reprint) {
        // Selector 2 the customer's copy alone, 3 the shop's alone.
        if (loop.selector == 2)
            approved.establishmentReceipt.clear();
        if (loop.selector == 3)
            approved.customerReceipt.clear();
        reprinting_ = true;
    } else if (!sale.customerReceipt.empty() || !sale.shopReceipt.empty()) {
        // Saved, synced, before the terminal prints: a run that ends from
        // here on leaves it to be undone at the next start.
        store().pending = CliSiTefPending { CliSiTefStage::Approved, sale };
        save();
    } else {
        // Without receipts the library waits for no finishing.
        store().keep(sale);
        save();
        standing_ = true;
    }
    IterationResponse response;
    response.kind = responseKind::finished;
    response.approved = approved;
    return response;
}

void CliSiTefClient::finalize(bool confirm, const CliSiTefKey& key)
{
    Text document(key.document);
    Text date(key.date);
    Text time(key.time);
    Text additional(std::string {});
    library().finish(confirm ? 1 : 0, document.get(), date.get(), time.get(), additional.get());
}

int CliSiTefClient::settle(bool confirm)
{
    CliSiTefStore& kept = store();
    // Written before the library hears it: a run that ends on the way
    // finishes it the same way at the next start.
    kept.pending->stage = confirm ? CliSiTefStage::Confirming : CliSiTefStage::Undoing;
    save();
    finalize(confirm, kept.pending->sale.key);
    if (confirm)
        kept.keep(kept.pending->sale);
    kept.pending.reset();
    save();
    return resultCode::success;
}

int CliSiTefClient::ConfirmPayment()
{
    abortUnfinished();
    if (reprinting_) {
        reprinting_ = false;
        return resultCode::success;
    }
    if (!store().pending) {
        if (!standing_)
            return resultCode::notFound;
        standing_ = false;
        return resultCode::success;
    }
    return settle(true);
}

int CliSiTefClient::UndoPayment()
{
    abortUnfinished();
    if (reprinting_) {
        reprinting_ = false;
        return resultCode::success;
    }
    if (!store().pending) {
        if (!standing_)
            return resultCode::notFound;
        standing_ = false;
        return resultCode::alreadyConfirmed;
    }
    // One whose confirmation was on its way stays confirmed.
    if (store().pending->stage == CliSiTefStage::Confirming) {
        settle(true);
        return resultCode::alreadyConfirmed;
    }
    return settle(false);
}

std::optional<std::vector<std::pair<int, std::string>>> CliSiTefClient::runQuery(int queried)
{
    Loop loop;
    loop.function = queried;
    loop.key = newKey();
    Text amount(std::string {});
    Text document(loop.key.document);
    Text date(loop.key.date);
    Text time(loop.key.time);
    Text cashier(terminal_);
    Text additional(std::string {});
    int result = library().start(
        queried, amount.get(), document.get(), date.get(), time.get(), cashier.get(), additional.get());
    while (result == goOn) {
        result = proceed(loop);
        if (result != goOn)
            break;
        switch (loop.command) {
        case command::data:
            loop.fields.emplace_back(fieldCode(loop.fieldType), fromLibrary(loop.received));
            break;
        case command::yesNo:
        case command::menu:
        case command::identifiedMenu:
        case command::readField:
        case command::readCheque:
        case command::readAmount:
        case command::readBarcode:
        case command::readMasked:
            // A query nobody can answer is given up.
            result = abort(loop);
            break;
        default:
            break;
        }
    }
    if (result != 0)
        return std::nullopt;
    return loop.fields;
}

void CliSiTefClient::settlePendings()
{
    CliSiTefStore& kept = store();
    std::set<std::pair<std::string, std::string>> settled;
    const auto ours = [&](const std::string& document, const std::string& date) {
        return kept.pending && sameControl(kept.pending->sale.key.document, document)
            && kept.pending->sale.key.date == date;
    };
    if (const auto fields = runQuery(function::pendingList)) {
        // Each document opens with its number; its date and time follow.
        std::vector<CliSiTefKey> listed;
        for (const auto& [type, value] : *fields) {
            if (type == field::pendingDocument)
                listed.push_back({ trimmedText(value), {}, {} });
            else if (type == field::pendingDate && !listed.empty())
                listed.back().date = trimmedText(value);
            else if (type == field::pendingTime && !listed.empty())
                listed.back().time = trimmedText(value);
        }
        for (const CliSiTefKey& key : listed) {
            if (!settled.insert({ std::string(controlDigits(key.document)), key.date }).second)
                continue;
            // Confirmed by this client, or on its way to be: confirmed again;
            // anything else the terminal never confirmed.
            const bool confirmed = kept.findKey(key.document, key.date)
                || (ours(key.document, key.date) && kept.pending->stage == CliSiTefStage::Confirming);
            finalize(confirmed, key);
        }
    }
    if (!kept.pending)
        return;
    const CliSiTefPending pending = *kept.pending;
    const CliSiTefKey& key = pending.sale.key;
    const bool confirming = pending.stage == CliSiTefStage::Confirming;
    if (!settled.count({ std::string(controlDigits(key.document)), key.date })) {
        Text date(key.date);
        Text document(key.document);
        // A library without the count, or one that failed the list, is
        // told all the same: finishing what it no longer holds changes
        // nothing.
        const CliSiTefCalls& calls = library();
        if (!calls.pendingCount || calls.pendingCount(date.get(), document.get()) != -13)
            finalize(confirming, key);
    }
    if (confirming)
        kept.keep(pending.sale);
    kept.pending.reset();
    save();
}

std::string CliSiTefClient::RequestPinpadInfo(const PinpadRequest& request)
{
    unsupported(pinpadReadingName(request.kind));
}

RechargeResponse CliSiTefClient::Recharge(const RechargeDetails&)
{
    unsupported("recarga de celular");
}

std::vector<std::string> CliSiTefClient::ListOperators()
{
    unsupported("recarga de celular (lista de operadoras)");
}

std::vector<Product> CliSiTefClient::ListProducts(const std::string&)
{
    unsupported("recarga de celular (lista de produtos)");
}

} // namespace payment
