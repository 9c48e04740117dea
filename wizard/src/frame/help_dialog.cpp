// The help dialog, which shows the panel of the screen on show and follows the screen while
// it is open.

#include "help_dialog.h"
#include "main_window.h"
#include "window_graphics.h"

#include <array>

namespace {

// The help panel of each screen, as an entry of MainWindow.textfiles.
constexpr std::array<size_t, wizard_screen::count> help_panels = {
    text_file::welcome_panel,          text_file::install_disk_panel,
    text_file::install_timezone_panel, text_file::install_language_panel,
    text_file::install_users_panel,    text_file::install_review_panel,
    text_file::install_progress_panel, text_file::install_failure_panel,
    text_file::finish_panel,
};

} // namespace

void help_dialog_show(uint32_t screen, gboolean show)
{
    if (screen >= help_panels.size() || !MainWindow.helptextview)
        return;
    const std::string& panel = MainWindow.textfiles[help_panels[screen]];
    if (panel.empty())
        return;
    delete_textview_contents(MainWindow.helptextview);
    show_file_in_textview(MainWindow.helptextview, panel.c_str(), TRUE, FALSE, TRUE);
    if (show) {
        window_graphics_dialog_set_properties(MainWindow.helpdialog);
        gtk_widget_show(MainWindow.helpdialog);
    }
}

void help_dialog_refresh(uint32_t screen)
{
    if (MainWindow.helpdialog && gtk_widget_get_visible(MainWindow.helpdialog))
        help_dialog_show(screen, FALSE);
}

void help_dialog_hide(GtkWidget* /*button*/, gpointer dialog)
{
    gtk_widget_hide(GTK_WIDGET(dialog));
}

gboolean help_dialog_delete_event(GtkWidget* dialog, GdkEvent* /*event*/, gpointer /*data*/)
{
    // Kept for the next use.
    gtk_widget_hide(dialog);
    return TRUE;
}
