/*
 * Turns an iteration response into a JSON object and converts a date and time to and from
 * fixed-width text. The kind is written for every response, while the optional parts become keys
 * only when they are set; list items get their time through the same formatter. The parser accepts
 * just the nineteen-character form and refuses impossible dates and times. No state is kept
 * between calls.
 */
#include "payment/responseJson.h"

#include <chrono>
#include <cstdio>

namespace payment {

Json responseToJson(const IterationResponse& response)
{
    Json json = Json::object();
    json["kind"] = response.kind;
    if (response.providerWindows)
        json["providerWindows"] = true;
    if (response.message)
        json["message"] = response.message->text;
    if (response.parameter)
        json["parameter"] = response.parameter->prompt;
    if (response.list) {
        Json items = Json::array();
        for (const ListItem& item : response.list->items) {
            items.push_back({
                { "control", item.control },
                { "acquirer", item.acquirer },
                { "brand", item.brand },
                { "datetime", formatDateTime(item.dateTime) },
                { "value", item.value },
            });
        }
        json["list"] = { { "header", response.list->header }, { "items", std::move(items) } };
    }
    if (response.refused)
        json["refused"] = { { "code", response.refused->code }, { "reason", response.refused->reason } };
    if (response.approved) {
        const ApprovedResponse& approved = *response.approved;
        json["approved"] = {
            { "authorization", approved.authorization },
            { "customerReceipt", approved.customerReceipt },
            { "establishmentReceipt", approved.establishmentReceipt },
            { "acquirer", approved.acquirer },
            { "brand", approved.brand },
            { "nsu", approved.nsu },
            { "nsuNumber", approved.nsuNumber },
            { "control", approved.control },
            { "brandCode", approved.brandCode },
        };
    }
    return json;
}

std::string formatDateTime(const std::tm& dateTime)
{
    // The widths in the format are minimums, so odd fields can print longer: six ints of at most
    // 11 characters, five separators and the terminator make 72.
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
    // A 'd' in the shape demands an ASCII digit and the other characters must match themselves, so
    // number() can subtract '0' without checking again.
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
    // std::tm counts years from 1900 and months from 0: 2026-03 is stored as 126 and 2.
    dateTime.tm_year = number(0, 4) - 1900;
    dateTime.tm_mon = number(5, 2) - 1;
    dateTime.tm_mday = number(8, 2);
    dateTime.tm_hour = number(11, 2);
    dateTime.tm_min = number(14, 2);
    dateTime.tm_sec = number(17, 2);
    const std::chrono::year_month_day date { std::chrono::year(dateTime.tm_year + 1900),
        std::chrono::month(static_cast<unsigned>(dateTime.tm_mon + 1)),
        std::chrono::day(static_cast<unsigned>(dateTime.tm_mday)) };
    // The shape lets through 30 February or month 00, which ok() refuses; a second of 60 is
    // refused too.
    if (!date.ok() || dateTime.tm_hour > 23 || dateTime.tm_min > 59 || dateTime.tm_sec > 59)
        return std::nullopt;
    // Both fields count from 0, Sunday and 1 January being 0: 5 March 2026 gives weekday 4 and day
    // 63.
    dateTime.tm_wday = std::chrono::weekday(std::chrono::sys_days(date)).c_encoding();
    dateTime.tm_yday = static_cast<int>(
        (std::chrono::sys_days(date) - std::chrono::sys_days(date.year() / std::chrono::January / 1)).count());
    // A negative value leaves it to mktime to work out whether summer time applies.
    dateTime.tm_isdst = -1;
    return dateTime;
}

} // namespace payment
