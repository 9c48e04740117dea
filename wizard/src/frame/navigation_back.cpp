// Back: return to the previous screen, keeping what the user typed in the widgets and what
// the last Next stored in the profile.

#include "main_window.h"
#include "navigation.h"
#include "screen_change.h"
#include "screens.h"

#include <array>

namespace {

namespace screen = wizard_screen;

void both_buttons_sensitive()
{
    gtk_widget_set_sensitive(MainWindow.backbutton, TRUE);
    gtk_widget_set_sensitive(MainWindow.nextbutton, TRUE);
}

// Hides the screen left, shows the one before it with its titles and stage.
void step_back(uint32_t from)
{
    const uint32_t to = from - 1;
    InstallCurrScreen = to;
    hide_screen(from);
    mark_stage(from, false);
    show_screen(to);
}

void back_to_welcome()
{
    step_back(screen::disk);
    gtk_widget_set_sensitive(MainWindow.backbutton, FALSE);
    gtk_widget_set_sensitive(MainWindow.nextbutton, TRUE);
    show_titles(screen::welcome);
    mark_stage(screen::welcome, true);
    welcome_screen_set_default_focus();
}

void back_to_disk()
{
    step_back(screen::timezone);
    // Also restores the partition rows as the user left them.
    installationdisk_screen_set_default_focus(TRUE);
    both_buttons_sensitive();
    show_titles(screen::disk);
    mark_stage(screen::disk, true);
}

void back_to_timezone()
{
    step_back(screen::locale);
    both_buttons_sensitive();
    show_titles(screen::timezone);
    mark_stage(screen::timezone, true);
    datetimezone_screen_set_default_focus();
}

void back_to_locale()
{
    step_back(screen::users);
    both_buttons_sensitive();
    show_titles(screen::locale);
    mark_stage(screen::locale, true);
    language_screen_set_default_focus();
}

void back_to_users()
{
    gtk_widget_hide(MainWindow.installbutton);
    gtk_widget_show(MainWindow.nextbutton);
    gtk_widget_grab_default(MainWindow.nextbutton);
    step_back(screen::review);
    both_buttons_sensitive();
    show_titles(screen::users);
    mark_stage(screen::users, true);
    if (GtkWidget* entry = glade_xml_get_widget(MainWindow.userswindowxml, "rootpassword1entry"))
        gtk_widget_grab_focus(entry);
}

void refuse_from_installing()
{
    g_warning("Back button should not be available from install/upgrade progress Screen\n");
}

void refuse_from_failed()
{
    g_warning("Back button should not be available from Install/Upgrade failure Screen\n");
}

void refuse_from_finished()
{
    g_warning("Back button should not be available from Finish Screen\n");
}

void stay() {}

// Indexed by the current screen.
const std::array<void (*)(), screen::count> back_moves = {
    stay,          back_to_welcome,        back_to_disk,       back_to_timezone,     back_to_locale,
    back_to_users, refuse_from_installing, refuse_from_failed, refuse_from_finished,
};

} // namespace

void on_backbutton_clicked(GtkWidget* /*button*/, gpointer /*data*/)
{
    if (InstallCurrScreen < back_moves.size())
        back_moves[InstallCurrScreen]();
}
