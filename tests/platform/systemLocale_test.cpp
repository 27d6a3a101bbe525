/*
 * Compares date, time and name texts with fixed Brazilian forms, and one instant with its local
 * calendar fields. Neither test sets the locale or the zone; both rely on the environment of the
 * run.
 */
#include "platform/systemLocale.h"

#include <gtest/gtest.h>

// The tests run under the Brazilian locale (tests/support/testEnvironment.h;
// under Wine, cmake/wineRun.sh), whose formats every system gives alike.
TEST(SystemLocale, DatesTimesAndNamesFollowTheBrazilianSettings)
{
    std::tm time {};
    time.tm_year = 2026 - 1900;
    // tm_mon counts from 0, so 2 is March, while longMonthName counts from 1 and takes 3 for it.
    time.tm_mon = 2;
    time.tm_mday = 5;
    time.tm_wday = 4;
    time.tm_hour = 14;
    time.tm_min = 5;
    time.tm_sec = 9;
    EXPECT_EQ(platform::shortDate(time), "05/03/2026");
    EXPECT_EQ(platform::longTime(time), "14:05:09");
    EXPECT_EQ(platform::longMonthName(3), "março");
    EXPECT_EQ(platform::longMonthName(12), "dezembro");
    EXPECT_EQ(platform::longWeekdayName(0), "domingo");
    EXPECT_EQ(platform::longWeekdayName(6), "sábado");
    EXPECT_EQ(platform::decimalSeparator(), ',');
}

TEST(SystemLocale, LocalTimeIsTheZonesOwn)
{
    // 2026-12-15 14:05:09 UTC; the tests run with TZ=UTC.
    const platform::TimePoint time = std::chrono::sys_days(std::chrono::year(2026) / 12 / 15) + std::chrono::hours(14)
        + std::chrono::minutes(5) + std::chrono::seconds(9);
    const std::tm local = platform::localTime(time);
    EXPECT_EQ(local.tm_year, 2026 - 1900);
    EXPECT_EQ(local.tm_mon, 11);
    EXPECT_EQ(local.tm_mday, 15);
    // Weekdays count from Sunday as 0, so 2 is Tuesday.
    EXPECT_EQ(local.tm_wday, 2);
    EXPECT_EQ(local.tm_hour, 14);
    EXPECT_EQ(local.tm_min, 5);
}
