#include "payment/strictJson.h"

#include <QJsonParseError>

namespace payment {

QJsonDocument parseStrictJson(std::string_view content)
{
    constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
    if (content.substr(0, byteOrderMark.size()) == byteOrderMark)
        content.remove_prefix(byteOrderMark.size());

    QJsonParseError error {};
    QJsonDocument document = QJsonDocument::fromJson(
        QByteArray::fromRawData(content.data(), static_cast<qsizetype>(content.size())), &error);
    if (error.error != QJsonParseError::NoError)
        throw StrictJsonError(
            "JSON inválido na " + jsonPlace(content, error.offset) + ": " + error.errorString().toStdString());
    return document;
}

std::string jsonPlace(std::string_view json, qsizetype offset)
{
    size_t line = 1;
    size_t column = 1;
    for (size_t index = 0; index < json.size() && index < static_cast<size_t>(offset); ++index) {
        if (json[index] == '\n') {
            ++line;
            column = 1;
        } else if ((static_cast<unsigned char>(json[index]) & 0xC0) != 0x80) {
            ++column;
        }
    }
    return "linha " + std::to_string(line) + ", coluna " + std::to_string(column);
}

void StrictJson::fail(const std::string& path, const std::string& problem)
{
    throw StrictJsonError(path.empty() ? problem : path + ": " + problem);
}

std::string StrictJson::member(const std::string& path, std::string_view name)
{
    return path.empty() ? std::string(name) : path + "." + std::string(name);
}

std::string StrictJson::element(const std::string& path, qsizetype index)
{
    return path + "[" + std::to_string(index) + "]";
}

QJsonObject StrictJson::object(
    const QJsonValue& value, const std::string& path, std::initializer_list<std::string_view> allowedNames)
{
    if (!value.isObject())
        fail(path, "deve ser um objeto");
    const QJsonObject json = value.toObject();
    for (auto entry = json.begin(); entry != json.end(); ++entry) {
        const std::string name = entry.key().toStdString();
        bool known = false;
        std::string list;
        for (const std::string_view allowed : allowedNames) {
            known = known || name == allowed;
            list += (list.empty() ? "" : ", ") + std::string(allowed);
        }
        if (!known)
            fail(member(path, name), "campo desconhecido (use " + list + ")");
    }
    return json;
}

QJsonArray StrictJson::array(const QJsonValue& value, const std::string& path)
{
    if (!value.isArray())
        fail(path, "deve ser uma lista");
    return value.toArray();
}

std::string StrictJson::text(const QJsonValue& value, const std::string& path)
{
    if (!value.isString())
        fail(path, "deve ser um texto");
    return value.toString().toStdString();
}

double StrictJson::number(const QJsonValue& value, const std::string& path)
{
    if (!value.isDouble())
        fail(path, "deve ser um número");
    return value.toDouble();
}

bool StrictJson::boolean(const QJsonValue& value, const std::string& path)
{
    if (!value.isBool())
        fail(path, "deve ser true ou false");
    return value.toBool();
}

} // namespace payment
