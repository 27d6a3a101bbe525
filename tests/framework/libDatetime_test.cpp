/*
 * Checks the calendar functions against known dates: Easter by year, the feasts counted from it,
 * the holiday lookup by day, and the Portuguese names of months and weekdays. Expected dates are
 * built with dtt_encodedate, so the checks compare encoded values. Names come back through a
 * string that the caller passes in.
 */
#include "framework/libDatetime.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

TEST(Calendar, EasterOfAnyGregorianYear)
{
    const struct {
        int year;
        int month;
        int day;
    } cases[] = { { 2019, 4, 21 }, { 2024, 3, 31 }, { 2025, 4, 20 }, { 1989, 3, 26 }, { 1951, 3, 25 }, { 1981, 4, 19 },
        { 2049, 4, 18 },
        // Outside 1900-2099, where Gauss's rule with fixed constants is a day
        // or more off; 1818 and 2285 have the earliest Easter there is.
        { 2100, 3, 28 }, { 2200, 4, 6 }, { 1800, 4, 13 }, { 1818, 3, 22 }, { 2285, 3, 22 }, { 1583, 4, 10 } };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.year);
        EXPECT_EQ(
            dtt_easter(static_cast<std::uint16_t>(entry.year)), dtt_encodedate(entry.year, entry.month, entry.day));
    }
    // Only the year of the given date counts: 1 July 2024 still leads back to Carnaval on 13
    // February, 47 days before the Easter of 31 March. A kind that is not known, such as 99, gives
    // Easter itself.
    EXPECT_EQ(dtt_easteroffset(ekCarnaval, dtt_encodedate(2024, 7, 1)), dtt_encodedate(2024, 2, 13));
    EXPECT_EQ(dtt_easteroffset(ekCorpusChristi, dtt_encodedate(2024, 1, 1)), dtt_encodedate(2024, 5, 30));
    EXPECT_EQ(dtt_easteroffset(ekSextaFeiraSanta, dtt_encodedate(2024, 1, 1)), dtt_encodedate(2024, 3, 29));
    EXPECT_EQ(dtt_easteroffset(99, dtt_encodedate(2024, 1, 1)), dtt_encodedate(2024, 3, 31));
}

TEST(Calendar, HolidaysFixedAndMovable)
{
    const struct {
        TDateTime date;
        const char* name;
    } cases[] = {
        { dtt_encodedate(2019, 4, 21), "Páscoa" },
        { dtt_encodedate(2000, 4, 21), "Sexta-Feira Santa" },
        { dtt_encodedate(2024, 2, 13), "Carnaval" },
        { dtt_encodedatetime(2024, 2, 13, 10, 0, 0), "" },
        { dtt_encodedatetime(2026, 12, 25, 15, 30, 0), "Natal" },
        { dtt_encodedate(2026, 1, 1), "Confraternização Universal" },
        { dtt_encodedate(2026, 11, 15), "Proclamação da República" },
        { dtt_encodedate(2024, 5, 30), "Corpus Crist" },
        { dtt_encodedate(2026, 12, 15), "" },
    };
    // The name starts as "antes" to prove that a day without a holiday empties it. Carnaval at
    // 10:00 finds nothing, while Natal is still found at 15:30: the movable feast needs a date
    // without a time. On 21 April, also the fixed day of Tiradentes, the movable name is the one
    // expected.
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        std::string name = "antes";
        EXPECT_EQ(dtt_feriado(name, entry.date), *entry.name != '\0');
        EXPECT_EQ(name, entry.name);
    }
}

using Holidays = std::vector<std::pair<int, std::string>>;

// A November's holidays by day, walked as the holiday listing walks a month.
Holidays holidaysOfNovember(int year)
{
    Holidays holidays;
    for (int day = 1; day <= 30; ++day) {
        std::string name;
        if (dtt_feriado(name, dtt_encodedate(year, 11, day)))
            holidays.emplace_back(day, name);
    }
    return holidays;
}

TEST(Calendar, ConscienciaNegraIsANationalHolidayFrom2024)
{
    // Whole lists are compared, so a holiday too many fails just as one missing does.
    EXPECT_EQ(holidaysOfNovember(2023), (Holidays { { 2, "Finados" }, { 15, "Proclamação da República" } }));
    EXPECT_EQ(holidaysOfNovember(2024),
        (Holidays { { 2, "Finados" }, { 15, "Proclamação da República" }, { 20, "Consciência Negra" } }));
}

TEST(Calendar, MonthAndWeekdayNamesComeFromTheLocale)
{
    // The string is reused, so the empty result for month 13 or weekday 0 also proves that the
    // earlier name is cleared. Weekdays run from 1 for Sunday to 7 for Saturday.
    std::string name;
    dtt_monthname(1, name);
    EXPECT_EQ(name, "janeiro");
    dtt_monthname(3, name);
    EXPECT_EQ(name, "março");
    dtt_monthname(13, name);
    EXPECT_EQ(name, "");
    dtt_dayname(1, name);
    EXPECT_EQ(name, "domingo");
    dtt_dayname(7, name);
    EXPECT_EQ(name, "sábado");
    dtt_dayname(0, name);
    EXPECT_EQ(name, "");
}

} // namespace
