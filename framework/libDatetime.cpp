#include "framework/libDatetime.h"

#include "framework/liblog.h"
#include "platform/systemLocale.h"

#include <array>
#include <chrono>
#include <cmath>

namespace {

constexpr std::string_view unit = "libDatetime";

using std::chrono::days;
using std::chrono::sys_days;
using std::chrono::year_month_day;

constexpr sys_days epoch = sys_days(std::chrono::year(1899) / 12 / 30);

TDateTime fromDays(sys_days date)
{
    return static_cast<TDateTime>((date - epoch).count());
}

sys_days toDays(TDateTime date)
{
    return epoch + days(static_cast<long long>(std::floor(date)));
}

struct FixedHoliday {
    unsigned month;
    unsigned day;
    const char* name;
};

constexpr std::array<FixedHoliday, 8> fixedHolidays = { {
    { 1, 1, "Confraternização Universal" },
    { 4, 21, "Tiradentes" },
    { 5, 1, "Dia do Trabalho" },
    { 9, 7, "Independência do Brasil" },
    { 10, 12, "Nossa Senhora Aparecida" },
    { 11, 2, "Finados" },
    { 11, 15, "Proclamação da República" },
    { 12, 25, "Natal" },
} };

struct MovableFeast {
    int kind;
    const char* name;
};

// Tested in this order; a later match wins.
constexpr std::array<MovableFeast, 4> movableFeasts = { {
    { ekCarnaval, "Carnaval" },
    { ekSextaFeiraSanta, "Sexta-Feira Santa" },
    { ekPascoa, "Páscoa" },
    { ekCorpusChristi, "Corpus Crist" },
} };

} // namespace

TDateTime dtt_encodedate(int year, int month, int day)
{
    return fromDays(sys_days(std::chrono::year(year) / static_cast<unsigned>(month) / static_cast<unsigned>(day)));
}

TDateTime dtt_encodedatetime(int year, int month, int day, int hour, int minute, int second)
{
    return dtt_encodedate(year, month, day) + (hour * 3600 + minute * 60 + second) / 86400.0;
}

void dtt_decodedate(TDateTime date, int& year, int& month, int& day)
{
    const year_month_day calendar(toDays(date));
    year = static_cast<int>(calendar.year());
    month = static_cast<int>(static_cast<unsigned>(calendar.month()));
    day = static_cast<int>(static_cast<unsigned>(calendar.day()));
}

TDateTime dtt_easter(std::uint16_t year)
{
    // Gauss's rule with the constants of the Gregorian years 1900-2099.
    const int a = year % 19;
    const int b = year % 4;
    const int c = year % 7;
    const int d = (19 * a + 24) % 30;
    const int e = (2 * b + 4 * c + 6 * d + 5) % 7;
    const sys_days easter = sys_days(std::chrono::year(year) / 3 / 22) + days(d + e);
    const year_month_day calendar(easter);
    if (calendar.month() == std::chrono::April && calendar.day() == std::chrono::day(26))
        return fromDays(easter - days(7));
    if (calendar.month() == std::chrono::April && calendar.day() == std::chrono::day(25) && a > 10)
        return fromDays(easter - days(7));
    return fromDays(easter);
}

TDateTime dtt_easteroffset(int kind, TDateTime date)
{
    int year = 0;
    int month = 0;
    int day = 0;
    dtt_decodedate(date, year, month, day);
    const TDateTime easter = dtt_easter(static_cast<std::uint16_t>(year));
    switch (kind) {
    case ekCarnaval:
        return easter - 47;
    case ekSextaFeiraSanta:
        return easter - 2;
    case ekCorpusChristi:
        return easter + 60;
    default:
        return easter;
    }
}

bool dtt_feriado(std::string& name, TDateTime date)
{
    name.clear();
    return log_guarded(unit, "dtt_feriado", [&] {
        int year = 0;
        int month = 0;
        int day = 0;
        dtt_decodedate(date, year, month, day);
        for (const FixedHoliday& holiday : fixedHolidays) {
            if (static_cast<unsigned>(month) == holiday.month && static_cast<unsigned>(day) == holiday.day)
                name = holiday.name;
        }
        // A date that carries a time of day never equals a feast's date.
        for (const MovableFeast& feast : movableFeasts) {
            if (date == dtt_easteroffset(feast.kind, date))
                name = feast.name;
        }
        return !name.empty();
    });
}

void dtt_monthname(int month, std::string& name)
{
    log_guarded(unit, "dtt_monthname",
        [&] { name = month >= 1 && month <= 12 ? platform::longMonthName(month) : std::string(); });
}

void dtt_dayname(int weekday, std::string& name)
{
    log_guarded(unit, "dtt_dayname",
        [&] { name = weekday >= 1 && weekday <= 7 ? platform::longWeekdayName(weekday - 1) : std::string(); });
}
