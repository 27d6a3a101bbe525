#include "payment/paymentJournal.h"

#include "framework/fileIo.h"
#include "framework/libFiles.h"
#include "framework/liblog.h"
#include "framework/textCodec.h"
#include "payment/responseJson.h"
#include "platform/clock.h"
#include "platform/fileAppend.h"
#include "platform/qtText.h"
#include "platform/systemLocale.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cstdio>
#include <filesystem>

namespace payment {

namespace {

QString field(const char* name)
{
    return QString::fromLatin1(name);
}

std::string jsonText(const QJsonValue& value)
{
    // QJsonDocument serialises only objects and arrays: wrap, then unwrap.
    const QByteArray wrapped = QJsonDocument(QJsonArray { value }).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2).toStdString();
}

std::string localTimestamp()
{
    const platform::TimePoint now = platform::now();
    const std::tm local = platform::localTime(now);
    const auto milliseconds
        = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    char fraction[8];
    std::snprintf(fraction, sizeof fraction, ".%03d", static_cast<int>(milliseconds < 0 ? 0 : milliseconds));
    return formatDateTime(local) + fraction;
}

void appendToJournal(const std::string& line)
{
    const std::string folder = file_logsfolder();
    const std::string journal = folder + std::string(journalFileName);
    std::error_code error;
    if (std::filesystem::file_size(fsPath(journal), error) >= journalSizeCap && !error)
        std::filesystem::rename(fsPath(journal), fsPath(folder + std::string(previousJournalFileName)));
    platform::appendLine(journal, line);
}

std::string timedLine(const std::vector<std::pair<const char*, QJsonValue>>& fields)
{
    std::string line = "{\"time\":" + jsonText(toQString(localTimestamp()));
    for (const auto& [name, value] : fields)
        line += ",\"" + std::string(name) + "\":" + jsonText(value);
    return line + '}';
}

// The version of the run whose first line is still to be written.
std::optional<std::string>& unannouncedRun()
{
    static std::optional<std::string> version;
    return version;
}

// Writes a line made of the time and the fields, in that order; a journal
// that cannot be written is reported once, under the routine given.
void writeLine(
    bool& failureReported, const char* routine, const std::vector<std::pair<const char*, QJsonValue>>& fields) noexcept
{
    try {
        if (std::optional<std::string>& version = unannouncedRun()) {
            appendToJournal(timedLine({ { "run", QJsonObject { { field("version"), toQString(*version) } } } }));
            version.reset();
        }
        appendToJournal(timedLine(fields));
    } catch (const std::exception& failure) {
        if (!failureReported) {
            failureReported = true;
            log_error("pagamento", routine, failure.what(), logWrite);
        }
    } catch (...) {
        if (!failureReported) {
            failureReported = true;
            log_error("pagamento", routine, unknownFailureMessage, logWrite);
        }
    }
}

void writeEntry(bool& failureReported, Operation operation, const QJsonObject& args, const QJsonValue& result) noexcept
{
    writeLine(failureReported, "JournaledClient.record",
        { { "call", toQString(std::string(operationName(operation))) }, { "args", args }, { "result", result } });
}

// Runs the call, writes its line, and hands back its result or lets its
// failure go on to the caller unchanged.
template <typename Call, typename Describe>
auto recorded(bool& failureReported, Operation operation, const QJsonObject& args, Call&& call, Describe&& describe)
{
    try {
        auto result = call();
        writeEntry(failureReported, operation, args, describe(result));
        return result;
    } catch (const std::exception& failure) {
        writeEntry(failureReported, operation, args, QJsonObject { { field("throw"), toQString(failure.what()) } });
        throw;
    } catch (...) {
        writeEntry(failureReported, operation, args,
            QJsonObject { { field("throw"), toQString(std::string(unknownFailureMessage)) } });
        throw;
    }
}

QJsonValue code(int result)
{
    return result;
}

QJsonObject length(std::string_view typed)
{
    return { { field("length"), static_cast<qint64>(utf8::characterCount(typed)) } };
}

QJsonObject length(std::int64_t typedNumber)
{
    // Digits only; negating the number itself would overflow at its lowest value.
    std::string digits = std::to_string(typedNumber);
    if (digits.front() == '-')
        digits.erase(0, 1);
    return length(digits);
}

} // namespace

JournaledClient::JournaledClient(std::unique_ptr<PaymentClient> client)
    : client_(std::move(client))
{
}

int JournaledClient::CancelPayment(const std::string& text, const std::string& control)
{
    return recorded(
        failureReported_, Operation::CancelPayment,
        { { field("text"), toQString(text) }, { field("control"), toQString(control) } },
        [&] { return client_->CancelPayment(text, control); }, code);
}

int JournaledClient::PayDebit(double amount)
{
    return recorded(
        failureReported_, Operation::PayDebit, { { field("amount"), amount } },
        [&] { return client_->PayDebit(amount); }, code);
}

int JournaledClient::PayCrediario(double amount, const CrediarioDetails& details)
{
    return recorded(
        failureReported_, Operation::PayCrediario,
        { { field("amount"), amount }, { field("installments"), details.installments } },
        [&] { return client_->PayCrediario(amount, details); }, code);
}

int JournaledClient::PayCredit(double amount, const CreditDetails& details)
{
    return recorded(
        failureReported_, Operation::PayCredit,
        { { field("amount"), amount }, { field("installment"), details.installment },
            { field("installmentType"), details.installmentType }, { field("installments"), details.installments } },
        [&] { return client_->PayCredit(amount, details); }, code);
}

int JournaledClient::ReprintByControl(const std::string& control, int selector)
{
    return recorded(
        failureReported_, Operation::ReprintByControl,
        { { field("control"), toQString(control) }, { field("selector"), selector } },
        [&] { return client_->ReprintByControl(control, selector); }, code);
}

int JournaledClient::ReprintLast(int selector)
{
    return recorded(
        failureReported_, Operation::ReprintLast, { { field("selector"), selector } },
        [&] { return client_->ReprintLast(selector); }, code);
}

int JournaledClient::ConfirmPayment()
{
    return recorded(
        failureReported_, Operation::ConfirmPayment, {}, [&] { return client_->ConfirmPayment(); }, code);
}

int JournaledClient::UndoPayment()
{
    return recorded(
        failureReported_, Operation::UndoPayment, {}, [&] { return client_->UndoPayment(); }, code);
}

int JournaledClient::SendParameter(const std::string& answer, int action)
{
    QJsonObject args {
        { field("answerLength"), static_cast<qint64>(utf8::characterCount(answer)) },
        { field("action"), action },
    };
    if (secretAsked_)
        args.insert(field("masked"), true);
    return recorded(
        failureReported_, Operation::SendParameter, args, [&] { return client_->SendParameter(answer, action); }, code);
}

int JournaledClient::Authenticate(const std::string& cnpj, int terminal, const std::string& key)
{
    return recorded(
        failureReported_, Operation::Authenticate, { { field("cnpj"), toQString(cnpj) }, { field("terminal"), terminal } },
        [&] { return client_->Authenticate(cnpj, terminal, key); }, code);
}

IterationResponse JournaledClient::Iterate()
{
    // The terminal answers the question of an iteration before it iterates
    // again: a call that throws asked nothing.
    secretAsked_ = false;
    return recorded(
        failureReported_, Operation::Iterate, {}, [&] { return client_->Iterate(); },
        [&](const IterationResponse& response) {
            secretAsked_ = response.parameter && response.parameter->masked;
            return responseToJson(response);
        });
}

std::string JournaledClient::RequestPinpadInfo(const PinpadRequest& request)
{
    return recorded(
        failureReported_, Operation::RequestPinpadInfo, { { field("kind"), request.kind } },
        [&] { return client_->RequestPinpadInfo(request); }, [](const std::string& typed) { return length(typed); });
}

int JournaledClient::Configure(const Configuration& configuration)
{
    return recorded(
        failureReported_, Operation::Configure, { { field("value"), configuration.value } },
        [&] { return client_->Configure(configuration); }, code);
}

RechargeResponse JournaledClient::Recharge(const RechargeDetails& details)
{
    // The telephone number was typed by the operator: only its length goes
    // in, and the receipts, which print it, stay out.
    return recorded(
        failureReported_, Operation::Recharge,
        { { field("product"), toQString(details.product.name) }, { field("phone"), length(details.phone) },
            { field("areaCode"), length(details.areaCode) }, { field("value"), details.value } },
        [&] { return client_->Recharge(details); },
        [](const RechargeResponse& response) {
            return QJsonObject { { field("approved"), response.approved } };
        });
}

std::vector<std::string> JournaledClient::ListOperators()
{
    return recorded(
        failureReported_, Operation::ListOperators, {}, [&] { return client_->ListOperators(); },
        [](const std::vector<std::string>& names) {
            QJsonArray list;
            for (const std::string& name : names)
                list.append(toQString(name));
            return list;
        });
}

std::vector<Product> JournaledClient::ListProducts(const std::string& operatorName)
{
    return recorded(
        failureReported_, Operation::ListProducts, { { field("operator"), toQString(operatorName) } },
        [&] { return client_->ListProducts(operatorName); },
        [](const std::vector<Product>& products) {
            QJsonArray list;
            for (const Product& product : products)
                list.append(toQString(product.name));
            return list;
        });
}

void journalRunOfVersion(const std::string& version)
{
    unannouncedRun() = version;
}

void journalOperatorAction(const OperatorAction& action) noexcept
{
    static bool failureReported = false;
    try {
        QJsonObject entry;
        entry.insert(field("step"), action.step);
        entry.insert(field("window"), toQString(action.window));
        if (!action.windowName.empty())
            entry.insert(field("name"), toQString(action.windowName));
        if (action.control)
            entry.insert(field("control"), toQString(*action.control));
        if (action.select)
            entry.insert(field("select"), toQString(*action.select));
        if (action.cleared)
            entry.insert(field("clear"), true);
        if (action.typed)
            entry.insert(field("textLength"), static_cast<qint64>(utf8::characterCount(*action.typed)));
        if (action.key)
            entry.insert(field("key"), toQString(*action.key));
        if (action.cancelled)
            entry.insert(field("cancel"), true);
        if (action.failure)
            entry.insert(field("failed"), toQString(*action.failure));
        writeLine(failureReported, "journalOperatorAction", { { "operator", entry } });
    } catch (...) {
        // Only the journal's own failure can land here, and it was reported.
    }
}

} // namespace payment
