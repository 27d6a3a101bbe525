#include "standInSession.h"

#include "standInPlace.h"
#include "standInTransactions.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace {

constexpr int loopGoesOn = 10000;
constexpr int resultCancelledByOperator = -2;
constexpr int resultUnknownFunction = -3;
constexpr int resultNotConfigured = -1;
constexpr int resultNoLoop = -9;
constexpr int resultLoopNotFinished = -12;
constexpr int resultUnknownDocument = -13;
constexpr int resultInvalidParameter = -20;
constexpr int resultFileAccess = -30;

constexpr int configureBadAddress = 1;
constexpr int configureBadStore = 2;
constexpr int configureBadTerminal = 3;
constexpr int configureLibraryFaulty = 8;

std::string textOf(const char* text)
{
    return text == nullptr ? std::string() : std::string(text);
}

bool digitsOnly(const std::string& text, size_t size)
{
    if (text.size() != size) {
        return false;
    }
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

// Logged texts stay on one line.
std::string oneLine(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else {
            out += c;
        }
    }
    return out;
}

bool collects(int command)
{
    switch (command) {
    case 20:
    case 21:
    case 29:
    case 30:
    case 31:
    case 34:
    case 35:
    case 41:
    case 42:
        return true;
    default:
        return false;
    }
}

bool menuHasOption(const std::string& menu, const std::string& reply)
{
    size_t position = menu.find('|');
    position = position == std::string::npos ? 0 : position + 1;
    while (position < menu.size()) {
        const size_t colon = menu.find(':', position);
        if (colon == std::string::npos) {
            return false;
        }
        if (menu.compare(position, colon - position, reply) == 0 && !reply.empty()) {
            return true;
        }
        const size_t semicolon = menu.find(';', colon);
        if (semicolon == std::string::npos) {
            return false;
        }
        position = semicolon + 1;
    }
    return false;
}

bool isMoney(const std::string& reply)
{
    size_t i = 0;
    while (i < reply.size() && reply[i] >= '0' && reply[i] <= '9') {
        ++i;
    }
    if (i == 0) {
        return false;
    }
    if (i == reply.size()) {
        return true;
    }
    if (reply[i] != ',' && reply[i] != '.') {
        return false;
    }
    const size_t decimals = reply.size() - i - 1;
    return decimals >= 1 && decimals <= 2 && digitsOnly(reply.substr(i + 1), decimals);
}

// Whether a reply answers its step; one that does not is asked again.
bool replyFits(const StandInStep& step, const std::string& reply)
{
    const auto sizeFits = [&] {
        const int size = static_cast<int>(reply.size());
        return size >= step.minimum && (step.maximum == 0 || size <= step.maximum);
    };
    switch (step.command) {
    case 20:
        return reply == "0" || reply == "1";
    case 21:
    case 42:
        return menuHasOption(step.text, reply);
    case 30:
    case 41:
        return sizeFits();
    case 34:
        return isMoney(reply);
    default:
        return true;
    }
}

void writeBuffer(char* buffer, int bufferSize, const std::string& text)
{
    const size_t room = static_cast<size_t>(bufferSize) - 1;
    const size_t size = std::min(room, text.size());
    std::memcpy(buffer, text.data(), size);
    buffer[size] = '\0';
}

} // namespace

StandInSession& standin_session()
{
    static StandInSession session;
    return session;
}

void StandInSession::log(const std::string& line)
{
    if (script_.logPath.empty()) {
        return;
    }
    std::ofstream file(script_.logPath, std::ios::app);
    file << line << '\n';
}

std::string StandInSession::pendingFolder() const
{
    if (!script_.pendingFolder.empty()) {
        return script_.pendingFolder;
    }
    if (!iniPendingFolder_.empty()) {
        return iniPendingFolder_;
    }
    return "/tmp/ChavesCliSiTef";
}

int StandInSession::configure(const char* address, const char* store, const char* terminal, const char* extra)
{
    std::lock_guard lock(mutex_);
    configured_ = false;
    loop_.reset();
    sequenceUsed_ = 0;
    script_ = StandInScript();
    const StandInPlace place = standin_place();
    iniPendingFolder_ = place.iniPendingFolder;
    if (!place.scriptPath.empty()) {
        try {
            script_ = standin_script_read(place.scriptPath);
        } catch (const std::exception& error) {
            // The PDV only sees a number; the reason goes where an integrator
            // running it looks.
            std::fprintf(stderr, "libclisitef (simulador): %s\n", error.what());
            return configureLibraryFaulty;
        }
    }
    log("configura\t" + oneLine(textOf(address)) + "\t" + oneLine(textOf(store)) + "\t" + oneLine(textOf(terminal))
        + "\t" + oneLine(textOf(extra)));
    if (textOf(address).empty()) {
        return configureBadAddress;
    }
    if (textOf(store).size() != 8) {
        return configureBadStore;
    }
    if (textOf(terminal).size() != 8) {
        return configureBadTerminal;
    }
    configured_ = script_.configureResult == 0;
    return script_.configureResult;
}

std::optional<StandInTransaction> StandInSession::transactionFor(int function, const std::string& extra)
{
    // The sequence is a script of the PDV's starts in order: an entry for
    // another function waits for its own start.
    if (sequenceUsed_ < script_.sequence.size()) {
        const StandInTransaction& candidate = script_.sequence[sequenceUsed_];
        if (!candidate.function || *candidate.function == function) {
            ++sequenceUsed_;
            return candidate;
        }
    }
    const auto named = script_.functions.find(function);
    if (named != script_.functions.end()) {
        return named->second;
    }
    return standin_default_transaction(function, extra);
}

int StandInSession::start(int function, const char* value, const char* coupon, const char* date, const char* time,
    const char* cashier, const char* extra)
{
    std::lock_guard lock(mutex_);
    if (!configured_) {
        return resultNotConfigured;
    }
    log("inicia\t" + std::to_string(function) + "\t" + oneLine(textOf(value)) + "\t" + oneLine(textOf(coupon)) + "\t"
        + oneLine(textOf(date)) + "\t" + oneLine(textOf(time)) + "\t" + oneLine(textOf(cashier)) + "\t"
        + oneLine(textOf(extra)));
    if (loop_) {
        return resultLoopNotFinished;
    }
    const std::string couponText = textOf(coupon);
    const std::string dateText = textOf(date);
    const std::string timeText = textOf(time);
    if (function == standin_function_pending_all || function == standin_function_pending_document) {
        return startListing(function, couponText, dateText);
    }
    if (couponText.empty() || couponText.size() > 20 || !digitsOnly(dateText, 8) || !digitsOnly(timeText, 6)) {
        return resultInvalidParameter;
    }
    const std::optional<StandInTransaction> transaction = transactionFor(function, textOf(extra));
    if (!transaction) {
        return resultUnknownFunction;
    }
    StandInPendings pendings(pendingFolder());
    lastNumber_ = std::max(lastNumber_ + 1, pendings.nextNumber());
    char nsu[16];
    std::snprintf(nsu, sizeof nsu, "%06d", lastNumber_ % 1000000);

    const StandInFiscal fiscal { textOf(value), couponText, dateText, timeText, nsu };
    Loop loop;
    bool receipts = false;
    for (const StandInStep& step : transaction->steps) {
        StandInStep filled = step;
        filled.text = standin_fill(step.text, fiscal);
        receipts = receipts || (step.command == 0 && (step.fieldType == 121 || step.fieldType == 122));
        loop.steps.push_back(std::move(filled));
    }
    if (!transaction->message.empty()) {
        StandInStep message;
        message.command = 1;
        message.text = standin_fill(transaction->message, fiscal);
        loop.steps.push_back(std::move(message));
    }
    loop.result = transaction->result;
    if (transaction->pending.value_or(transaction->result == 0 && receipts)) {
        loop.pending = StandInPending { 'P', couponText, dateText, timeText, function, textOf(value), nsu };
    }
    loop_ = std::move(loop);
    if (loop_->steps.empty()) {
        return end(loop_->result);
    }
    return loopGoesOn;
}

int StandInSession::startListing(int function, const std::string& coupon, const std::string& date)
{
    StandInPendings pendings(pendingFolder());
    std::vector<StandInPending> listed;
    for (const StandInPending& pending : pendings.all()) {
        const bool ofDocument = pending.coupon == coupon && pending.date == date;
        if (pending.state == 'P' && (function == standin_function_pending_all || ofDocument)) {
            listed.push_back(pending);
        }
    }
    if (function == standin_function_pending_document && pendings.pendingCount(coupon, date) < 0) {
        return resultUnknownDocument;
    }
    Loop loop;
    loop.steps = standin_listing_steps(listed);
    loop_ = std::move(loop);
    return loopGoesOn;
}

int StandInSession::end(int result)
{
    std::optional<StandInPending> pending = loop_->pending;
    loop_.reset();
    if (result == 0 && pending) {
        try {
            StandInPendings(pendingFolder()).add(*pending);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "libclisitef (simulador): %s\n", error.what());
            return resultFileAccess;
        }
    }
    return result;
}

int StandInSession::send(
    size_t index, int* command, long* fieldType, short* minimum, short* maximum, char* buffer, int bufferSize)
{
    const StandInStep& step = loop_->steps[index];
    *command = step.command;
    *fieldType = step.fieldType;
    *minimum = static_cast<short>(step.minimum);
    *maximum = static_cast<short>(step.maximum);
    writeBuffer(buffer, bufferSize, step.text);
    loop_->awaiting = collects(step.command) ? std::optional<size_t>(index) : std::nullopt;
    loop_->next = index + 1;
    if (step.command == 23 && step.waitMilliseconds > 0 && !loop_->waitingUntil) {
        loop_->waitingUntil = std::chrono::steady_clock::now() + std::chrono::milliseconds(step.waitMilliseconds);
    }
    return loopGoesOn;
}

int StandInSession::proceed(
    int* command, long* fieldType, short* minimum, short* maximum, char* buffer, int bufferSize, int continuation)
{
    std::lock_guard lock(mutex_);
    if (!configured_) {
        return resultNotConfigured;
    }
    if (!loop_) {
        return resultNoLoop;
    }
    if (command == nullptr || fieldType == nullptr || minimum == nullptr || maximum == nullptr || buffer == nullptr
        || bufferSize <= 0) {
        return resultInvalidParameter;
    }
    const std::string reply(buffer, strnlen(buffer, static_cast<size_t>(bufferSize)));
    log("continua\t" + std::to_string(*command) + "\t" + std::to_string(*fieldType) + "\t"
        + std::to_string(continuation) + "\t" + oneLine(reply));

    // Once the PDV asked to stop, the library winds down whatever the PDV
    // answers next; it ends only after its rounds of 10000, so a PDV that
    // leaves at the first -1 leaves the loop open.
    if (continuation == -1 && loop_->abortRoundsLeft < 0) {
        loop_->abortRoundsLeft = script_.abortRounds;
    }
    if (loop_->abortRoundsLeft >= 0) {
        if (loop_->abortRoundsLeft == 0) {
            loop_.reset();
            return resultCancelledByOperator;
        }
        --loop_->abortRoundsLeft;
        *command = 13;
        *fieldType = -1;
        *minimum = 0;
        *maximum = 0;
        writeBuffer(buffer, bufferSize, "");
        return loopGoesOn;
    }

    if (continuation == 1) {
        const size_t from = loop_->awaiting.value_or(loop_->next);
        for (size_t i = from; i-- > 0;) {
            if (collects(loop_->steps[i].command)) {
                return send(i, command, fieldType, minimum, maximum, buffer, bufferSize);
            }
        }
        if (loop_->awaiting) {
            return send(*loop_->awaiting, command, fieldType, minimum, maximum, buffer, bufferSize);
        }
    } else if (loop_->awaiting) {
        const StandInStep& asked = loop_->steps[*loop_->awaiting];
        if (!replyFits(asked, reply)) {
            return send(*loop_->awaiting, command, fieldType, minimum, maximum, buffer, bufferSize);
        }
        const auto ending = asked.endings.find(reply);
        if (ending != asked.endings.end()) {
            const int result = ending->second;
            loop_.reset();
            return result;
        }
    }
    if (loop_->waitingUntil) {
        // Still at the reader: the call takes its time, as the card is
        // awaited, and the library asks again whether to interrupt.
        const auto now = std::chrono::steady_clock::now();
        if (now < *loop_->waitingUntil) {
            std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
                *loop_->waitingUntil - now, std::chrono::milliseconds(100)));
            return send(loop_->next - 1, command, fieldType, minimum, maximum, buffer, bufferSize);
        }
        loop_->waitingUntil.reset();
    }
    if (loop_->next < loop_->steps.size()) {
        return send(loop_->next, command, fieldType, minimum, maximum, buffer, bufferSize);
    }
    return end(loop_->result);
}

void StandInSession::finish(short confirm, const char* coupon, const char* date, const char* time, const char* extra)
{
    std::lock_guard lock(mutex_);
    log("finaliza\t" + std::to_string(confirm) + "\t" + oneLine(textOf(coupon)) + "\t" + oneLine(textOf(date)) + "\t"
        + oneLine(textOf(time)) + "\t" + oneLine(textOf(extra)));
    if (!configured_ || (confirm != 0 && confirm != 1)) {
        return;
    }
    try {
        StandInPendings(pendingFolder()).finish(textOf(coupon), textOf(date), confirm == 1);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "libclisitef (simulador): %s\n", error.what());
    }
}

int StandInSession::pendingCount(const char* date, const char* coupon)
{
    std::lock_guard lock(mutex_);
    if (!configured_) {
        return resultNotConfigured;
    }
    const int count = StandInPendings(pendingFolder()).pendingCount(textOf(coupon), textOf(date));
    return count < 0 ? resultUnknownDocument : count;
}

int StandInSession::pinPad()
{
    std::lock_guard lock(mutex_);
    return script_.pinPad;
}

int StandInSession::flushMessages()
{
    std::lock_guard lock(mutex_);
    return configured_ ? 0 : resultNotConfigured;
}
