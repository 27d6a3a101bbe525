#include "standInScript.h"

#include "standInJson.h"

#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>

namespace {

using Kind = StandInJson::Kind;

[[noreturn]] void wrong(const std::string& where, const std::string& what)
{
    throw std::runtime_error("roteiro: " + where + ": " + what);
}

int integerOf(const StandInJson& value, const std::string& where)
{
    if (value.kind != Kind::Number || value.number < std::numeric_limits<int>::min()
        || value.number > std::numeric_limits<int>::max()) {
        wrong(where, "esperava um número inteiro");
    }
    return static_cast<int>(value.number);
}

std::string textOf(const StandInJson& value, const std::string& where)
{
    if (value.kind == Kind::Text) {
        return value.text;
    }
    if (value.kind == Kind::List) {
        std::string joined;
        for (const StandInJson& line : value.items) {
            if (line.kind != Kind::Text) {
                wrong(where, "esperava uma lista de textos");
            }
            joined += line.text;
            joined += '\n';
        }
        return joined;
    }
    wrong(where, "esperava um texto");
}

void requireObject(const StandInJson& value, const std::string& where)
{
    if (value.kind != Kind::Object) {
        wrong(where, "esperava um objeto");
    }
}

// An unknown member is a typing slip in a script; saying so beats a test
// that passes for the wrong reason.
void onlyMembers(const StandInJson& value, const std::string& where, std::initializer_list<std::string_view> known)
{
    for (const auto& [key, member] : value.members) {
        bool found = false;
        for (std::string_view name : known) {
            found = found || key == name;
        }
        if (!found) {
            wrong(where, "membro desconhecido \"" + key + "\"");
        }
    }
}

StandInStep stepOf(const StandInJson& value, const std::string& where)
{
    requireObject(value, where);
    onlyMembers(value, where, { "command", "fieldType", "minimum", "maximum", "text", "end", "waitMilliseconds" });
    StandInStep step;
    const StandInJson* command = value.member("command");
    if (command == nullptr) {
        wrong(where, "falta \"command\"");
    }
    step.command = integerOf(*command, where + ".command");
    if (const StandInJson* member = value.member("fieldType")) {
        step.fieldType = integerOf(*member, where + ".fieldType");
    }
    if (const StandInJson* member = value.member("minimum")) {
        step.minimum = integerOf(*member, where + ".minimum");
    }
    if (const StandInJson* member = value.member("maximum")) {
        step.maximum = integerOf(*member, where + ".maximum");
    }
    if (step.minimum < 0 || step.maximum < 0 || step.minimum > 32767 || step.maximum > 32767) {
        wrong(where, "tamanhos fora de 0..32767");
    }
    if (const StandInJson* member = value.member("text")) {
        step.text = textOf(*member, where + ".text");
    }
    if (const StandInJson* member = value.member("waitMilliseconds")) {
        step.waitMilliseconds = integerOf(*member, where + ".waitMilliseconds");
        if (step.waitMilliseconds < 0 || step.command != 23) {
            wrong(where, "\"waitMilliseconds\" vale só para o comando 23, e não é negativo");
        }
    }
    if (const StandInJson* member = value.member("end")) {
        requireObject(*member, where + ".end");
        for (const auto& [reply, result] : member->members) {
            step.endings[reply] = integerOf(result, where + ".end." + reply);
        }
    }
    return step;
}

StandInTransaction transactionOf(const StandInJson& value, const std::string& where)
{
    requireObject(value, where);
    onlyMembers(value, where, { "function", "steps", "result", "message", "pending" });
    StandInTransaction transaction;
    if (const StandInJson* member = value.member("function")) {
        transaction.function = integerOf(*member, where + ".function");
    }
    if (const StandInJson* member = value.member("steps")) {
        if (member->kind != Kind::List) {
            wrong(where + ".steps", "esperava uma lista");
        }
        for (size_t i = 0; i < member->items.size(); ++i) {
            transaction.steps.push_back(stepOf(member->items[i], where + ".steps[" + std::to_string(i) + "]"));
        }
    }
    if (const StandInJson* member = value.member("result")) {
        transaction.result = integerOf(*member, where + ".result");
    }
    if (transaction.result == 10000) {
        wrong(where + ".result", "10000 não termina o laço");
    }
    if (const StandInJson* member = value.member("message")) {
        transaction.message = textOf(*member, where + ".message");
    }
    if (const StandInJson* member = value.member("pending")) {
        if (member->kind != Kind::Boolean) {
            wrong(where + ".pending", "esperava true ou false");
        }
        transaction.pending = member->boolean;
    }
    return transaction;
}

std::string besideScript(const std::string& path, const std::string& scriptFolder)
{
    if (path.empty() || path.front() == '/' || scriptFolder.empty()) {
        return path;
    }
    return scriptFolder + "/" + path;
}

} // namespace

StandInScript standin_script_parse(const std::string& text, const std::string& scriptFolder)
{
    const StandInJson document = standin_json_parse(text);
    requireObject(document, "documento");
    onlyMembers(document, "documento",
        { "configure", "pinPad", "pendingFolder", "log", "abortRounds", "functions", "sequence" });
    StandInScript script;
    if (const StandInJson* member = document.member("configure")) {
        script.configureResult = integerOf(*member, "configure");
    }
    if (const StandInJson* member = document.member("pinPad")) {
        script.pinPad = integerOf(*member, "pinPad");
    }
    if (const StandInJson* member = document.member("pendingFolder")) {
        script.pendingFolder = besideScript(textOf(*member, "pendingFolder"), scriptFolder);
    }
    if (const StandInJson* member = document.member("log")) {
        script.logPath = besideScript(textOf(*member, "log"), scriptFolder);
    }
    if (const StandInJson* member = document.member("abortRounds")) {
        script.abortRounds = integerOf(*member, "abortRounds");
        if (script.abortRounds < 0 || script.abortRounds > 100) {
            wrong("abortRounds", "esperava 0..100");
        }
    }
    if (const StandInJson* member = document.member("functions")) {
        requireObject(*member, "functions");
        for (const auto& [code, transaction] : member->members) {
            size_t used = 0;
            int function = 0;
            try {
                function = std::stoi(code, &used);
            } catch (const std::exception&) {
                used = 0;
            }
            if (used == 0 || used != code.size()) {
                wrong("functions", "\"" + code + "\" não é um código de função");
            }
            script.functions[function] = transactionOf(transaction, "functions." + code);
        }
    }
    if (const StandInJson* member = document.member("sequence")) {
        if (member->kind != Kind::List) {
            wrong("sequence", "esperava uma lista");
        }
        for (size_t i = 0; i < member->items.size(); ++i) {
            script.sequence.push_back(transactionOf(member->items[i], "sequence[" + std::to_string(i) + "]"));
        }
    }
    return script;
}

StandInScript standin_script_read(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        throw std::runtime_error("roteiro: não abre " + path);
    }
    std::ostringstream content;
    content << file.rdbuf();
    const size_t slash = path.rfind('/');
    return standin_script_parse(content.str(), slash == std::string::npos ? std::string() : path.substr(0, slash));
}
