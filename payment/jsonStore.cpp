#include "payment/jsonStore.h"

#include "framework/fileIo.h"
#include "payment/paymentClient.h"
#include "platform/fileReplace.h"

#include <QJsonDocument>
#include <QJsonParseError>

namespace payment {

std::optional<QJsonObject> readJsonStore(
    const std::string& path, const std::function<std::string(const std::string& problem)>& damagedMessage)
{
    const std::optional<std::string> bytes = readFileBytes(path);
    if (!bytes)
        return std::nullopt;
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(*bytes), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw PaymentError(damagedMessage(error.errorString().toStdString()));
    return document.object();
}

void replaceJsonStore(const std::string& path, const QJsonObject& root)
{
    platform::replaceFile(
        path, QJsonDocument(root).toJson(QJsonDocument::Indented).toStdString(), platform::Durability::Synced);
}

} // namespace payment
