/*
 * Checks the calendar and clock arithmetic with tables of inputs and expected results. Each test
 * walks its table and calls the function under test once or twice per row, with no state carried
 * between rows. EXPECT is used rather than ASSERT, so one wrong row does not hide the ones after
 * it.
 */
#include "timezone/rules/calendar.h"

#include <gtest/gtest.h>

#include <vector>

namespace velmora::timezone {
namespace {

using enum ClockMode;

TEST(Calendar, CountsTheDaysOfEachMonthWithGregorianLeapYears)
{
    struct Case {
        int year, month, days;
    };
    // 2000 and 2100 tell the rule for 400 from the rule for 100; 1900 repeats the century case in
    // the past.
    const std::vector<Case> cases = {
        {2026, 1, 31}, {2026, 2, 28},  {2024, 2, 29}, {2000, 2, 29}, {2100, 2, 28},
        {2026, 4, 30}, {2026, 12, 31}, {1900, 2, 28}, {2026, 9, 30},
    };
    for (const auto& c : cases)
        EXPECT_EQ(days_in_month(c.year, c.month), c.days) << c.year << "-" << c.month;
}

TEST(ClockMode, SwitchingKeepsTheHourOfTheDay)
{
    struct Case {
        int hour;
        ClockMode from, to;
        int shown;
    };
    // The rows around 12 matter most: midnight is 0 in one mode and 12 in the other, while noon is
    // 12 in both. The AM to PM rows expect the number to stay, although the hour of the day then
    // changes.
    const std::vector<Case> cases = {
        {0, h24, am, 12}, {15, h24, pm, 3},  {12, h24, pm, 12}, {9, h24, am, 9}, {12, am, h24, 0},
        {3, pm, h24, 15}, {12, pm, h24, 12}, {7, am, h24, 7},   {5, am, pm, 5},  {12, pm, am, 12},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hour_after_mode_change(c.hour, c.from, c.to), c.shown) << c.hour;
    EXPECT_EQ(hour_range(am).lower, 1);
    EXPECT_EQ(hour_range(pm).upper, 12);
    EXPECT_EQ(hour_range(h24).lower, 0);
    EXPECT_EQ(hour_range(h24).upper, 23);
}

TEST(ClockMode, ReadsAndShowsTheHourOfTheDay)
{
    struct Case {
        int shown;
        ClockMode mode;
        int hour_of_day;
    };
    const std::vector<Case> cases = {
        {12, am, 0}, {1, am, 1},   {11, am, 11}, {12, pm, 12},
        {1, pm, 13}, {11, pm, 23}, {0, h24, 0},  {17, h24, 17},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hour_of_day(c.shown, c.mode), c.hour_of_day);
        // Showing it again, in either half, lands on the same field and the right half.
        const auto again = shown_hour(c.hour_of_day, c.mode == h24 ? h24 : am);
        EXPECT_EQ(again.hour, c.shown);
        EXPECT_EQ(again.mode, c.mode);
    }
}

TEST(ClockTick, CarriesTheMinuteThroughTheHourTheHalfOfTheDayAndTheDate)
{
    struct Case {
        ShownTime before, after;
    };
    // The rows cover each carry in turn: minute, hour, day, month, year and leap day. 11:59 AM
    // must change the half but not the date, 11:59 PM must change both, and 12:59 must go to 1
    // within the same half.
    const std::vector<Case> cases = {
        {{2026, 12, 29, 19, 41, h24}, {2026, 12, 29, 19, 42, h24}},
        {{2026, 12, 29, 19, 59, h24}, {2026, 12, 29, 20, 0, h24}},
        {{2026, 12, 29, 23, 59, h24}, {2026, 12, 30, 0, 0, h24}},
        {{2026, 12, 31, 23, 59, h24}, {2027, 1, 1, 0, 0, h24}},
        {{2024, 2, 28, 23, 59, h24}, {2024, 2, 29, 0, 0, h24}},
        {{2026, 2, 28, 23, 59, h24}, {2026, 3, 1, 0, 0, h24}},
        {{2026, 4, 30, 11, 59, am}, {2026, 4, 30, 12, 0, pm}},
        {{2026, 4, 30, 12, 59, pm}, {2026, 4, 30, 1, 0, pm}},
        {{2026, 4, 30, 12, 59, am}, {2026, 4, 30, 1, 0, am}},
        {{2026, 4, 30, 11, 59, pm}, {2026, 5, 1, 12, 0, am}},
        {{2026, 4, 30, 11, 30, pm}, {2026, 4, 30, 11, 31, pm}},
    };
    for (const auto& c : cases) {
        const auto after = minute_later(c.before);
        // ShownTime has no printer of its own here, so the starting time is written out to
        // identify the row that failed.
        EXPECT_EQ(after, c.after) << c.before.year << "-" << c.before.month << "-" << c.before.day
                                  << " " << c.before.hour << ":" << c.before.minute;
    }
}

} // namespace
} // namespace velmora::timezone
