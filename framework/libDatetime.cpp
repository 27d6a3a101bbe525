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
    // The first year the holiday is kept; 0 for those older than any date
    // the program meets.
    int since;
};

constexpr std::array<FixedHoliday, 9> fixedHolidays = { {
    { 1, 1, "Confraternização Universal", 0 },
    { 4, 21, "Tiradentes", 0 },
    { 5, 1, "Dia do Trabalho", 0 },
    { 9, 7, "Independência do Brasil", 0 },
    { 10, 12, "Nossa Senhora Aparecida", 0 },
    { 11, 2, "Finados", 0 },
    { 11, 15, "Proclamação da República", 0 },
    // Dia Nacional de Zumbi e da Consciência Negra, national by federal law
    // 14.759 of 2023.
    { 11, 20, "Consciência Negra", 2024 },
    { 12, 25, "Natal", 0 },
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
    // The general Gregorian computus, good for every year. Gauss's rule with
    // fixed constants holds for 1900-2099 only (it puts Easter 2100 on a
    // Saturday); within those years the two agree.
    const int lunarCycleYear = year % 19;
    const int century = year / 100;
    const int yearOfCentury = year % 100;
    // The century's corrections: the leap days the Gregorian calendar skips
    // and the drift of the ecclesiastical moon.
    const int skippedLeapDays = century - century / 4;
    const int moonDrift = (century - (century + 8) / 25 + 1) / 3;
    const int toFullMoon = (19 * lunarCycleYear + skippedLeapDays - moonDrift + 15) % 30;
    const int toSunday = (32 + 2 * (century % 4) + 2 * (yearOfCentury / 4) - toFullMoon - yearOfCentury % 4) % 7;
    // A week earlier in the rare years when the plain count reaches 25 or 26
    // April (the two cases Gauss's rule mends by hand).
    const int lateFullMoon = (lunarCycleYear + 11 * toFullMoon + 22 * toSunday) / 451;
    return fromDays(sys_days(std::chrono::year(year) / 3 / 22) + days(toFullMoon + toSunday - 7 * lateFullMoon));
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
            if (static_cast<unsigned>(month) == holiday.month && static_cast<unsigned>(day) == holiday.day
                && year >= holiday.since)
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
