#include "managerScript.h"

#include "platform/lcl/qtText.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace standin {
namespace {

// Never returns, so the readers below can check a value, call this, and then convert it with no
// else branch. The place comes first in the message, as in "CRT[0].status: deve ser um texto".
[[noreturn]] void fail(const std::string& where, const std::string& problem)
{
    throw ScriptError(where + ": " + problem);
}

std::string text(const QJsonValue& value, const std::string& where)
{
    if (!value.isString())
        fail(where, "deve ser um texto");
    return toStdString(value.toString());
}

// Accepts 0 up to 3,600,000, one hour, both ends included. The upper bound also keeps the number
// well within an int.
int milliseconds(const QJsonValue& value, const std::string& where)
{
    if (!value.isDouble() || value.toDouble() < 0 || value.toDouble() > 3'600'000)
        fail(where, "deve ser um número de milissegundos");
    return value.toInt();
}

bool flag(const QJsonValue& value, const std::string& where)
{
    if (!value.isBool())
        fail(where, "deve ser true ou false");
    return value.toBool();
}

// Starts from the defaults of ScriptedAnswer and overwrites just the fields the script names, so
// an empty object {} gives the normal answer. The where argument grows on the way down, for
// instance to "CRT[1].receipt[0]" for the first receipt line of the second sale.
ScriptedAnswer readAnswer(const QJsonValue& value, const std::string& where)
{
    if (!value.isObject())
        fail(where, "deve ser um objeto");
    ScriptedAnswer answer;
    const QJsonObject json = value.toObject();
    for (auto entry = json.begin(); entry != json.end(); ++entry) {
        const std::string name = toStdString(entry.key());
        const std::string path = where + "." + name;
        if (name == "acknowledge")
            answer.acknowledge = flag(entry.value(), path);
        else if (name == "acknowledgeAfter")
            answer.acknowledgeAfter = milliseconds(entry.value(), path);
        else if (name == "respond")
            answer.respond = flag(entry.value(), path);
        else if (name == "respondAfter")
            answer.respondAfter = milliseconds(entry.value(), path);
        else if (name == "waitForCashier")
            answer.waitForCashier = flag(entry.value(), path);
        else if (name == "status")
            answer.status = text(entry.value(), path);
        else if (name == "text")
            answer.text = text(entry.value(), path);
        else if (name == "textInWindows1252")
            answer.textInWindows1252 = flag(entry.value(), path);
        else if (name == "identification")
            answer.identification = text(entry.value(), path);
        else if (name == "earlierResponse")
            answer.earlierResponse = flag(entry.value(), path);
        else if (name == "lockFor")
            answer.lockFor = milliseconds(entry.value(), path);
        else if (name == "receipt") {
            if (!entry.value().isArray())
                fail(path, "deve ser uma lista de linhas");
            const QJsonArray lines = entry.value().toArray();
            for (qsizetype index = 0; index < lines.size(); ++index)
                answer.receipt.push_back(text(lines.at(index), path + "[" + std::to_string(index) + "]"));
            // Tells an empty list from no list at all: with "receipt": [] the response carries no
            // receipt lines, while leaving the field out brings the test receipt.
            answer.receiptGiven = true;
        } else if (name == "fields") {
            if (!entry.value().isObject())
                fail(path, "deve ser um objeto de campos");
            const QJsonObject fields = entry.value().toObject();
            for (auto field = fields.begin(); field != fields.end(); ++field)
                answer.fields.emplace_back(
                    toStdString(field.key()), text(field.value(), path + "." + toStdString(field.key())));
        } else {
            // A misspelt name is an error rather than being skipped, since the answer would
            // otherwise quietly keep its default.
            fail(path, "campo desconhecido");
        }
    }
    return answer;
}

} // namespace

Script parseScript(std::string_view json)
{
    QJsonParseError error {};
    const QJsonDocument document
        = QJsonDocument::fromJson(QByteArray(json.data(), static_cast<qsizetype>(json.size())), &error);
    if (error.error != QJsonParseError::NoError)
        throw ScriptError("JSON inválido: " + toStdString(error.errorString()));
    if (!document.isObject())
        throw ScriptError("o roteiro deve ser um objeto JSON");
    Script script;
    const QJsonObject root = document.object();
    for (auto entry = root.begin(); entry != root.end(); ++entry) {
        // Upper case matches the way the manager looks an operation up. Keys that differ just in
        // case, such as "crt" and "CRT", add to the same list. An empty list creates no entry,
        // which has the same effect as leaving the operation out.
        const std::string operation = toStdString(entry.key().toUpper());
        if (!entry.value().isArray())
            fail(operation, "deve ser uma lista de respostas");
        const QJsonArray list = entry.value().toArray();
        for (qsizetype index = 0; index < list.size(); ++index)
            script.answers[operation].push_back(
                readAnswer(list.at(index), operation + "[" + std::to_string(index) + "]"));
    }
    return script;
}

Script loadScript(const std::string& path)
{
    QFile file(toQString(path));
    if (!file.open(QIODevice::ReadOnly))
        throw ScriptError("Não foi possível ler o roteiro \"" + path + "\": " + toStdString(file.errorString()));
    // Must stay alive until parseScript returns, because the string_view only points into it.
    const QByteArray bytes = file.readAll();
    return parseScript(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

} // namespace standin
