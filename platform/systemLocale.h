#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "platform/clock.h"

// The operating system's regional settings, read once from the user's locale
// (on POSIX systems the LC_* and LANG environment variables). Every text
// returned is UTF-8.
namespace platform {

std::tm localTime(TimePoint time);

// The system's short date format, e.g. 15/12/2026 in Brazil.
std::string shortDate(const std::tm& time);
// The system's long time format, e.g. 14:05:09 in Brazil.
std::string longTime(const std::tm& time);

// Long names; month 1..12, weekday 0 = Sunday .. 6 = Saturday.
std::string longMonthName(int month);
std::string longWeekdayName(int weekday);

// The decimal separator of the system's number notation.
char decimalSeparator();

// The text converted to the system's ANSI code page, or nothing when the
// system has no specific ANSI code page (or it is UTF-8): the caller then
// picks the code page itself.
std::optional<std::string> toAnsiCodePage(std::string_view utf8);

} // namespace platform
