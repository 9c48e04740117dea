#pragma once

// The upgrade screen: one disk button per disk, with a radio per installed environment. It is
// built in every run but never shown, since the wizard offers only an initial installation.
// upgrade_xml_init, upgrade_detection_screen_init and show_upgrade_screen are declared in
// frame/screens.h.

#include "orchestrator_api.h"

#include <gtk/gtk.h>

// Builds the disk buttons once upgrade-target discovery is done; FALSE ends the poll.
gboolean upgrade_discovery_monitor(gpointer data);
void upgrade_disk_screen_init();
// 1 when an environment that can be upgraded was found.
gint upgradeable_instance_found();
void upgrade_info_cleanup();

// Keyboard and scrolling of the environment radios.
gboolean on_key_press_event_left_right(GtkWidget* radio, GdkEventKey* event, gpointer hadjustment);
gboolean on_key_press_event_up_down(GtkWidget* radio, GdkEventKey* event, gpointer vadjustment);
void on_radio_toggled(GtkToggleButton* radio, gpointer vadjustment);

// Checking the chosen environment, which nothing calls while upgrades are not offered.
void validate_upgrade_target();
void upgrade_validation_cb(callback_info* info, uintptr_t unused);
gboolean upgrade_validation_monitor(gpointer data);
GtkWidget* upgrade_get_radiobutton_from_info(upgrade_info* instance);
gboolean is_target_validated(upgrade_info* instance);
gboolean is_selected_target_validated();
void get_upgrade_info();
