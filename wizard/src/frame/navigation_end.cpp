// The ways out of the wizard: Quit, the main window's close request and Reboot, and Install,
// which asks for the licence consent before it moves on.

#include "help_dialog.h"
#include "main_window.h"
#include "navigation.h"
#include "prompt_dialog.h"
#include "screens.h"

#include <glib/gi18n.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unistd.h>

namespace {

namespace screen = wizard_screen;

constexpr int quit_before_success = 1;
constexpr int quit_after_success = 0;

// The failed and finished screens end the program when their log dialog closes, if Quit has
// hidden the main window meanwhile.
void quit_unless_log_open(gboolean log_open, int status)
{
    if (log_open)
        gtk_widget_hide(MainWindow.mainwindow);
    else
        std::exit(status);
}

} // namespace

gint prompt_quit()
{
    return desk_wizard_prompt_dialog(TRUE, FALSE, FALSE, GTK_MESSAGE_WARNING,
                                     _("Do you want to quit this installation ?"), nullptr);
}

gboolean on_quitbutton_clicked(GtkWidget* /*widget*/, gpointer /*data*/)
{
    switch (InstallCurrScreen) {
    case screen::installing:
        g_warning("Cannot quit during installation.\n");
        break;
    case screen::failed:
        quit_unless_log_open(failure_screen_log_dialog_visible(), quit_before_success);
        break;
    case screen::finished:
        if (prompt_quit())
            quit_unless_log_open(finish_screen_log_dialog_visible(), quit_after_success);
        break;
    default:
        if (prompt_quit())
            std::exit(quit_before_success);
        break;
    }
    // The window manager never destroys the main window.
    return TRUE;
}

void on_helpbutton_clicked(GtkWidget* /*button*/, gpointer /*data*/)
{
    help_dialog_show(InstallCurrScreen, TRUE);
}

void on_installbutton_clicked(GtkWidget* /*button*/, gpointer /*data*/)
{
    if (confirmation_agree_license())
        on_nextbutton_clicked(MainWindow.nextbutton, nullptr);
    else
        g_warning("Must agree to license...\n");
}

void on_upgradebutton_clicked(GtkWidget* /*button*/, gpointer /*data*/)
{
    if (confirmation_agree_license())
        on_nextbutton_clicked(MainWindow.nextbutton, nullptr);
    else
        g_warning("Must agree to license\n");
}

void on_rebootbutton_clicked(GtkWidget* /*button*/, gpointer /*data*/)
{
    g_message("Rebooting the system NOW!.....\n");
    const std::unique_ptr<gchar, decltype(&g_free)> path(g_find_program_in_path("reboot"), g_free);
    if (!path) {
        g_warning("Can't find reboot command in PATH!\n");
        std::exit(quit_after_success);
    }
    char* const arguments[] = {const_cast<char*>("reboot"), nullptr};
    execv(path.get(), arguments);
    g_warning("Failed to exec %s: %s", path.get(), std::strerror(errno));
    std::exit(quit_after_success);
}
