// The main window's settings, the screens' start-up and the text files for the user's locale.

#include "background.h"
#include "help_path.h"
#include "main_window.h"
#include "navigation.h"
#include "screen_change.h"
#include "screens.h"
#include "startup_steps.h"
#include "window_graphics.h"

#include <array>
#include <clocale>
#include <memory>

namespace {

constexpr const char* window_icon = "system-software-install";
constexpr const char* help_dir = "/usr/share/deskwizard/help";

// Buttons of the main window that share one size.
constexpr std::array<GtkWidget * MainWindowRecord::*, 7> sized_buttons = {
    &MainWindowRecord::quitbutton,    &MainWindowRecord::helpbutton,
    &MainWindowRecord::backbutton,    &MainWindowRecord::nextbutton,
    &MainWindowRecord::installbutton, &MainWindowRecord::upgradebutton,
    &MainWindowRecord::rebootbutton,
};

// One row of text_files: a folder and a file name to be looked up for the locale, or a complete
// path.
struct TextFile {
    const char* dir;
    const char* file; // null: dir is the path itself
};

// Rows stand in the order of the text_file constants, since find_text_files stores row n in
// textfiles[n]: row 9 is finish_panel. A missing row would still compile, but would leave a null
// dir to be assigned to a string.
const std::array<TextFile, text_file::count> text_files = {{
    {"/usr/lib/install/data/os/5.11/licenses", "license"},
    {help_dir, "INSTALL_DISK_PANEL.txt"},
    {help_dir, "INSTALL_LANGUAGE_PANEL.txt"},
    {help_dir, "INSTALL_TIMEZONE_PANEL.txt"},
    {help_dir, "INSTALL_USERS_PANEL.txt"},
    {help_dir, "INSTALL_PROGRESS_PANEL.txt"},
    {help_dir, "UPGRADE_PROGRESS_PANEL.txt"},
    {help_dir, "INSTALL_REVIEW_PANEL.txt"},
    {help_dir, "UPGRADE_REVIEW_PANEL.txt"},
    {help_dir, "FINISH_PANEL.txt"},
    {help_dir, "WELCOME_PANEL.txt"},
    {help_dir, "UPGRADE_DISK_PANEL.txt"},
    {help_dir, "INSTALL_FAILURE_PANEL.txt"},
    {help_dir, "UPGRADE_FAILURE_PANEL.txt"},
    {"/tmp/install_log", nullptr},
    {"/a/var/sadm/install_data/upgrade_log", nullptr},
}};

// A close request from the window manager is a press of Quit; the window is never destroyed.
gboolean on_mainwindow_delete_event(GtkWidget* window, GdkEvent* /*event*/, gpointer data)
{
    // The handler returns TRUE, which keeps GTK from going on to destroy the window.
    return on_quitbutton_clicked(window, data);
}

void paint_content(const char* name)
{
    if (GtkWidget* widget = glade_xml_get_widget(MainWindow.mainwindowxml, name))
        paint_white(widget);
}

} // namespace

// MainWindow keeps its own copies of the four tables, so they outlast the local one.
void build_screen_titles()
{
    const TitleTables titles = build_title_tables();
    MainWindow.screentitles = titles.screentitles;
    MainWindow.screensubtitles = titles.screensubtitles;
    MainWindow.activestagetitles = titles.activestagetitles;
    MainWindow.inactivestagetitles = titles.inactivestagetitles;
}

// Needs the interface trees loaded and the widgets fetched, as main does just before.
void set_up_main_window()
{
    // Handlers are looked up by their symbol names in the running program, which is why
    // navigation.h declares them extern "C".
    glade_xml_signal_autoconnect(MainWindow.mainwindowxml);
    // Every button in the group asks for the largest width and height among them. The widgets keep
    // the group alive, so the local reference can be dropped once they are added.
    GtkSizeGroup* buttons = gtk_size_group_new(GTK_SIZE_GROUP_BOTH);
    for (auto button : sized_buttons)
        gtk_size_group_add_widget(buttons, MainWindow.*button);
    g_object_unref(buttons);
    g_signal_connect(MainWindow.mainwindow, "delete-event", G_CALLBACK(on_mainwindow_delete_event),
                     nullptr);
    window_graphics_set_size_properties(MainWindow.mainwindow);
    // Nothing precedes the welcome screen; enter_disk turns Back on.
    gtk_widget_set_sensitive(MainWindow.backbutton, FALSE);
    paint_content("screencontenteventbox");
    paint_content("screencontentviewport");
    gtk_window_set_default_icon_name(window_icon);
}

// The locale screen is not built here but on its first entry, so its top widget is still null when
// the loop below reaches it, and hide_screen has to accept that.
void init_screens()
{
    welcome_screen_init();
    installationdisk_ui_init();
    upgrade_detection_screen_init();
    users_window_init();
    datetimezone_ui_init();
    confirmation_window_init();
    installation_window_init();
    failure_window_init();
    finish_ui_init();
    // The wizard opens on the welcome screen, whatever the screens built at start-up show.
    for (uint32_t screen = wizard_screen::disk; screen < wizard_screen::count; ++screen)
        hide_screen(screen);
}

void find_text_files()
{
    // A null locale argument only queries the current setting and changes nothing.
    const char* locale = std::setlocale(LC_MESSAGES, nullptr);
    for (size_t index = 0; index < text_files.size(); ++index) {
        const TextFile& entry = text_files[index];
        // The two logs are stored as they stand, without a lookup or a check that they exist.
        if (!entry.file) {
            MainWindow.textfiles[index] = entry.dir;
            continue;
        }
        std::unique_ptr<gchar, decltype(&g_free)> path(
            help_generate_file_path(entry.dir, locale, entry.file), g_free);
        // A null path becomes an empty string, since a std::string must not be assigned a null
        // pointer.
        MainWindow.textfiles[index] = path ? path.get() : "";
    }
}
