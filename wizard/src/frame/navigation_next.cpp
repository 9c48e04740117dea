// Next: leave the current screen when what it collected is valid and stored, then enter the
// screen whose number is now current.

#include "main_window.h"
#include "navigation.h"
#include "screen_change.h"
#include "screens.h"

#include <array>

namespace {

namespace screen = wizard_screen;

// Screens whose widgets are built on their first entry.
struct {
    // The locale screen needs no flag here, because a null MainWindow.languagewindow says the
    // same.
    bool users = false;
    bool review = false;
    bool installing = false;
    bool failed = false;
} built;

void sensitive(GtkWidget* widget, gboolean on)
{
    gtk_widget_set_sensitive(widget, on);
}

void make_default(GtkWidget* button)
{
    gtk_widget_grab_default(button);
}

void focus_by_name(GladeXML* tree, const char* name)
{
    // A missing tree or widget leaves the focus where it was.
    if (GtkWidget* widget = tree ? glade_xml_get_widget(tree, name) : nullptr)
        gtk_widget_grab_focus(widget);
}

// Stage 1: false keeps the user on the screen.
bool leave_welcome()
{
    InstallCurrScreen = screen::disk;
    return true;
}

// The layout is stored only after it validates, and the screen number moves only after both
// succeed, so a refusal leaves the disk screen current.
bool leave_disk()
{
    // The disk screen reports a failed commit itself; moving on would install onto an
    // earlier layout.
    if (!installationdisk_validate() || !installation_disk_store_data())
        return false;
    InstallCurrScreen = screen::timezone;
    return true;
}

bool leave_timezone()
{
    if (!get_selected_tz(&InstallationProfile))
        return false;
    InstallCurrScreen = screen::locale;
    // Reached only once a zone has been selected and stored in the profile.
    datetimezone_set_system_clock(TRUE);
    return true;
}

bool leave_locale()
{
    InstallCurrScreen = screen::users;
    get_default_language();
    return true;
}

bool leave_users()
{
    // The entries are checked before users_store_data puts them in the profile, and only if the
    // widgets have been loaded.
    if (built.users && !users_validate())
        return false;
    users_store_data();
    InstallCurrScreen = screen::review;
    return true;
}

// Nothing is checked here: Next is hidden on this screen, and on_installbutton_clicked has already
// obtained the licence consent.
bool leave_review()
{
    InstallCurrScreen = screen::installing;
    return true;
}

bool leave_installing()
{
    // Any nonzero installfailed leads to screen 7, zero to screen 8.
    InstallCurrScreen = InstallationProfile.installfailed ? screen::failed : screen::finished;
    return true;
}

bool leave_failed()
{
    g_warning("Next button should not be available after failure\n");
    return true;
}

// The last screen: false stops the move, so nothing is entered.
bool leave_finished()
{
    return false;
}

// Stage 2.
void enter_disk()
{
    hide_screen(screen::welcome);
    mark_stage(screen::welcome, false);
    show_upgrade_screen(FALSE);
    show_screen(screen::disk);
    // FALSE on the way forward; back_to_disk passes TRUE, which also restores the partition rows.
    installationdisk_screen_set_default_focus(FALSE);
    sensitive(MainWindow.backbutton, TRUE);
    show_titles(screen::disk);
    mark_stage(screen::disk, true);
}

void enter_timezone()
{
    hide_screen(screen::disk);
    mark_stage(screen::disk, false);
    show_screen(screen::timezone);
    show_titles(screen::timezone);
    mark_stage(screen::timezone, true);
    datetimezone_screen_set_default_focus();
}

void enter_locale()
{
    // Built once and then kept, so going Back and Next again finds the same widget.
    if (!MainWindow.languagewindow) {
        MainWindow.languagewindow = language_screen_init(MainWindow.languagewindowxml);
        pack_screen(screen::locale);
    }
    hide_screen(screen::timezone);
    mark_stage(screen::timezone, false);
    show_screen(screen::locale);
    show_titles(screen::locale);
    mark_stage(screen::locale, true);
    language_screen_set_default_focus();
}

void enter_users()
{
    // Loading only once keeps what the user typed when they return to this screen.
    if (!built.users) {
        users_load_widgets();
        pack_screen(screen::users);
        built.users = true;
    }
    hide_screen(screen::locale);
    mark_stage(screen::locale, false);
    show_screen(screen::users);
    show_titles(screen::users);
    mark_stage(screen::users, true);
    focus_by_name(MainWindow.userswindowxml, "rootpassword1entry");
}

void enter_review()
{
    if (!built.review) {
        confirmation_load_widgets();
        pack_screen(screen::review);
        built.review = true;
    }
    // Install takes the place of Next here, and back_to_users swaps them back.
    gtk_widget_hide(MainWindow.nextbutton);
    hide_screen(screen::users);
    gtk_widget_show(MainWindow.installbutton);
    sensitive(MainWindow.installbutton, TRUE);
    make_default(MainWindow.installbutton);
    mark_stage(screen::users, false);
    // Filled on each entry, since the user may have gone back and changed a choice.
    confirmation_screen_set_contents();
    show_screen(screen::review);
    show_titles(screen::review);
    mark_stage(screen::review, true);
    confirmation_screen_set_default_focus();
}

void enter_installing()
{
    if (!built.installing) {
        installation_window_load_widgets();
        pack_screen(screen::installing);
        built.installing = true;
    }
    // No stage is unmarked, because the review screen shares the installation stage.
    hide_screen(screen::review);
    installation_window_set_contents();
    // Install stays visible but must not respond: the current screen is already installing, so
    // another press would run leave_installing and leave this screen early.
    sensitive(MainWindow.installbutton, FALSE);
    show_screen(screen::installing);
    sensitive(MainWindow.backbutton, FALSE);
    sensitive(MainWindow.quitbutton, FALSE);
    gtk_widget_hide(MainWindow.backbutton);
    show_titles(screen::installing);
    mark_stage(screen::installing, true);
    // Comes last because a failed start calls on_nextbutton_clicked itself. Were that to happen
    // earlier, the lines above could run after enter_failed and disable Quit again.
    installation_window_start_install();
}

void enter_failed()
{
    if (!built.failed) {
        failure_screen_load_widgets();
        pack_screen(screen::failed);
        built.failed = true;
    }
    hide_screen(screen::installing);
    failure_screen_set_contents();
    sensitive(MainWindow.installbutton, FALSE);
    make_default(MainWindow.quitbutton);
    show_screen(screen::failed);
    sensitive(MainWindow.backbutton, FALSE);
    sensitive(MainWindow.quitbutton, TRUE);
    gtk_widget_hide(MainWindow.backbutton);
    // The stage marked by enter_installing stays marked, as the failed screen belongs to it.
    show_titles(screen::failed);
}

void enter_finished()
{
    mark_stage(screen::installing, false);
    hide_screen(screen::installing);
    gtk_widget_hide(MainWindow.installbutton);
    finish_screen_set_contents();
    gtk_widget_show(MainWindow.rebootbutton);
    // Quit was disabled for the installation and is needed again. Back stays hidden, as
    // enter_installing left it.
    sensitive(MainWindow.quitbutton, TRUE);
    make_default(MainWindow.rebootbutton);
    show_screen(screen::finished);
    show_titles(screen::finished);
    mark_stage(screen::finished, true);
}

// Fills row 0: no leave function makes the welcome screen current.
void enter_nothing() {}

// One press uses two rows: leave from the old screen's row, enter from the new one's.
struct NextMove {
    bool (*leave)();
    void (*enter)(); // entering the screen of this row's number
};

// Row n: how Next leaves screen n, and how a screen is entered when n is its number.
const std::array<NextMove, screen::count> next_moves = {{
    {leave_welcome, enter_nothing},
    {leave_disk, enter_disk},
    {leave_timezone, enter_timezone},
    {leave_locale, enter_locale},
    {leave_users, enter_users},
    {leave_review, enter_review},
    {leave_installing, enter_installing},
    {leave_failed, enter_failed},
    {leave_finished, enter_finished},
}};

} // namespace

void on_nextbutton_clicked(GtkWidget* /*button*/, gpointer /*data*/)
{
    if (InstallCurrScreen >= next_moves.size() || !next_moves[InstallCurrScreen].leave())
        return;
    // The number is read again because leave has changed it: from screen 1, leave_disk sets 2 and
    // row 2 then runs enter_timezone. A leave function must therefore set the number before it
    // returns true.
    next_moves[InstallCurrScreen].enter();
}
