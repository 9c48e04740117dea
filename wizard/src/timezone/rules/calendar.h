// The date and time fields' arithmetic: the Gregorian calendar, the three ways of showing the
// hour, and the minute that the screen's clock adds to whatever the fields show.
#pragma once

namespace velmora::timezone {

// The rows of the clock combo box, in its order.
enum class ClockMode { am = 0, pm = 1, h24 = 2 };

bool is_leap_year(int year);
int days_in_month(int year, int month);

struct HourRange {
    int lower;
    int upper;
};

HourRange hour_range(ClockMode mode);

// The hour field after the user switches the clock from one mode to another; between AM and PM
// it stays as it is.
int hour_after_mode_change(int hour, ClockMode from, ClockMode to);

// The hour of the day, 0 to 23, that a field shows in a mode.
int hour_of_day(int shown, ClockMode mode);

// How an hour of the day is shown: in either twelve-hour mode the half of the day is the one the
// hour lies in.
struct ShownHour {
    int hour;
    ClockMode mode;
};
ShownHour shown_hour(int hour_of_day, ClockMode mode);

struct ShownTime {
    int year;
    int month; // 1 to 12
    int day;
    int hour; // as shown in mode
    int minute;
    ClockMode mode;
    bool operator==(const ShownTime&) const = default;
};

// One minute later, carried through the hour, the half of the day and the date.
ShownTime minute_later(ShownTime time);

} // namespace velmora::timezone
