#pragma once

// DiskButton: one disk on the upgrade screen, its picture, size and bus type on the left and one
// radio button per installed environment on the right. The radios of all disk buttons form one
// group, so that one environment is chosen in all.

#include "orchestrator_api.h"

#include <gtk/gtk.h>

#include <cstdint>

struct diskbutton_private;

struct DiskButton {
    GtkHBox parent;
    diskbutton_private* priv;
};

struct DiskButtonClass {
    GtkHBoxClass parent_class;
    GSList* radio_group;   // shared by the environment radios of every disk button
    GList* radios;         // all those radios, in the order they were made
    GdkPixbuf* selected;   // the disk's picture while one of its radios is active
    GdkPixbuf* unselected; // and while none is
};

GType disk_button_get_type();

#define DISK_BUTTON_TYPE (disk_button_get_type())
#define DISK_BUTTON(object) (G_TYPE_CHECK_INSTANCE_CAST((object), DISK_BUTTON_TYPE, DiskButton))
#define IS_DISK_BUTTON(object) (G_TYPE_CHECK_INSTANCE_TYPE((object), DISK_BUTTON_TYPE))

// A new button for the disk; a null disk ends the program. The button keeps the disk record,
// which the caller keeps alive.
GtkWidget* disk_button_new(disk_info* disk);
// The number of its radios that are sensitive, that is its environments that can be upgraded.
gint disk_button_get_nactive(DiskButton* button);
// Makes its first sensitive radio active: 1, or 0 when it has none.
gint disk_button_set_default_active(DiskButton* button);
void disk_button_hide_bar(DiskButton* button);
// Copies of the disk and environment of the radio toggled last, which the caller frees.
void disk_button_get_upgrade_info(disk_info** disk, upgrade_info** instance);
// Takes the radio out of the choice and shows why (text may be null).
void disk_button_disable_radio_button(GtkWidget* radio, const gchar* text);
// The shared list of every environment radio.
GList* disk_button_get_radio_buttons(DiskButton* button);
