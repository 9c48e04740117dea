#pragma once

// What a disk button keeps, shared by the files that build it and answer its radios.

#include "upgrade/disk_button.h"

#include <cstdint>

struct diskbutton_private {
    GList* radios; // the button's own environment radios
    GtkWidget* disk_image;
    GtkWidget* system_vbox;
    GtkWidget* disk_label;
    GtkWidget* boot_label;
    GtkWidget* diskwarning_hbox;
    GtkWidget* disk_eventbox;
    GtkWidget* diskbutton_bar;
    disk_info* dinfo;
    upgrade_info* uinfo; // the disk's environments, the button's own copy
    uint16_t ninstances;
};

// The class record, where the radios shared by every disk button live.
DiskButtonClass* disk_button_class();

// The "toggled" handlers of every environment radio.
void change_button_icon(GtkToggleButton* radio, gpointer button);
void on_disk_radio_toggled(GtkToggleButton* radio, gpointer data);
