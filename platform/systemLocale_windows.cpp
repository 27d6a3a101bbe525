/*
 * Formats dates, times, names and the decimal separator by the user's Windows regional settings,
 * and converts UTF-8 to the ANSI code page. A time point becomes a local std::tm, which the date
 * and time formatters repack as a SYSTEMTIME; names and the separator are looked up by locale
 * item. Locale text is converted from wide to UTF-8, and a failed call gives an empty text, or a
 * point for the separator.
 */
#include "platform/systemLocale.h"

#include "platform/wideText_windows.h"

#include <windows.h>

namespace platform {
namespace {

// The user's regional settings, as the control panel sets them.
std::string localeText(LCTYPE item)
{
    wchar_t buffer[128];
    const int length = ::GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, item, buffer, 128);
    // The length counts the terminating null: 1 is an empty text, 0 a failure.
    return length > 1 ? utf8Text(std::wstring_view(buffer, static_cast<size_t>(length - 1))) : std::string();
}

SYSTEMTIME systemTime(const std::tm& time)
{
    SYSTEMTIME system {};
    // std::tm counts years from 1900 and months from 0: 126 and 11 become 2026 and 12.
    system.wYear = static_cast<WORD>(time.tm_year + 1900);
    system.wMonth = static_cast<WORD>(time.tm_mon + 1);
    system.wDay = static_cast<WORD>(time.tm_mday);
    system.wDayOfWeek = static_cast<WORD>(time.tm_wday);
    system.wHour = static_cast<WORD>(time.tm_hour);
    system.wMinute = static_cast<WORD>(time.tm_min);
    system.wSecond = static_cast<WORD>(time.tm_sec);
    return system;
}

} // namespace

std::tm localTime(TimePoint time)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm local {};
    ::localtime_s(&local, &seconds);
    return local;
}

std::string shortDate(const std::tm& time)
{
    const SYSTEMTIME system = systemTime(time);
    wchar_t buffer[128];
    const int length
        = ::GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, DATE_SHORTDATE, &system, nullptr, buffer, 128, nullptr);
    return length > 1 ? utf8Text(std::wstring_view(buffer, static_cast<size_t>(length - 1))) : std::string();
}

std::string longTime(const std::tm& time)
{
    const SYSTEMTIME system = systemTime(time);
    wchar_t buffer[128];
    const int length = ::GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, 0, &system, nullptr, buffer, 128);
    return length > 1 ? utf8Text(std::wstring_view(buffer, static_cast<size_t>(length - 1))) : std::string();
}

std::string longMonthName(int month)
{
    if (month < 1 || month > 12)
        return {};
    return localeText(LOCALE_SMONTHNAME1 + static_cast<LCTYPE>(month - 1));
}

// Sunday, 0, gives (0 + 6) % 7 = 6, the seventh name; Monday, 1, gives 0, the first.
std::string longWeekdayName(int weekday)
{
    if (weekday < 0 || weekday > 6)
        return {};
    // Windows counts the days from Monday.
    return localeText(LOCALE_SDAYNAME1 + static_cast<LCTYPE>((weekday + 6) % 7));
}

char decimalSeparator()
{
    const std::string separator = localeText(LOCALE_SDECIMAL);
    // A separator of several UTF-8 bytes cannot fit the char returned, so a point stands in.
    return separator.size() == 1 ? separator[0] : '.';
}

// The PDV's files are in the system's ANSI code page (1252 on a Brazilian
// Windows). A letter the code page lacks becomes its best likeness, or "?".
std::optional<std::string> toAnsiCodePage(std::string_view utf8)
{
    const UINT codePage = ::GetACP();
    if (codePage == CP_UTF8)
        return std::nullopt;
    const std::wstring wide = wideText(utf8);
    if (wide.empty())
        return std::string();
    const int size = static_cast<int>(wide.size());
    // The first call only measures; with an explicit size no terminating null is counted.
    const int length = ::WideCharToMultiByte(codePage, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string ansi(static_cast<size_t>(length), '\0');
    ::WideCharToMultiByte(codePage, 0, wide.data(), size, ansi.data(), length, nullptr, nullptr);
    return ansi;
}

} // namespace platform
