/*
 * Reads the JSON script into a Script, checking every value on the way. loadScript takes the
 * file's bytes to parseScript, which calls readScript; that walks the operations and hands each
 * element of their lists to readAnswer, which in turn passes each value to the small reader for
 * its type. The path of the current value travels down as "where", so a message can name the exact
 * place. The first problem ends the reading by an exception, and no partly read script is
 * returned.
 */
#include "managerScript.h"

#include "managerMessage.h"
#include "payment/strictJson.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace standin {
namespace {

using payment::Json;
using payment::StrictJson;

// The readers below rely on this not returning: they go on to use the value straight after the
// check that calls it.
[[noreturn]] void fail(const std::string& where, const std::string& problem)
{
    StrictJson::fail(where, problem);
}

std::string text(const Json& value, const std::string& where)
{
    return StrictJson::text(value, where);
}

int milliseconds(const Json& value, const std::string& where)
{
    // The type is tested before the value is read as a number. The upper limit of 3,600,000, one
    // hour, is itself accepted and fits an int.
    if (!value.is_number() || value.get<double>() < 0 || value.get<double>() > 3'600'000)
        fail(where, "deve ser um número de milissegundos");
    // A timer takes whole milliseconds: a fraction reads as none at all.
    const double number = value.get<double>();
    // 250.0 gives 250, while 250.5 gives 0.
    return number == std::floor(number) ? static_cast<int>(number) : 0;
}

bool flag(const Json& value, const std::string& where)
{
    return StrictJson::boolean(value, where);
}

ScriptedLines lines(const Json& value, const std::string& where)
{
    ScriptedLines read;
    // Three states come out of this: false sets leftOut, a list sets given even when it is empty,
    // and an absent entry leaves both unset. The value true is no list and fails below.
    if (value.is_boolean() && !value.get<bool>()) {
        read.leftOut = true;
        return read;
    }
    if (!value.is_array())
        fail(where, "deve ser uma lista de linhas ou false");
    for (std::size_t index = 0; index < value.size(); ++index)
        read.lines.push_back(text(value[index], StrictJson::element(where, index)));
    read.given = true;
    return read;
}

std::string fieldName(const std::string& field, const std::string& where)
{
    if (!isFieldName(field))
        fail(where, "\"" + field + "\" não é um campo NNN-NNN");
    return field;
}

// "999-999" is accepted here, unlike in fields(), because it has the shape of a field name; it is
// how a script asks for an unclosed response.
std::vector<std::string> omitted(const Json& value, const std::string& where)
{
    if (!value.is_array())
        fail(where, "deve ser uma lista de campos");
    std::vector<std::string> names;
    for (std::size_t index = 0; index < value.size(); ++index) {
        const std::string path = StrictJson::element(where, index);
        if (!value[index].is_string())
            fail(path, "deve ser um campo NNN-NNN");
        names.push_back(fieldName(value[index].get<std::string>(), path));
    }
    return names;
}

std::vector<std::pair<std::string, std::string>> fields(const Json& value, const std::string& where)
{
    if (!value.is_object())
        fail(where, "deve ser um objeto de campos");
    std::vector<std::pair<std::string, std::string>> read;
    // An entry's key serves both as the field's name and as the last step of the path in messages.
    for (auto field = value.begin(); field != value.end(); ++field) {
        const std::string path = StrictJson::member(where, field.key());
        const std::string name = fieldName(field.key(), path);
        // The response always ends in "999-999 = 0"; "omit" leaves it out.
        if (name == "999-999")
            fail(path, "a última linha é sempre \"999-999 = 0\"; \"omit\" a deixa de fora");
        read.emplace_back(name, text(field.value(), path));
    }
    return read;
}

// Starts from the defaults in ScriptedAnswer and overwrites only what the script names; an unknown
// name is an error, so a misspelt option cannot pass for an absent one. "writeInPlace" and
// "lockFor" are compared after the loop, when both are known in whichever order they came. A
// "writeInPlace" of 0 counts as given, a "lockFor" of 0 does not.
ScriptedAnswer readAnswer(const Json& value, const std::string& where)
{
    if (!value.is_object())
        fail(where, "deve ser um objeto");
    ScriptedAnswer answer;
    for (auto entry = value.begin(); entry != value.end(); ++entry) {
        const std::string& name = entry.key();
        const std::string path = StrictJson::member(where, name);
        const Json& given = entry.value();
        if (name == "acknowledge")
            answer.acknowledge = flag(given, path);
        else if (name == "acknowledgeAfter")
            answer.acknowledgeAfter = milliseconds(given, path);
        else if (name == "respond")
            answer.respond = flag(given, path);
        else if (name == "respondAfter")
            answer.respondAfter = milliseconds(given, path);
        else if (name == "waitForCashier")
            answer.waitForCashier = flag(given, path);
        else if (name == "status")
            answer.status = text(given, path);
        else if (name == "text")
            answer.text = text(given, path);
        else if (name == "textInWindows1252")
            answer.textInWindows1252 = flag(given, path);
        else if (name == "receipt")
            answer.receipt = lines(given, path);
        else if (name == "customerCopy")
            answer.customerCopy = lines(given, path);
        else if (name == "shopCopy")
            answer.shopCopy = lines(given, path);
        else if (name == "reducedReceipt")
            answer.reducedReceipt = lines(given, path);
        else if (name == "omit")
            answer.omit = omitted(given, path);
        else if (name == "fields")
            answer.fields = fields(given, path);
        else if (name == "identification")
            answer.identification = text(given, path);
        else if (name == "earlierResponse")
            answer.earlierResponse = flag(given, path);
        else if (name == "spelling") {
            answer.spelling = text(given, path);
            // An empty text is refused as well: the usual spelling is had only by leaving the
            // entry out.
            if (answer.spelling != "upper" && answer.spelling != "lower")
                fail(path, "deve ser \"upper\" ou \"lower\"");
        } else if (name == "lockFor")
            answer.lockFor = milliseconds(given, path);
        else if (name == "writeInPlace")
            answer.writeInPlace = milliseconds(given, path);
        else
            fail(path, "campo desconhecido");
    }
    // A file held locked is one handed over whole by rename.
    if (answer.writeInPlace && answer.lockFor > 0)
        fail(where, "\"writeInPlace\" e \"lockFor\" não vão juntos");
    return answer;
}

Script readScript(std::string_view json)
{
    const Json root = payment::parseStrictJson(json);
    if (!root.is_object())
        throw ScriptError("o roteiro deve ser um objeto JSON");
    Script script;
    for (auto entry = root.begin(); entry != root.end(); ++entry) {
        // Operations are the protocol's ASCII names, in either letter case.
        std::string operation = entry.key();
        // "crt" and "CRT" become the same key, so if a script has both, their answers join in one
        // list.
        for (char& letter : operation) {
            if (letter >= 'a' && letter <= 'z')
                letter = static_cast<char>(letter - 'a' + 'A');
        }
        if (!entry.value().is_array())
            fail(operation, "deve ser uma lista de respostas");
        const Json& list = entry.value();
        // The map entry is made by the first answer, so an operation with an empty list leaves
        // none. The order of the list is kept, as requests use up the answers in turn.
        for (std::size_t index = 0; index < list.size(); ++index)
            script.answers[operation].push_back(readAnswer(list[index], StrictJson::element(operation, index)));
    }
    return script;
}

} // namespace

Script parseScript(std::string_view json)
{
    // Callers see a fault in the JSON as a ScriptError with the same message. The ScriptError that
    // readScript throws itself, for a root that is no object, passes through as it is.
    try {
        return readScript(json);
    } catch (const payment::StrictJsonError& failure) {
        throw ScriptError(failure.what());
    }
}

Script loadScript(const std::string& path)
{
    // UTF-8 whatever the system's code page.
    std::ifstream file(std::filesystem::path(std::u8string(path.begin(), path.end())), std::ios::binary);
    if (!file)
        throw ScriptError("Não foi possível ler o roteiro \"" + path + "\": " + std::strerror(errno));
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration. The bytes only need to live through the call below, since the Script holds
    // strings of its own.
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return parseScript(bytes);
}

} // namespace standin
