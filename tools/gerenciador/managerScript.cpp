#include "managerScript.h"

#include "managerMessage.h"
#include "payment/strictJson.h"

#include <QFile>

namespace standin {
namespace {

using payment::StrictJson;

[[noreturn]] void fail(const std::string& where, const std::string& problem)
{
    StrictJson::fail(where, problem);
}

std::string text(const QJsonValue& value, const std::string& where)
{
    return StrictJson::text(value, where);
}

int milliseconds(const QJsonValue& value, const std::string& where)
{
    if (!value.isDouble() || value.toDouble() < 0 || value.toDouble() > 3'600'000)
        fail(where, "deve ser um número de milissegundos");
    return value.toInt();
}

bool flag(const QJsonValue& value, const std::string& where)
{
    return StrictJson::boolean(value, where);
}

ScriptedLines lines(const QJsonValue& value, const std::string& where)
{
    ScriptedLines read;
    if (value.isBool() && !value.toBool()) {
        read.leftOut = true;
        return read;
    }
    if (!value.isArray())
        fail(where, "deve ser uma lista de linhas ou false");
    const QJsonArray list = value.toArray();
    for (qsizetype index = 0; index < list.size(); ++index)
        read.lines.push_back(text(list.at(index), StrictJson::element(where, index)));
    read.given = true;
    return read;
}

std::string fieldName(const QString& name, const std::string& where)
{
    const std::string field = name.toStdString();
    if (!isFieldName(field))
        fail(where, "\"" + field + "\" não é um campo NNN-NNN");
    return field;
}

std::vector<std::string> omitted(const QJsonValue& value, const std::string& where)
{
    if (!value.isArray())
        fail(where, "deve ser uma lista de campos");
    std::vector<std::string> names;
    const QJsonArray list = value.toArray();
    for (qsizetype index = 0; index < list.size(); ++index) {
        const std::string path = StrictJson::element(where, index);
        if (!list.at(index).isString())
            fail(path, "deve ser um campo NNN-NNN");
        names.push_back(fieldName(list.at(index).toString(), path));
    }
    return names;
}

std::vector<std::pair<std::string, std::string>> fields(const QJsonValue& value, const std::string& where)
{
    if (!value.isObject())
        fail(where, "deve ser um objeto de campos");
    std::vector<std::pair<std::string, std::string>> read;
    const QJsonObject json = value.toObject();
    for (auto field = json.begin(); field != json.end(); ++field) {
        const std::string path = StrictJson::member(where, field.key().toStdString());
        const std::string name = fieldName(field.key(), path);
        // The response always ends in "999-999 = 0"; "omit" leaves it out.
        if (name == "999-999")
            fail(path, "a última linha é sempre \"999-999 = 0\"; \"omit\" a deixa de fora");
        read.emplace_back(name, text(field.value(), path));
    }
    return read;
}

ScriptedAnswer readAnswer(const QJsonValue& value, const std::string& where)
{
    if (!value.isObject())
        fail(where, "deve ser um objeto");
    ScriptedAnswer answer;
    const QJsonObject json = value.toObject();
    for (auto entry = json.begin(); entry != json.end(); ++entry) {
        const std::string name = entry.key().toStdString();
        const std::string path = StrictJson::member(where, name);
        const QJsonValue given = entry.value();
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
    const QJsonDocument document = payment::parseStrictJson(json);
    if (!document.isObject())
        throw ScriptError("o roteiro deve ser um objeto JSON");
    Script script;
    const QJsonObject root = document.object();
    for (auto entry = root.begin(); entry != root.end(); ++entry) {
        const std::string operation = entry.key().toUpper().toStdString();
        if (!entry.value().isArray())
            fail(operation, "deve ser uma lista de respostas");
        const QJsonArray list = entry.value().toArray();
        for (qsizetype index = 0; index < list.size(); ++index)
            script.answers[operation].push_back(readAnswer(list.at(index), StrictJson::element(operation, index)));
    }
    return script;
}

} // namespace

Script parseScript(std::string_view json)
{
    try {
        return readScript(json);
    } catch (const payment::StrictJsonError& failure) {
        throw ScriptError(failure.what());
    }
}

Script loadScript(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        throw ScriptError("Não foi possível ler o roteiro \"" + path + "\": " + file.errorString().toStdString());
    const QByteArray bytes = file.readAll();
    return parseScript(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

} // namespace standin
