/*
 * Stands between the terminal and a payment client, passing each call on and writing a line with
 * its arguments and its result or failure. A call runs through recorded, writeEntry and writeLine,
 * which has timedLine build the text and appendToJournal store it; the robot's actions join at
 * writeLine. Two things are remembered between calls: the version of a run not yet announced, and
 * whether the last iteration asked for a secret, which Iterate sets and SendParameter reads. A
 * line that cannot be written is logged and does not fail the payment call.
 */
#include "payment/paymentJournal.h"

#include "framework/fileIo.h"
#include "framework/libFiles.h"
#include "framework/liblog.h"
#include "framework/textCodec.h"
#include "payment/jsonText.h"
#include "payment/responseJson.h"
#include "platform/clock.h"
#include "platform/fileAppend.h"
#include "platform/systemLocale.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <utility>
#include <vector>

namespace payment {

namespace {

// The members of an object of a line; no members make {}, as an argument
// list without arguments is written.
class Fields {
public:
    // An empty {} given as the arguments of a call picks this constructor.
    Fields() = default;
    // Not explicit, so that the braced lists at the calls below convert to Fields by themselves. A
    // name given twice keeps its last value.
    Fields(std::initializer_list<std::pair<const char*, Json>> members)
    {
        for (const auto& [name, value] : members)
            json_[name] = value;
    }

    void insert(const char* name, Json value) { json_[name] = std::move(value); }
    const Json& json() const { return json_; }

private:
    // Starts as an object because a default Json is null and would be written as null instead of
    // {}.
    Json json_ = Json::object();
};

std::string localTimestamp()
{
    // One reading of the clock serves both parts: with two, the second could change in between and
    // the old second be joined to the new fraction.
    const platform::TimePoint now = platform::now();
    const std::tm local = platform::localTime(now);
    const auto milliseconds
        = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    char fraction[8];
    // Padded to three digits, so 7 ms reads ".007" and not ".7". The remainder is negative for a
    // time before the epoch, and is then written as zero.
    std::snprintf(fraction, sizeof fraction, ".%03d", static_cast<int>(milliseconds < 0 ? 0 : milliseconds));
    return formatDateTime(local) + fraction;
}

// The size is looked at before the line is added, so a journal can pass the cap by its last line.
// At the cap it is renamed to the previous name, replacing the file kept there, and the line goes
// to the usual name again.
void appendToJournal(const JournalFile& file, const std::string& line)
{
    const std::string folder = file_logsfolder();
    const std::string journal = folder + std::string(file.name);
    std::error_code error;
    // On failure, as when there is no journal yet, file_size returns the largest value, which
    // would pass the comparison; the test of the error, made after it, prevents the rename. The
    // rename itself throws when it fails, and the line is then not written.
    if (std::filesystem::file_size(fsPath(journal), error) >= journalSizeCap && !error)
        std::filesystem::rename(fsPath(journal), fsPath(folder + std::string(file.previousName)));
    platform::appendLine(journal, line);
}

// The time first, then the fields in the order given: the line reads in
// the order things happened, whatever their names.
std::string timedLine(const std::vector<std::pair<const char*, Json>>& fields)
{
    // Joined by hand because a Json object is written in the order of its names, which would put
    // "args" before "call" and "time" last. The field names go in unescaped, so they must be plain
    // literals. A line reads like
    // {"time":"...","call":"PayDebit","args":{"amount":10.5},"result":0}.
    std::string line = "{\"time\":" + compactJson(localTimestamp());
    for (const auto& [name, value] : fields)
        line += ",\"" + std::string(name) + "\":" + compactJson(value);
    return line + '}';
}

// The version of the run whose first line is still to be written.
std::optional<std::string>& unannouncedRun()
{
    // One for the whole program, shared by whatever writes through writeLine; empty once the run's
    // line is written.
    static std::optional<std::string> version;
    return version;
}

// Writes a line made of the time and the fields, in that order; a journal
// that cannot be written is reported once, under the routine given.
void writeLine(const JournalFile& file, bool& failureReported, const char* routine,
    const std::vector<std::pair<const char*, Json>>& fields) noexcept
{
    try {
        // The version is cleared after its line is stored. If that write throws, the version stays
        // and the next entry tries again, but the present entry is lost with it.
        if (std::optional<std::string>& version = unannouncedRun()) {
            appendToJournal(file, timedLine({ { "run", Fields { { "version", *version } }.json() } }));
            version.reset();
        }
        appendToJournal(file, timedLine(fields));
    } catch (const std::exception& failure) {
        // The flag belongs to the caller and is not reset by a later success, so each holder of a
        // flag reports one failure however many lines are lost.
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

void writeEntry(const JournalFile& file, bool& failureReported, Operation operation, const Fields& args,
    const Json& result) noexcept
{
    // A call that failed has the same three fields, with {"throw": message} as its result.
    writeLine(file, failureReported, "JournaledClient.record",
        { { "call", std::string(operationName(operation)) }, { "args", args.json() }, { "result", result } });
}

// Runs the call, writes its line, and hands back its result or lets its
// failure go on to the caller unchanged.
template <typename Call, typename Describe>
auto recorded(const JournalFile& file, bool& failureReported, Operation operation, const Fields& args, Call&& call,
    Describe&& describe)
{
    try {
        // The line is written after the call returns, so its time is that of the end of the call.
        // The description runs before the result is handed back, which Iterate relies on to note a
        // secret question.
        auto result = call();
        writeEntry(file, failureReported, operation, args, describe(result));
        return result;
    } catch (const std::exception& failure) {
        writeEntry(file, failureReported, operation, args, Fields { { "throw", std::string(failure.what()) } }.json());
        // Rethrows the same exception object, so a PaymentError reaches the terminal with its own
        // type and message.
        throw;
    } catch (...) {
        writeEntry(
            file, failureReported, operation, args, Fields { { "throw", std::string(unknownFailureMessage) } }.json());
        throw;
    }
}

// The description for the calls that return an int: the number is written as it is, zero or not.
Json code(int result)
{
    return result;
}

// Counts characters and not bytes: "ação" gives {"length":4} though it takes six bytes in UTF-8.
Json length(std::string_view typed)
{
    return Fields { { "length", static_cast<std::int64_t>(utf8::characterCount(typed)) } }.json();
}

Json length(std::int64_t typedNumber)
{
    // Digits only; negating the number itself would overflow at its lowest value.
    std::string digits = std::to_string(typedNumber);
    // Drops the sign so that digits alone are counted: 1234 gives 4, -55 gives 2 and 0 gives 1.
    if (digits.front() == '-')
        digits.erase(0, 1);
    return length(digits);
}

} // namespace

// Takes ownership of the client, which must not be null: the methods use it without a check.
JournaledClient::JournaledClient(std::unique_ptr<PaymentClient> client, JournalFile file)
    : client_(std::move(client))
    , file_(file)
{
}

int JournaledClient::CancelPayment(const std::string& text, const std::string& control)
{
    // The pattern of the calls below: the braces become the arguments of the line, the lambda
    // makes the real call and the last argument describes the result. Capturing by reference is
    // sound because recorded runs the lambda before it returns.
    return recorded(
        file_, failureReported_, Operation::CancelPayment, { { "text", text }, { "control", control } },
        [&] { return client_->CancelPayment(text, control); }, code);
}

int JournaledClient::PayDebit(double amount)
{
    return recorded(
        file_, failureReported_, Operation::PayDebit, { { "amount", amount } },
        [&] { return client_->PayDebit(amount); }, code);
}

int JournaledClient::PayCrediario(double amount, const CrediarioDetails& details)
{
    return recorded(
        file_, failureReported_, Operation::PayCrediario,
        { { "amount", amount }, { "installments", details.installments } },
        [&] { return client_->PayCrediario(amount, details); }, code);
}

int JournaledClient::PayCredit(double amount, const CreditDetails& details)
{
    // The plan and the number of instalments are written even when installment is false, so a sale
    // with the default details shows installments 1.
    return recorded(
        file_, failureReported_, Operation::PayCredit,
        { { "amount", amount }, { "installment", details.installment }, { "installmentType", details.installmentType },
            { "installments", details.installments } },
        [&] { return client_->PayCredit(amount, details); }, code);
}

int JournaledClient::ReprintByControl(const std::string& control, int selector)
{
    return recorded(
        file_, failureReported_, Operation::ReprintByControl, { { "control", control }, { "selector", selector } },
        [&] { return client_->ReprintByControl(control, selector); }, code);
}

int JournaledClient::ReprintLast(int selector)
{
    return recorded(
        file_, failureReported_, Operation::ReprintLast, { { "selector", selector } },
        [&] { return client_->ReprintLast(selector); }, code);
}

int JournaledClient::ConfirmPayment()
{
    return recorded(
        file_, failureReported_, Operation::ConfirmPayment, {}, [&] { return client_->ConfirmPayment(); }, code);
}

int JournaledClient::UndoPayment()
{
    return recorded(
        file_, failureReported_, Operation::UndoPayment, {}, [&] { return client_->UndoPayment(); }, code);
}

int JournaledClient::SendParameter(const std::string& answer, int action)
{
    // The answer's text is left out whether or not the question was masked; its length and the
    // action are what the line tells.
    Fields args {
        { "answerLength", static_cast<std::int64_t>(utf8::characterCount(answer)) },
        { "action", action },
    };
    // The member appears only for a secret. The flag is left as it is, so a second answer before
    // the next Iterate is marked too.
    if (secretAsked_)
        args.insert("masked", true);
    return recorded(
        file_, failureReported_, Operation::SendParameter, args, [&] { return client_->SendParameter(answer, action); },
        code);
}

int JournaledClient::Authenticate(const std::string& cnpj, int terminal, const std::string& key)
{
    // The key is passed to the client but not listed among the arguments, which keeps it out of
    // the journal. A new argument that is secret must be left out in the same way.
    return recorded(
        file_, failureReported_, Operation::Authenticate, { { "cnpj", cnpj }, { "terminal", terminal } },
        [&] { return client_->Authenticate(cnpj, terminal, key); }, code);
}

IterationResponse JournaledClient::Iterate()
{
    // The terminal answers the question of an iteration before it iterates
    // again: a call that throws asked nothing.
    secretAsked_ = false;
    return recorded(
        file_, failureReported_, Operation::Iterate, {}, [&] { return client_->Iterate(); },
        [&](const IterationResponse& response) {
            // Noted while the response is being described, so it is in place before the terminal
            // gets the response and can answer. A response without a question leaves it false.
            secretAsked_ = response.parameter && response.parameter->masked;
            return responseToJson(response);
        });
}

std::string JournaledClient::RequestPinpadInfo(const PinpadRequest& request)
{
    // What was typed may be a CPF, a telephone or a password, so the result is reduced to its
    // length. The lambda is needed because length is overloaded and its bare name could not be
    // deduced as a template argument.
    return recorded(
        file_, failureReported_, Operation::RequestPinpadInfo, { { "kind", request.kind } },
        [&] { return client_->RequestPinpadInfo(request); }, [](const std::string& typed) { return length(typed); });
}

int JournaledClient::Configure(const Configuration& configuration)
{
    return recorded(
        file_, failureReported_, Operation::Configure, { { "value", configuration.value } },
        [&] { return client_->Configure(configuration); }, code);
}

RechargeResponse JournaledClient::Recharge(const RechargeDetails& details)
{
    // The telephone number was typed by the operator: only its length goes
    // in, and the receipts, which print it, stay out.
    return recorded(
        file_, failureReported_, Operation::Recharge,
        { { "product", details.product.name }, { "phone", length(details.phone) },
            { "areaCode", length(details.areaCode) }, { "value", details.value } },
        [&] { return client_->Recharge(details); },
        [](const RechargeResponse& response) {
            // Of the response, the approval alone is described; the caller still receives it
            // whole.
            return Fields { { "approved", response.approved } }.json();
        });
}

std::vector<std::string> JournaledClient::ListOperators()
{
    return recorded(
        file_, failureReported_, Operation::ListOperators, {}, [&] { return client_->ListOperators(); },
        [](const std::vector<std::string>& names) {
            // Made an array from the start, so that no operators are written as [] and not as
            // null.
            Json list = Json::array();
            for (const std::string& name : names)
                list.push_back(name);
            return list;
        });
}

std::vector<Product> JournaledClient::ListProducts(const std::string& operatorName)
{
    return recorded(
        file_, failureReported_, Operation::ListProducts, { { "operator", operatorName } },
        [&] { return client_->ListProducts(operatorName); },
        [](const std::vector<Product>& products) {
            // As for the operators, an empty list is written as [].
            Json list = Json::array();
            for (const Product& product : products)
                list.push_back(product.name);
            return list;
        });
}

// Writes nothing by itself: the run's line goes out just ahead of the next entry, so a run that
// journals nothing leaves no trace. Call it before the first entry; a second call before then
// replaces the version.
void journalRunOfVersion(const std::string& version)
{
    unannouncedRun() = version;
}

void journalOperatorAction(const OperatorAction& action) noexcept
{
    // Shared by all the robot's actions and separate from the flag of a JournaledClient, so a
    // failure can be reported once for each.
    static bool failureReported = false;
    try {
        Fields entry;
        // The order of these insertions does not show in the line, since the members of the object
        // are written by name. The optional ones are left out when they do not apply, so a missing
        // member means that the action did not do that.
        entry.insert("step", action.step);
        entry.insert("window", action.window);
        if (!action.windowName.empty())
            entry.insert("name", action.windowName);
        if (action.control)
            entry.insert("control", *action.control);
        if (action.select)
            entry.insert("select", *action.select);
        if (action.cleared)
            entry.insert("clear", true);
        // The length stands in for the typed text, as with the cashier's answers; an empty text
        // that was typed gives 0, while no typing gives no member.
        if (action.typed)
            entry.insert("textLength", static_cast<std::int64_t>(utf8::characterCount(*action.typed)));
        if (action.key)
            entry.insert("key", *action.key);
        if (action.cancelled)
            entry.insert("cancel", true);
        if (action.failure)
            entry.insert("failed", *action.failure);
        writeLine(clientJournal, failureReported, "journalOperatorAction", { { "operator", entry.json() } });
    } catch (...) {
        // Only the journal's own failure can land here, and it was reported.
    }
}

} // namespace payment
