// The date and time fields and the screen's clock.

#include "timezone/datetime_fields.h"
#include "timezone/rules/field_input.h"

#include "frame/main_window.h"

#include <array>
#include <ctime>

namespace {

using namespace velmora::timezone;

constexpr guint clock_period_ms = 1000;
constexpr int first_two_digit_value = 10;

struct FieldState {
    ClockMode previndex = ClockMode::h24;
    int currentmin = -1; // not read yet
    bool first_tick_done = false;
};

FieldState state;

const DateTimeScreen& screen()
{
    return MainWindow.datetime;
}

int value_of(GtkWidget* spinner)
{
    return gtk_spin_button_get_value_as_int(GTK_SPIN_BUTTON(spinner));
}

void write_two_digits(GtkWidget* spinner, int value)
{
    gtk_entry_set_text(GTK_ENTRY(spinner), two_digits(value).c_str());
}

// Sets a field and writes it with two digits. The clock leaves a field that already has the
// value, as the user may be editing it.
void show_value(GtkWidget* spinner, int value, FieldUpdate update)
{
    if (update == FieldUpdate::changed && value_of(spinner) == value)
        return;
    gtk_spin_button_set_value(GTK_SPIN_BUTTON(spinner), value);
    write_two_digits(spinner, value_of(spinner));
}

ClockMode clock_mode()
{
    const int row = gtk_combo_box_get_active(GTK_COMBO_BOX(screen().ampmcombobox));
    return row < 0 ? ClockMode::h24 : static_cast<ClockMode>(row);
}

// The day stays within the month the other fields show.
void limit_day()
{
    const int days = days_in_month(value_of(screen().yearspinner), value_of(screen().monthspinner));
    gtk_spin_button_set_range(GTK_SPIN_BUTTON(screen().dayspinner), 1, days);
}

int upper_bound(GtkSpinButton* spinner)
{
    double lower = 0;
    double upper = 0;
    gtk_spin_button_get_range(spinner, &lower, &upper);
    return static_cast<int>(upper);
}

void datetimezone_spinners_filter(GtkEditable* editable, gchar* text, gint length, gint* position,
                                  gpointer /*data*/)
{
    const glong characters = g_utf8_strlen(text, length);
    if (characters != 1)
        return;
    const gchar* current = gtk_entry_get_text(GTK_ENTRY(editable));
    const char typed = length == 1 ? text[0] : '\0';
    if (accepts_character(current, typed, *position, upper_bound(GTK_SPIN_BUTTON(editable))))
        return;
    gdk_beep();
    g_signal_stop_emission_by_name(editable, "insert_text");
}

gboolean datetimezone_spinners_focus_out(GtkWidget* spinner, GdkEventFocus* /*event*/,
                                         gpointer /*data*/)
{
    const int number = leading_number(gtk_entry_get_text(GTK_ENTRY(spinner)));
    gtk_spin_button_set_value(GTK_SPIN_BUTTON(spinner), number);
    write_two_digits(spinner, value_of(spinner));
    return FALSE;
}

int utc_minute()
{
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    return utc.tm_min;
}

// Whatever the fields show moves on by one minute each time the minute turns, carried through
// the hour, the half of the day and the date.
gboolean update_clock(gpointer /*data*/)
{
    // The clock's own minute is what is compared from tick to tick: the field's minute is local
    // and may have been typed, and would make the first comparison a step of its own.
    const int minute = utc_minute();
    if (!state.first_tick_done) {
        state.first_tick_done = true;
        state.currentmin = minute;
        return TRUE;
    }
    if (minute != state.currentmin) {
        state.currentmin = minute;
        datetimezone_show_time(minute_later(datetimezone_shown_time()), FieldUpdate::changed);
    }
    return TRUE;
}

} // namespace

ShownTime datetimezone_shown_time()
{
    const auto& s = screen();
    return {value_of(s.yearspinner), value_of(s.monthspinner),  value_of(s.dayspinner),
            value_of(s.hourspinner), value_of(s.minutespinner), clock_mode()};
}

void datetimezone_show_time(const ShownTime& time, FieldUpdate update)
{
    const auto& s = screen();
    if (time.mode != clock_mode())
        gtk_combo_box_set_active(GTK_COMBO_BOX(s.ampmcombobox), static_cast<int>(time.mode));
    // The year and month first, so that the day's range is the month's.
    show_value(s.yearspinner, time.year, update);
    show_value(s.monthspinner, time.month, update);
    show_value(s.dayspinner, time.day, update);
    show_value(s.hourspinner, time.hour, update);
    show_value(s.minutespinner, time.minute, update);
}

void datetimezone_connect_field_handlers()
{
    const auto& s = screen();
    for (GtkWidget* spinner : {s.monthspinner, s.dayspinner, s.hourspinner, s.minutespinner})
        g_signal_connect(spinner, "insert_text", G_CALLBACK(datetimezone_spinners_filter), nullptr);
    for (GtkWidget* spinner : {s.monthspinner, s.dayspinner, s.minutespinner})
        g_signal_connect_after(spinner, "focus_out_event",
                               G_CALLBACK(datetimezone_spinners_focus_out), nullptr);
}

void datetimezone_start_clock()
{
    g_timeout_add(clock_period_ms, update_clock, nullptr);
}

extern "C" {

void on_yearspinner_value_changed(GtkSpinButton* /*spinner*/, gpointer /*data*/)
{
    constexpr int february = 2;
    if (value_of(screen().monthspinner) == february)
        limit_day();
}

void on_monthspinner_value_changed(GtkSpinButton* spinner, gpointer /*data*/)
{
    const int month = gtk_spin_button_get_value_as_int(spinner);
    if (month < first_two_digit_value)
        write_two_digits(GTK_WIDGET(spinner), month);
    limit_day();
}

void on_dayspinner_value_changed(GtkSpinButton* /*spinner*/, gpointer /*data*/) {}

void on_hourspinner_value_changed(GtkSpinButton* /*spinner*/, gpointer /*data*/) {}

void on_minutespinner_value_changed(GtkSpinButton* spinner, gpointer /*data*/)
{
    const int minute = gtk_spin_button_get_value_as_int(spinner);
    if (minute < first_two_digit_value)
        write_two_digits(GTK_WIDGET(spinner), minute);
}

void on_ampmcombobox_changed(GtkComboBox* combo, gpointer /*data*/)
{
    const int row = gtk_combo_box_get_active(combo);
    if (row < 0)
        return;
    const auto mode = static_cast<ClockMode>(row);
    GtkSpinButton* hour = GTK_SPIN_BUTTON(screen().hourspinner);
    const int shown =
        hour_after_mode_change(gtk_spin_button_get_value_as_int(hour), state.previndex, mode);
    const auto range = hour_range(mode);
    gtk_spin_button_set_range(hour, range.lower, range.upper);
    gtk_spin_button_set_value(hour, shown);
    write_two_digits(GTK_WIDGET(hour), shown);
    state.previndex = mode;
}

} // extern "C"
