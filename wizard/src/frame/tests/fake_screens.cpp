/*
 * Defines the screens' operations for the frame's tests, without any real screen behind them. An
 * operation appends its own name to fake_screens.calls, and those that return a verdict take it
 * from a flag a test can set beforehand. The two questions about open log dialogs answer without
 * leaving a record. Everything goes through the one global object, so a test starts afresh by
 * assigning a new FakeScreens to it.
 */
#include "fake_screens.h"

#include "frame/screens.h"

#include <algorithm>

FakeScreens fake_screens;

// Tells whether the exact function name was recorded at least once since the last reset; order and
// number of calls have to be read from calls itself.
bool FakeScreens::called(const std::string& name) const
{
    return std::find(calls.begin(), calls.end(), name) != calls.end();
}

namespace {

void record(const char* name)
{
    // Copies the name into a string of its own, in the order of the calls.
    fake_screens.calls.emplace_back(name);
}

} // namespace

void welcome_screen_init()
{
    record(__func__);
}
void welcome_screen_set_default_focus()
{
    record(__func__);
}
void installationdisk_xml_init()
{
    record(__func__);
}
void installationdisk_ui_init()
{
    record(__func__);
}
void installationdisk_screen_set_default_focus(gboolean)
{
    record(__func__);
}
gboolean installationdisk_validate()
{
    // Recorded before answering, so a refusal also shows up in calls.
    record(__func__);
    return fake_screens.disk_valid;
}
gboolean installation_disk_store_data()
{
    record(__func__);
    // False plays a failed commit, after which the user must stay on the disk screen.
    return fake_screens.disk_committed;
}
void upgrade_xml_init()
{
    record(__func__);
}
void upgrade_detection_screen_init()
{
    record(__func__);
}
void show_upgrade_screen(gboolean)
{
    record(__func__);
}
void datetimezone_xml_init()
{
    record(__func__);
}
void datetimezone_ui_init()
{
    record(__func__);
}
void datetimezone_screen_set_default_focus()
{
    record(__func__);
}
gboolean get_selected_tz(InstallationProfileRecord*)
{
    record(__func__);
    // Only the verdict is faked; the profile passed in is left alone.
    return fake_screens.zone_chosen;
}
void datetimezone_set_system_clock(gboolean)
{
    record(__func__);
}
GtkWidget* language_screen_init(GladeXML*)
{
    record(__func__);
    // A real, empty container, new on each call, so the frame has a widget it can pack. GTK must
    // be initialised before this runs.
    return gtk_vbox_new(FALSE, 0);
}
void language_screen_set_default_focus()
{
    record(__func__);
}
void get_default_language()
{
    record(__func__);
}
void users_window_init()
{
    record(__func__);
}
void users_load_widgets()
{
    record(__func__);
}
gint users_validate()
{
    record(__func__);
    // The bool converts to 1 or 0, the two answers a gint caller gets here.
    return fake_screens.users_valid;
}
void users_store_data()
{
    record(__func__);
}
void confirmation_window_init()
{
    record(__func__);
}
void confirmation_load_widgets()
{
    record(__func__);
}
void confirmation_screen_set_contents()
{
    record(__func__);
}
void confirmation_screen_set_default_focus()
{
    record(__func__);
}
gint confirmation_agree_license()
{
    record(__func__);
    return fake_screens.licence_agreed;
}
void installation_window_init()
{
    record(__func__);
}
void installation_window_load_widgets()
{
    record(__func__);
}
void installation_window_set_contents()
{
    record(__func__);
}
void installation_window_start_install()
{
    record(__func__);
}
void failure_window_init()
{
    record(__func__);
}
void failure_screen_load_widgets()
{
    record(__func__);
}
void failure_screen_set_contents()
{
    record(__func__);
}
gboolean failure_screen_log_dialog_visible()
{
    // Not recorded, so a test comparing the whole of calls will not see this question.
    return fake_screens.failure_log_open;
}
void finish_xml_init()
{
    record(__func__);
}
void finish_ui_init()
{
    record(__func__);
}
void finish_screen_set_contents()
{
    record(__func__);
}
gboolean finish_screen_log_dialog_visible()
{
    return fake_screens.finish_log_open;
}
