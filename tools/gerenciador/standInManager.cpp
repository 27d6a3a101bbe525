#include "standInManager.h"

#include "managerFiles.h"
#include "managerResponse.h"
#include "payment/jsonText.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <utility>

namespace standin {
namespace {

// Often enough that a request is taken at once; well below what a point of
// sale waits for an acknowledgement.
constexpr int pollMilliseconds = 100;

constexpr const char* requestName = "IntPos.001";
constexpr const char* acknowledgementName = "IntPos.Sts";
constexpr const char* responseName = "IntPos.001";

std::string upperCase(std::string text)
{
    for (char& character : text) {
        if (character >= 'a' && character <= 'z')
            character = static_cast<char>(character - 'a' + 'A');
    }
    return text;
}

// The name of an answer's file as the script spells it: managers spell
// them as they like.
std::string spelled(const char* name, const ScriptedAnswer& answer)
{
    std::string text = name;
    if (answer.spelling == "upper")
        return upperCase(text);
    if (answer.spelling == "lower") {
        for (char& character : text) {
            if (character >= 'A' && character <= 'Z')
                character = static_cast<char>(character - 'A' + 'a');
        }
    }
    return text;
}

// Expects the upper-case name that take prepares. Other operations, such as ATV or CNF, end with
// their acknowledgement even if the script asks for a response.
bool answersWithResponse(const std::string& operation)
{
    return operation == "CRT" || operation == "CNC" || operation == "ADM";
}

// A whole number field of the request; 0 when it holds none.
std::int64_t wholeNumber(const std::string& text)
{
    std::int64_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return error == std::errc() && end == text.data() + text.size() ? number : 0;
}

// "ddMMyyyy" and "HHmmss" of the local time now, as the approvals carry it.
std::pair<std::string, std::string> localDateAndTime()
{
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    // The manager's one thread is the only caller.
    const std::tm local = *std::localtime(&now);
    char date[16] {};
    char time[16] {};
    std::strftime(date, sizeof date, "%d%m%Y", &local);
    std::strftime(time, sizeof time, "%H%M%S", &local);
    return { date, time };
}

} // namespace

bool needsCashierWindow(const Script& script)
{
    for (const auto& [operation, answers] : script.answers) {
        for (const ScriptedAnswer& answer : answers) {
            if (answer.waitForCashier)
                return true;
        }
    }
    return false;
}

StandInManager::StandInManager(std::string requestFolder, std::string responseFolder, Script script,
    std::string registerPath, ManagerLoop& loop, CashierWindow* cashierWindow, std::string exchangeFolder)
    : requestFolder_(std::move(requestFolder))
    , responseFolder_(std::move(responseFolder))
    , script_(std::move(script))
    , registerPath_(std::move(registerPath))
    , exchangeFolder_(std::move(exchangeFolder))
    , loop_(loop)
    , cashierWindow_(cashierWindow)
    // A new run does not repeat the NSUs of the last one.
    , sequence_(
          std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count()
          % 100000 * 10)
{
    if (needsCashierWindow(script_) && cashierWindow_ == nullptr)
        throw ScriptError("o roteiro espera o caixa na janela do gerenciador (\"waitForCashier\"), "
                          "mas este gerenciador foi construído sem janelas");
    makeFolders(requestFolder_);
    makeFolders(responseFolder_);
    if (!exchangeFolder_.empty())
        makeFolders(exchangeFolder_);
    loop_.after(0, [this] { lookAgain(); });
}

void StandInManager::lookAgain()
{
    poll();
    loop_.after(pollMilliseconds, [this] { lookAgain(); });
}

void StandInManager::guarded(const std::function<void()>& step)
{
    try {
        step();
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "teftarvik_gerenciador: %s\n", failure.what());
        busy_ = false;
    }
}

void StandInManager::poll()
{
    if (busy_)
        return;
    guarded([this] {
        const std::optional<std::string> path = findEntry(requestFolder_, requestName);
        if (!path)
            return;
        // Still held by its writer: it is read at the next look.
        const HandedFile file = readHanded(*path);
        if (file.state != HandedState::Read)
            return;
        removeFile(*path);
        keepExchanged("REQ", *path, file.bytes);
        const ReadRequest read = readRequest(file.bytes);
        record(read.message, read.fault);
        if (!read.fault.empty()) {
            std::fprintf(
                stderr, "teftarvik_gerenciador: requisição fora do protocolo, sem resposta: %s\n", read.fault.c_str());
            return;
        }
        take(read.message);
    });
}

void StandInManager::keepExchanged(const char* side, std::string_view name, std::string_view bytes)
{
    if (exchangeFolder_.empty())
        return;
    // The file's own name, whatever folder it was found in.
    const size_t slash = name.find_last_of("/\\");
    if (slash != std::string_view::npos)
        name.remove_prefix(slash + 1);
    char number[16];
    std::snprintf(number, sizeof number, "%04d", ++exchanged_);
    handOver(exchangeFolder_, std::string(number) + "-" + side + "-" + std::string(name), bytes);
}

void StandInManager::record(const Message& request, const std::string& fault) const
{
    if (registerPath_.empty())
        return;
    payment::Json fields = payment::Json::object();
    for (const Message::Field& field : request.fields())
        fields[field.name] = field.value;
    // Not a field name, so that no request field can hide it.
    if (!fault.empty())
        fields["falha"] = fault;
    appendLine(registerPath_, payment::compactJson(fields));
}

// Uses the script up: each call removes the front answer of that operation's list. With two
// answers for CRT, the third sale gets the defaults, as does an operation the script does not
// name.
ScriptedAnswer StandInManager::nextAnswer(const std::string& operation)
{
    const auto list = script_.answers.find(operation);
    if (list == script_.answers.end() || list->second.empty())
        return {};
    ScriptedAnswer answer = list->second.front();
    list->second.erase(list->second.begin());
    return answer;
}

void StandInManager::take(const Message& request)
{
    const std::string operation = upperCase(request.operation());
    const ScriptedAnswer answer = nextAnswer(operation);
    if (!answer.acknowledge) {
        if (answersWithResponse(operation) && answer.respond && answer.respondAfter > 0) {
            busy_ = true;
            loop_.after(
                answer.respondAfter, [this, request, answer] { guarded([&] { respond(request, answer, true); }); });
        }
        return;
    }
    busy_ = true;
    loop_.after(answer.acknowledgeAfter, [this, request, answer, operation] {
        guarded([&] {
            acknowledge(request, answer);
            if (!answersWithResponse(operation) || !answer.respond) {
                busy_ = false;
                return;
            }
            if (answer.waitForCashier)
                askCashier(request, answer);
            else
                loop_.after(
                    answer.respondAfter, [this, request, answer] { guarded([&] { respond(request, answer, true); }); });
        });
    });
}

void StandInManager::acknowledge(const Message& request, const ScriptedAnswer& answer)
{
    const Message acknowledgement(
        request.operation(), answer.identification.empty() ? request.identification() : answer.identification);
    handOver(responseFolder_, spelled(acknowledgementName, answer), acknowledgement.bytes());
    keepExchanged("RESP", spelled(acknowledgementName, answer), acknowledgement.bytes());
}

void StandInManager::askCashier(const Message& request, const ScriptedAnswer& answer)
{
    cashierWindow_->ask(request.operation(), wholeNumber(request.value("003-000")),
        [this, request, answer](bool agrees) { guarded([&] { respond(request, answer, agrees); }); });
}

Message StandInManager::response(const Message& request, const ScriptedAnswer& answer, bool cashierAgrees)
{
    const auto [date, time] = localDateAndTime();
    const Approval approval { ++sequence_, date, time };
    return responseTo(request, answer, cashierAgrees, approval);
}

void StandInManager::respond(const Message& request, const ScriptedAnswer& answer, bool cashierAgrees)
{
    if (answer.earlierResponse) {
        // What a manager left of an earlier request: the point of sale must
        // take it for what it is and remove it.
        Message earlier = response(request, answer, true);
        const std::int64_t previous = wholeNumber(request.identification());
        earlier.set("001-000", std::to_string(previous > 1 ? previous - 1 : 999));
        // Its own NSU, so that a point of sale that took it shows it.
        earlier.set("012-000", "9" + earlier.value("012-000"));
        handOver(responseFolder_, spelled(responseName, answer), earlier.bytes());
        keepExchanged("RESP", spelled(responseName, answer), earlier.bytes());
        ScriptedAnswer rest = answer;
        rest.earlierResponse = false;
        loop_.after(
            pollMilliseconds, [this, request, rest, cashierAgrees] { awaitTaken(request, rest, cashierAgrees); });
        return;
    }
    writeResponse(response(request, answer, cashierAgrees), answer);
}

void StandInManager::awaitTaken(const Message& request, const ScriptedAnswer& answer, bool cashierAgrees)
{
    guarded([&] {
        if (findEntry(responseFolder_, responseName)) {
            loop_.after(pollMilliseconds,
                [this, request, answer, cashierAgrees] { awaitTaken(request, answer, cashierAgrees); });
            return;
        }
        respond(request, answer, cashierAgrees);
    });
}

void StandInManager::writeResponse(const Message& response, const ScriptedAnswer& answer)
{
    // Kept whole, as the point of sale reads it in the end.
    keepExchanged("RESP", spelled(responseName, answer), response.bytes());
    if (answer.writeInPlace) {
        // About half of the lines now, never the closing one, so that the
        // point of sale finds an answer still being written.
        const std::vector<std::string> lines = response.lines();
        const size_t firstCount = std::min(lines.size() / 2, response.fields().size());
        std::string first;
        std::string rest;
        for (size_t index = 0; index < lines.size(); ++index)
            (index < firstCount ? first : rest) += lines[index];
        auto file = std::make_shared<InPlaceFile>(responseFolder_, spelled(responseName, answer), first);
        loop_.after(*answer.writeInPlace, [this, file, rest] {
            guarded([&] {
                file->finish(rest);
                busy_ = false;
            });
        });
        return;
    }
    if (answer.lockFor > 0) {
        // Held from before it is in place, as a writer still busy with it
        // would: the point of sale must try again. The lock goes with the
        // last copy of the file, when the timer has run.
        auto held = std::make_shared<OpenFile>(
            handOverLocked(responseFolder_, spelled(responseName, answer), response.bytes()));
        loop_.after(answer.lockFor, [held] {});
    } else {
        handOver(responseFolder_, spelled(responseName, answer), response.bytes());
    }
    busy_ = false;
}

} // namespace standin
