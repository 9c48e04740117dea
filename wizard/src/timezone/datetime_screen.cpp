// The time zone, date and time screen: built at start-up, refilled on every entry, and on Next
// the live system's zone and clock are set from it.

#include "timezone/datetime_fields.h"
#include "timezone/timezone.h"

#include "frame/main_window.h"
#include "frame/screens.h"

#include <host/stime.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <ctime>

namespace {

using namespace velmora::timezone;

// Builds the date, time and zone screen from its Glade description, fills it from the local clock
// and applies the result to the running system. datetimezone_xml_init() has to run before
// datetimezone_ui_init(), which packs and connects the loaded widgets and does nothing when the
// interface failed to load. Between calls the fields themselves hold the date and time, written
// and read through the functions of datetime_fields.h. The zone takes another path:
// get_selected_tz() passes a profile to the chooser, while datetimezone_set_system_clock() reads
// the zone from InstallationProfile.
constexpr const char* interface_file = DESKWIZARD_DATA_DIR "date-time-zone.glade";
constexpr int two_characters = 2;
constexpr float right_aligned = 1.0F;
constexpr int tm_year_base = 1900;

DateTimeScreen& screen()
{
    return MainWindow.datetime;
}

struct Part {
    const char* name;
    GtkWidget* DateTimeScreen::*member;
};

// Pairs each widget name in the Glade file with the member that receives it, so both sides have to
// change together. timezonewidget has no row because add_chooser() creates it in code.
constexpr std::array<Part, 8> parts = {{
    {"datetimezonetoplevel", &DateTimeScreen::datetimezonetoplevel},
    {"outervbox", &DateTimeScreen::outervbox},
    {"yearspinner", &DateTimeScreen::yearspinner},
    {"monthspinner", &DateTimeScreen::monthspinner},
    {"dayspinner", &DateTimeScreen::dayspinner},
    {"hourspinner", &DateTimeScreen::hourspinner},
    {"minutespinner", &DateTimeScreen::minutespinner},
    {"ampmcombobox", &DateTimeScreen::ampmcombobox},
}};

void add_chooser()
{
    auto& s = screen();
    s.timezonewidget = timezone_new();
    gtk_widget_show(s.timezonewidget);
    gtk_box_pack_start(GTK_BOX(s.outervbox), s.timezonewidget, FALSE, FALSE, 0);
    // Packing puts the chooser behind the children that came from Glade; position 0 moves it above
    // them.
    gtk_box_reorder_child(GTK_BOX(s.outervbox), s.timezonewidget, 0);
}

void shape_fields()
{
    auto& s = screen();
    for (GtkWidget* spinner :
         {s.yearspinner, s.monthspinner, s.dayspinner, s.hourspinner, s.minutespinner})
        gtk_entry_set_alignment(GTK_ENTRY(spinner), right_aligned);
    // The year is left out, since its four digits need more than two characters.
    for (GtkWidget* spinner : {s.monthspinner, s.dayspinner, s.hourspinner, s.minutespinner})
        gtk_entry_set_width_chars(GTK_ENTRY(spinner), two_characters);
}

// The chooser's labels and the date and time labels share one width, so the fields line up.
void align_labels()
{
    GtkWidget* chooser = screen().timezonewidget;
    GtkSizeGroup* group = gtk_size_group_new(GTK_SIZE_GROUP_BOTH);
    for (GtkWidget* label :
         {timezone_get_continent_label(chooser), timezone_get_country_label(chooser),
          timezone_get_timezone_label(chooser),
          glade_xml_get_widget(MainWindow.datetimezonewindowxml, "datelabel"),
          glade_xml_get_widget(MainWindow.datetimezonewindowxml, "timelabel")}) {
        if (label)
            gtk_size_group_add_widget(group, label);
    }
    // Each label in the group holds a reference to it, so the group lives on as long as the labels
    // do.
    g_object_unref(group);
}

// The broken-down time that the fields show, in the local time zone.
std::tm shown_broken_down_time()
{
    const ShownTime shown = datetimezone_shown_time();
    std::tm time{};
    time.tm_sec = 0;
    time.tm_min = shown.minute;
    time.tm_hour = hour_of_day(shown.hour, shown.mode);
    time.tm_mday = shown.day;
    // std::tm counts months from 0 and years from 1900: March 2024 becomes tm_mon 2 and tm_year
    // 124.
    time.tm_mon = shown.month - 1;
    time.tm_year = shown.year - tm_year_base;
    time.tm_wday = -1;
    time.tm_yday = -1;
    // A negative value leaves it to mktime() to find out whether daylight saving time applies on
    // that date.
    time.tm_isdst = -1;
    return time;
}

void set_time_zone()
{
    const tz_timezone* zone = InstallationProfile.zone;
    // A null zone and a failed call end in the same warnings, and the caller goes on to set the
    // clock in both cases.
    if (zone && om_set_time_zone(zone->name) == 0)
        return;
    g_warning("om_set_time_zone() failed. Failure code: %d", om_get_error());
    g_warning("System time will probably be wrong after reboot");
}

} // namespace

void datetimezone_xml_init()
{
    MainWindow.datetimezonewindowxml =
        glade_xml_new(interface_file, "datetimezonetoplevel", nullptr);
    if (!MainWindow.datetimezonewindowxml)
        return;
    for (const auto& part : parts)
        screen().*part.member = glade_xml_get_widget(MainWindow.datetimezonewindowxml, part.name);
}

void datetimezone_ui_init()
{
    if (!MainWindow.datetimezonewindowxml)
        return;
    add_chooser();
    gtk_box_pack_start(GTK_BOX(MainWindow.screencontentvbox), screen().datetimezonetoplevel, TRUE,
                       TRUE, 0);
    shape_fields();
    align_labels();
    // The enum value serves as the row number, so the combo's rows must keep the order of
    // ClockMode. The row is chosen before the signals are connected, so no handler runs for it.
    gtk_combo_box_set_active(GTK_COMBO_BOX(screen().ampmcombobox),
                             static_cast<int>(ClockMode::h24));
    // Handlers are looked up by name in the running program, which is why they are declared extern
    // "C".
    glade_xml_signal_autoconnect(MainWindow.datetimezonewindowxml);
    datetimezone_connect_field_handlers();
    datetimezone_start_clock();
}

void datetimezone_screen_set_default_focus()
{
    timezone_set_default_focus(screen().timezonewidget);
    datetimezone_set_current_date_and_time();
}

gboolean get_selected_tz(InstallationProfileRecord* profile)
{
    return timezone_get_selected_tz(screen().timezonewidget, profile);
}

gint datetimezone_set_current_date_and_time()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // A twelve-hour clock shows the hour in the half of the day it lies in.
    const ShownHour hour = shown_hour(local.tm_hour, datetimezone_shown_time().mode);
    datetimezone_show_time({local.tm_year + tm_year_base, local.tm_mon + 1, local.tm_mday,
                            hour.hour, local.tm_min, hour.mode},
                           FieldUpdate::all);
    return 1;
}

void datetimezone_set_system_clock(gboolean /*flag*/)
{
    // The fields are read as plain numbers and become a moment only in mktime(), after the zone
    // has changed. So 10:30 on the screen means 10:30 in the new zone; two hours east of UTC, the
    // clock is set to 08:30 UTC.
    std::tm time = shown_broken_down_time();
    set_time_zone();
    // The orchestrator put the new zone into TZ.
    tzset();
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The fields show no seconds, so the running clock's second is kept instead of falling back to
    // 0.
    time.tm_sec = local.tm_sec;
    const std::time_t wanted = std::mktime(&time);
    if (stime(&wanted) != 0)
        g_warning("Failed to set system clock: %s", std::strerror(errno));
}
