#include "standInTransactions.h"

#include <map>
#include <set>

namespace {

StandInStep data(long fieldType, std::string text)
{
    StandInStep step;
    step.command = 0;
    step.fieldType = fieldType;
    step.text = std::move(text);
    return step;
}

StandInStep display(int command, std::string text)
{
    StandInStep step;
    step.command = command;
    step.text = std::move(text);
    return step;
}

// The restriction codes of a start's ParamAdic: "[27;28;];{...}".
std::set<std::string> restrictions(const std::string& extra)
{
    std::set<std::string> codes;
    const size_t open = extra.find('[');
    const size_t close = extra.find(']', open == std::string::npos ? 0 : open);
    if (open == std::string::npos || close == std::string::npos) {
        return codes;
    }
    std::string code;
    for (size_t i = open + 1; i <= close; ++i) {
        if (extra[i] == ';' || i == close) {
            if (!code.empty()) {
                codes.insert(code);
            }
            code.clear();
        } else if (extra[i] != ' ') {
            code += extra[i];
        }
    }
    return codes;
}

std::string receipt(const std::string& kind, const std::string& copy)
{
    return "      SIMULADOR TEF\n" + kind
        + "\n"
          "VALOR: R$ {value}\n"
          "DOC: {coupon}  NSU: {nsu}\n"
          "DATA: {date} {time}\n"
          "AUT: A{nsu}\n"
        + copy + "\n";
}

} // namespace

std::string standin_fill(const std::string& text, const StandInFiscal& fiscal)
{
    const std::map<std::string, const std::string*> names
        = { { "{value}", &fiscal.value }, { "{coupon}", &fiscal.coupon }, { "{date}", &fiscal.date },
              { "{time}", &fiscal.time }, { "{nsu}", &fiscal.nsu } };
    std::string out;
    for (size_t i = 0; i < text.size();) {
        bool replaced = false;
        if (text[i] == '{') {
            for (const auto& [name, value] : names) {
                if (text.compare(i, name.size(), name) == 0) {
                    out += *value;
                    i += name.size();
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced) {
            out += text[i++];
        }
    }
    return out;
}

std::optional<StandInTransaction> standin_default_transaction(int function, const std::string& extra)
{
    if (function != standin_function_debit && function != standin_function_credit) {
        return std::nullopt;
    }
    const bool credit = function == standin_function_credit;
    StandInTransaction transaction;
    std::vector<StandInStep>& steps = transaction.steps;
    steps.push_back(display(3, "Aguarde, em processamento..."));
    const std::set<std::string> restricted = restrictions(extra);
    if (credit && !(restricted.count("27") && restricted.count("28"))) {
        StandInStep instalments;
        instalments.command = 30;
        instalments.fieldType = 505;
        instalments.minimum = 1;
        instalments.maximum = 2;
        instalments.text = "Numero de parcelas";
        steps.push_back(instalments);
    }
    steps.push_back(data(100, credit ? "0200" : "0100"));
    steps.push_back(data(101, credit ? "Credito" : "Debito a vista"));
    steps.push_back(data(105, "{date}{time}"));
    steps.push_back(data(131, "00005"));
    steps.push_back(data(132, credit ? "00001" : "20002"));
    steps.push_back(data(133, "{nsu}"));
    steps.push_back(data(134, "{nsu}"));
    steps.push_back(data(135, "A{nsu}"));
    steps.push_back(data(156, "SIMULADOR"));
    steps.push_back(data(161, "0"));
    steps.push_back(data(123, "00"));
    const std::string kind = credit ? "CREDITO" : "DEBITO";
    steps.push_back(data(121, receipt(kind, "VIA CLIENTE")));
    steps.push_back(data(122, receipt(kind, "VIA ESTABELECIMENTO")));
    steps.push_back(display(3, "Transacao aprovada"));
    return transaction;
}

std::vector<StandInStep> standin_listing_steps(const std::vector<StandInPending>& pendings)
{
    std::vector<StandInStep> steps;
    steps.push_back(data(210, std::to_string(pendings.size())));
    std::map<std::pair<std::string, std::string>, int> payments;
    for (const StandInPending& pending : pendings) {
        const int index = payments[{ pending.coupon, pending.date }]++;
        steps.push_back(data(160, pending.coupon));
        steps.push_back(data(161, std::to_string(index)));
        steps.push_back(data(163, pending.date));
        steps.push_back(data(164, pending.time));
        steps.push_back(data(211, std::to_string(pending.function)));
        steps.push_back(data(1319, pending.value));
    }
    return steps;
}
