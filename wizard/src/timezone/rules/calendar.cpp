/*
 * Converts hours between the twelve-hour and the 24-hour display and steps a shown time forward by
 * a minute. The conversions go through the hour of the day, 0 to 23, where midnight is 0 although
 * a twelve-hour field shows it as 12. minute_later takes the shown hour to that form, adds one,
 * moves the date on at 24 and converts back. The functions keep no state and expect months from 1
 * to 12.
 */
#include "timezone/rules/calendar.h"

#include <array>

namespace velmora::timezone {
namespace {

constexpr int hours_per_half_day = 12;
constexpr int minutes_per_hour = 60;
constexpr int hours_per_day = 24;
constexpr int months_per_year = 12;
constexpr int february = 2;
constexpr std::array<int, months_per_year> month_days = {31, 28, 31, 30, 31, 30,
                                                         31, 31, 30, 31, 30, 31};

bool twelve_hour(ClockMode mode)
{
    return mode != ClockMode::h24;
}

// The next day, carried into the month and the year.
void next_day(ShownTime& time)
{
    if (++time.day <= days_in_month(time.year, time.month))
        return;
    time.day = 1;
    if (++time.month <= months_per_year)
        return;
    time.month = 1;
    ++time.year;
}

} // namespace

bool is_leap_year(int year)
{
    // Century years are leap years only when 400 divides them: 2000 is one, 1900 is not.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int days_in_month(int year, int month)
{
    if (month == february && is_leap_year(year))
        return month_days[february - 1] + 1;
    return month_days[month - 1];
}

HourRange hour_range(ClockMode mode)
{
    return twelve_hour(mode) ? HourRange{1, hours_per_half_day} : HourRange{0, hours_per_day - 1};
}

int hour_after_mode_change(int hour, ClockMode from, ClockMode to)
{
    if (twelve_hour(from) && !twelve_hour(to))
        return hour_of_day(hour, from);
    if (!twelve_hour(from) && twelve_hour(to)) {
        if (hour == 0)
            return hours_per_half_day;
        // 15 becomes 3, while 12 stays 12 because noon is shown as 12.
        return hour > hours_per_half_day ? hour - hours_per_half_day : hour;
    }
    return hour;
}

int hour_of_day(int shown, ClockMode mode)
{
    if (mode == ClockMode::am)
        return shown == hours_per_half_day ? 0 : shown;
    if (mode == ClockMode::pm)
        return shown < hours_per_half_day ? shown + hours_per_half_day : shown;
    return shown;
}

ShownHour shown_hour(int hour_of_day, ClockMode mode)
{
    if (!twelve_hour(mode))
        return {hour_of_day, mode};
    const ClockMode half = hour_of_day < hours_per_half_day ? ClockMode::am : ClockMode::pm;
    const int hour = hour_of_day % hours_per_half_day;
    // 0 and 12 both leave remainder 0 and are shown as 12; 13 gives 1 in the PM half.
    return {hour == 0 ? hours_per_half_day : hour, half};
}

ShownTime minute_later(ShownTime time)
{
    if (++time.minute < minutes_per_hour)
        return time;
    time.minute = 0;
    int hour = hour_of_day(time.hour, time.mode) + 1;
    if (hour == hours_per_day) {
        hour = 0;
        next_day(time);
    }
    // The old mode only tells twelve-hour from 24-hour here; the half comes from the hour. 11:59
    // PM gives 24, then 0 on the next day, shown as 12:00 AM.
    const auto shown = shown_hour(hour, time.mode);
    time.hour = shown.hour;
    time.mode = shown.mode;
    return time;
}

} // namespace velmora::timezone
