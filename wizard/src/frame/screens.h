#pragma once

// What the frame asks of the screens, at start-up and while moving between them. Each screen
// defines its operations in its own folder.

#include "main_window.h"

#include <glade/glade.h>
#include <gtk/gtk.h>

// Welcome screen.
void welcome_screen_init();
void welcome_screen_set_default_focus();

// Disk screen. installationdisk_xml_init keeps its tree in MainWindow.installationdiskwindowxml.
void installationdisk_xml_init();
void installationdisk_ui_init();
void installationdisk_screen_set_default_focus(gboolean restore);
gboolean installationdisk_validate();
// Fills the profile and commits the table; FALSE when the commit failed, and the user then
// stays on the screen, which has said why.
gboolean installation_disk_store_data();

// Upgrade screen, never shown.
void upgrade_xml_init();
void upgrade_detection_screen_init();
void show_upgrade_screen(gboolean show);

// Time zone, date and time. datetimezone_xml_init keeps its tree in
// MainWindow.datetimezonewindowxml.
void datetimezone_xml_init();
void datetimezone_ui_init();
void datetimezone_screen_set_default_focus();
gboolean get_selected_tz(InstallationProfileRecord* profile);
void datetimezone_set_system_clock(gboolean flag);

// Locale screen: language_screen_init answers its top widget "languagewindowtable".
GtkWidget* language_screen_init(GladeXML* tree);
void language_screen_set_default_focus();
void get_default_language();

// Users screen.
void users_window_init();
void users_load_widgets();
gint users_validate();
void users_store_data();

// Review screen.
void confirmation_window_init();
void confirmation_load_widgets();
void confirmation_screen_set_contents();
void confirmation_screen_set_default_focus();
gint confirmation_agree_license();

// Installing screen.
void installation_window_init();
void installation_window_load_widgets();
void installation_window_set_contents();
void installation_window_start_install();

// Failed and finished screens. finish_xml_init keeps its tree in MainWindow.finishwindowxml.
// Quit asks the two *_log_dialog_visible whether the screen's log dialog is open.
void failure_window_init();
void failure_screen_load_widgets();
void failure_screen_set_contents();
gboolean failure_screen_log_dialog_visible();
void finish_xml_init();
void finish_ui_init();
void finish_screen_set_contents();
gboolean finish_screen_log_dialog_visible();
