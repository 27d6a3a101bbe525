#include "payment/responseJson.h"

#include "platform/qtText.h"

#include <QJsonArray>

#include <chrono>
#include <cstdio>

namespace payment {

QJsonObject responseToJson(const IterationResponse& response)
{
    QJsonObject json;
    json.insert(QStringLiteral("kind"), response.kind);
    if (response.providerWindows)
        json.insert(QStringLiteral("providerWindows"), true);
    if (response.message)
        json.insert(QStringLiteral("message"), toQString(response.message->text));
    if (response.parameter)
        json.insert(QStringLiteral("parameter"), toQString(response.parameter->prompt));
    if (response.list) {
        QJsonArray items;
        for (const ListItem& item : response.list->items) {
            items.append(QJsonObject {
                { QStringLiteral("control"), toQString(item.control) },
                { QStringLiteral("acquirer"), toQString(item.acquirer) },
                { QStringLiteral("brand"), toQString(item.brand) },
                { QStringLiteral("datetime"), toQString(formatDateTime(item.dateTime)) },
                { QStringLiteral("value"), item.value },
            });
        }
        json.insert(QStringLiteral("list"),
            QJsonObject {
                { QStringLiteral("header"), toQString(response.list->header) }, { QStringLiteral("items"), items } });
    }
    if (response.refused) {
        json.insert(QStringLiteral("refused"),
            QJsonObject { { QStringLiteral("code"), response.refused->code },
                { QStringLiteral("reason"), toQString(response.refused->reason) } });
    }
    if (response.approved) {
        const ApprovedResponse& approved = *response.approved;
        json.insert(QStringLiteral("approved"),
            QJsonObject {
                { QStringLiteral("authorization"), toQString(approved.authorization) },
                { QStringLiteral("customerReceipt"), toQString(approved.customerReceipt) },
                { QStringLiteral("establishmentReceipt"), toQString(approved.establishmentReceipt) },
                { QStringLiteral("acquirer"), toQString(approved.acquirer) },
                { QStringLiteral("brand"), toQString(approved.brand) },
                { QStringLiteral("nsu"), toQString(approved.nsu) },
                { QStringLiteral("nsuNumber"), static_cast<qint64>(approved.nsuNumber) },
                { QStringLiteral("control"), toQString(approved.control) },
                { QStringLiteral("brandCode"), approved.brandCode },
            });
    }
    return json;
}

std::string formatDateTime(const std::tm& dateTime)
{
    char text[80];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", dateTime.tm_year + 1900, dateTime.tm_mon + 1,
        dateTime.tm_mday, dateTime.tm_hour, dateTime.tm_min, dateTime.tm_sec);
    return text;
}

std::optional<std::tm> parseDateTime(std::string_view text)
{
    constexpr std::string_view shape = "dddd-dd-ddTdd:dd:dd";
    if (text.size() != shape.size())
        return std::nullopt;
    for (size_t index = 0; index < shape.size(); ++index) {
        const bool digit = text[index] >= '0' && text[index] <= '9';
        if (shape[index] == 'd' ? !digit : text[index] != shape[index])
            return std::nullopt;
    }
    const auto number = [&](size_t position, size_t length) {
        int value = 0;
        for (size_t index = position; index < position + length; ++index)
            value = value * 10 + (text[index] - '0');
        return value;
    };
    std::tm dateTime {};
    dateTime.tm_year = number(0, 4) - 1900;
    dateTime.tm_mon = number(5, 2) - 1;
    dateTime.tm_mday = number(8, 2);
    dateTime.tm_hour = number(11, 2);
    dateTime.tm_min = number(14, 2);
    dateTime.tm_sec = number(17, 2);
    const std::chrono::year_month_day date { std::chrono::year(dateTime.tm_year + 1900),
        std::chrono::month(static_cast<unsigned>(dateTime.tm_mon + 1)),
        std::chrono::day(static_cast<unsigned>(dateTime.tm_mday)) };
    if (!date.ok() || dateTime.tm_hour > 23 || dateTime.tm_min > 59 || dateTime.tm_sec > 59)
        return std::nullopt;
    dateTime.tm_wday = std::chrono::weekday(std::chrono::sys_days(date)).c_encoding();
    dateTime.tm_yday = static_cast<int>(
        (std::chrono::sys_days(date) - std::chrono::sys_days(date.year() / std::chrono::January / 1)).count());
    dateTime.tm_isdst = -1;
    return dateTime;
}

} // namespace payment
