/*
 * Builds the complete answer to one request as a Message, keeping nothing between calls.
 * responseTo echoes the request's own fields, settles the status, and for an approval adds the
 * receipt, its copies and the transaction's data, taking the script's lines where given and its
 * own otherwise. The order of the set calls is the order of the lines sent, so moving one moves
 * its line. The script's omissions and then its extra fields come last, over a response that is
 * otherwise finished.
 */
#include "managerResponse.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <vector>

namespace standin {
namespace {

constexpr const char* network = "REDE TESTE";
constexpr const char* brand = "VISA";
constexpr const char* maskedCard = "************1234";
// Last line of the manager's own receipt; a receipt given by the script goes out without it.
constexpr const char* noValue = "TRANSACAO DE TESTE - SEM VALOR";

// Sale is also the fallback for an operation that is neither CNC nor ADM.
enum class Kind { Sale, Cancellation, Menu };

// Works on its own copy, so "cnc" is recognised while the response still repeats the operation as
// the request spelled it.
Kind kindOf(std::string operation)
{
    std::transform(operation.begin(), operation.end(), operation.begin(), [](char character) {
        return character >= 'a' && character <= 'z' ? static_cast<char>(character - 'a' + 'A') : character;
    });
    return operation == "CNC" ? Kind::Cancellation : operation == "ADM" ? Kind::Menu : Kind::Sale;
}

// Cents as the receipts show them: "R$ 12,34".
std::string amountText(const std::string& cents)
{
    // An amount that is empty or not all digits is shown as it came, after "R$ ".
    if (cents.empty()
        || !std::all_of(cents.begin(), cents.end(), [](char digit) { return digit >= '0' && digit <= '9'; }))
        return "R$ " + cents;
    // At least three digits leave one for the reais: "5" becomes "005" and reads "R$ 0,05".
    const std::string padded = std::string(cents.size() < 3 ? 3 - cents.size() : 0, '0') + cents;
    // Leading zeros are dropped: for "001234" whole is 2 and the reais are "12". For all zeros it
    // is npos, larger than any size, which the next test turns into "0".
    const size_t whole = padded.find_first_not_of('0');
    const std::string reais = whole >= padded.size() - 2 ? "0" : padded.substr(whole, padded.size() - 2 - whole);
    return "R$ " + reais + "," + padded.substr(padded.size() - 2);
}

// A line count and its lines, in double quotes as managers write them.
struct LineGroup {
    const char* countField;
    const char* lineStem;
};
constexpr LineGroup receiptGroup { "028-000", "029-" };
constexpr LineGroup reducedGroup { "710-000", "711-" };
constexpr LineGroup customerGroup { "712-000", "713-" };
constexpr LineGroup shopGroup { "714-000", "715-" };
// The groups omit() knows; a group absent from here would keep its lines when its count is
// omitted.
constexpr LineGroup lineGroups[] { receiptGroup, reducedGroup, customerGroup, shopGroup };

void addLines(Message& response, const LineGroup& group, const std::vector<std::string>& lines)
{
    response.set(group.countField, std::to_string(lines.size()));
    for (size_t index = 0; index < lines.size(); ++index) {
        // Room for any count, so that the name is never cut short.
        char name[32];
        std::snprintf(name, sizeof name, "%s%03zu", group.lineStem, index + 1);
        response.set(name, "\"" + lines[index] + "\"");
    }
}

// The script's lines, or the manager's own; false when nothing is written
// (left out, or no lines of its own).
bool addLines(
    Message& response, const LineGroup& group, const ScriptedLines& scripted, const std::vector<std::string>& own)
{
    // An empty list in the script still counts as given: it writes a count of 0 and returns true.
    // Only the manager's own lines are skipped for being empty.
    if (scripted.leftOut || (!scripted.given && own.empty()))
        return false;
    addLines(response, group, scripted.given ? scripted.lines : own);
    return true;
}

// A copy is the receipt under the name of whom it is for; a receipt without
// lines makes no copy.
std::vector<std::string> copyOf(const char* heading, const std::vector<std::string>& receipt)
{
    if (receipt.empty())
        return {};
    std::vector<std::string> copy { heading };
    copy.insert(copy.end(), receipt.begin(), receipt.end());
    return copy;
}

// The field and, for a line count, its lines.
void omit(Message& response, const std::string& name)
{
    if (name == "999-999") {
        response.leaveUnclosed();
        return;
    }
    response.remove(name);
    for (const LineGroup& group : lineGroups) {
        if (name != group.countField)
            continue;
        // The names are collected first because remove() changes the very list being walked.
        std::vector<std::string> lines;
        for (const Message::Field& field : response.fields()) {
            if (field.name.starts_with(group.lineStem))
                lines.push_back(field.name);
        }
        for (const std::string& line : lines)
            response.remove(line);
    }
}

// Looks ahead at the fields responseTo sets at its end, so that the receipt's text can already
// agree with them.
std::string givenOr(const ScriptedAnswer& answer, std::string_view field, std::string otherwise)
{
    for (const auto& [name, value] : answer.fields) {
        if (name == field)
            return value;
    }
    return otherwise;
}

} // namespace

Message responseTo(const Message& request, const ScriptedAnswer& answer, bool cashierAgrees, const Approval& approval)
{
    Message response(
        request.operation(), answer.identification.empty() ? request.identification() : answer.identification);
    const Kind kind = kindOf(request.operation());
    // Only the exact text "0" approves; "00" is a refusal.
    const bool approved = cashierAgrees && answer.status == "0";
    response.set("002-000", request.value("002-000"));
    response.set("003-000", request.value("003-000"));
    response.set("009-000", cashierAgrees ? answer.status : "5");

    // What the copies say follows the fields the script gives.
    const std::string nsu = givenOr(answer, "012-000", std::to_string(approval.sequence));
    // The remainder keeps it at six digits for any count from 0 up: 7 gives 100007, and 900001
    // gives 100001.
    const std::string authorisation = givenOr(answer, "013-000", std::to_string(100000 + approval.sequence % 900000));
    const std::string amount = amountText(request.value("003-000"));
    const std::string heading = kind == Kind::Cancellation ? "COMPROVANTE DE CANCELAMENTO"
        : kind == Kind::Menu                               ? "COMPROVANTE ADMINISTRATIVO"
                                                           : "COMPROVANTE DE VENDA";
    // Without a receipt here the copies and the reduced receipt have no lines of their own either,
    // though the script may still give them.
    const std::vector<std::string> receipt = answer.receipt.leftOut ? std::vector<std::string> {}
        : answer.receipt.given
        ? answer.receipt.lines
        : std::vector<std::string> { heading, "GERENCIADOR SIMULADO", std::string(brand) + " " + maskedCard,
              "VALOR: " + amount, "NSU: " + nsu + "  AUT: " + authorisation, noValue };
    if (approved) {
        response.set("010-000", network);
        response.set("011-000", kind == Kind::Cancellation ? "CANCELAMENTO" : "VENDA");
        response.set("012-000", nsu);
        response.set("013-000", authorisation);
        response.set("022-000", approval.date);
        response.set("023-000", approval.time);
        response.set("027-000", "FIN" + nsu);
        addLines(response, receiptGroup, answer.receipt, receipt);
    }
    // The cashier's refusal outweighs the script's text. An approval without a text stays empty,
    // and then 030-000 is not written.
    const std::string text = !cashierAgrees ? "OPERACAO CANCELADA PELO CLIENTE"
        : !answer.text.empty()              ? answer.text
        : approved                          ? ""
                                            : "TRANSACAO NEGADA";
    if (answer.textInWindows1252 && cashierAgrees && !text.empty())
        response.setInWindows1252("030-000", text);
    else if (!text.empty())
        response.set("030-000", text);
    if (approved) {
        response.set("040-000", brand);
        const std::vector<std::string> reduced = receipt.empty()
            ? std::vector<std::string> {}
            : std::vector<std::string> { std::string(network) + " " + brand + " " + maskedCard,
                  "NSU " + nsu + " AUT " + authorisation + " " + amount };
        addLines(response, reducedGroup, answer.reducedReceipt, reduced);
        const bool customerCopy
            = addLines(response, customerGroup, answer.customerCopy, copyOf("VIA: CLIENTE", receipt));
        const bool shopCopy = addLines(response, shopGroup, answer.shopCopy, copyOf("VIA: ESTABELECIMENTO", receipt));
        response.set("729-000", "2");
        response.set("730-000", kind == Kind::Cancellation ? "51" : kind == Kind::Menu ? "49" : "1");
        // Copied only when present, as an empty 731-000 would differ from none.
        for (const char* asked : { "731-000", "732-000" }) {
            if (const std::optional<std::string> value = request.get(asked))
                response.set(asked, *value);
        }
        // Sum of 1 for the customer's copy and 2 for the shop's: 3 for both, 0 for neither.
        response.set("737-000", std::to_string((customerCopy ? 1 : 0) + (shopCopy ? 2 : 0)));
        response.set("739-000", "1");
        response.set("740-000", maskedCard);
    }
    // Must follow every field set above, or an omitted one would come back. Omitting 012-000
    // removes that field but leaves the NSU in the receipt's text.
    for (const std::string& name : answer.omit)
        omit(response, name);
    // Applied to refusals too, and after the omissions, so a field both omitted and given is sent,
    // at the end. A 030-000 set here loses its Windows-1252 mark and goes out in plain ASCII.
    for (const auto& [name, value] : answer.fields)
        response.set(name, value);
    return response;
}

} // namespace standin
