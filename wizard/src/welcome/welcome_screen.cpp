// The welcome screen: a greeting and the release notes of the running release.

#include "frame/main_window.h"
#include "frame/prompt_dialog.h"
#include "frame/screens.h"
#include "welcome/release_notes.h"

#include <glib/gi18n.h>

namespace {

constexpr const char* release_file = "/etc/release";
constexpr const char* browser = "/usr/bin/xdg-open";

GtkWidget* fetch(const char* name)
{
    return glade_xml_get_widget(MainWindow.welcomewindowxml, name);
}

} // namespace

void welcome_screen_init()
{
    glade_xml_signal_autoconnect(MainWindow.welcomewindowxml);
    InstallationProfile.installationtype = 0;
    auto& screen = MainWindow.welcome;
    screen.welcomescreenvbox = fetch("welcomescreenvbox");
    gtk_box_pack_start(GTK_BOX(MainWindow.screencontentvbox), screen.welcomescreenvbox, TRUE, TRUE,
                       0);
    screen.releasenotesbutton = fetch("releasenotesbutton");
    gtk_widget_grab_focus(screen.releasenotesbutton);
}

void welcome_screen_set_default_focus()
{
    gtk_widget_grab_focus(MainWindow.welcome.releasenotesbutton);
}

// The wizard waits for the browser's launcher, which hands the page to the desktop and ends.
gboolean on_releasenotesbutton_clicked(GtkWidget* /*button*/, gpointer /*data*/)
{
    if (!velmora::welcome::open_release_notes(DESKWIZARD_RELEASE_NOTES_URL, release_file, browser))
        desk_wizard_prompt_dialog(FALSE, FALSE, FALSE, GTK_MESSAGE_ERROR,
                                  _("Unable to display release notes"), nullptr);
    return TRUE;
}
