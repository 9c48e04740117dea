#pragma once

// The disk screen's operations besides those the frame calls (frame/screens.h): the statuses,
// the disk buttons and the selection of a disk. Main loop's thread only.

#include "orchestrator_api.h"

#include <gtk/gtk.h>

// The widget of that name in the disk screen's interface tree.
GtkWidget* disk_screen_widget(const char* name);

// Whether the last milestone of target discovery has reported 100 percent.
gboolean target_discovery_done();

// Timer callback: TRUE while discovery runs, FALSE once it has filled the screen.
gboolean partition_discovery_monitor(gpointer data);

// A disk's DiskStatus; -1 with a warning for an index outside the disks, or before discovery
// has finished.
gint get_disk_status(gint index);
gint get_default_disk_index();
gboolean disk_is_too_big(disk_info* diskinfo);

GtkWidget* create_diskbutton_icon(gint status, disk_info* diskinfo);
void set_diskbutton_icon(GtkWidget* button, GtkWidget* image);

void disk_selection_set_active_disk(gint index);
// Insensitive first chooses the whole disk.
void disk_partitioning_set_sensitive(gboolean sensitive);

// Handlers connected in code.
void installationdisk_diskbutton_toggled(GtkToggleButton* button, gpointer index);
gboolean installationdisk_diskbutton_focused(GtkWidget* button, GtkDirectionType direction,
                                             gpointer index);
gboolean disk_partitioning_button_focus_handler(GtkWidget* button, GdkEventFocus* event,
                                                gpointer index);
void viewport_adjustment_changed(GtkAdjustment* adjustment, gpointer scrollbar);
void icon_theme_changed(GtkIconTheme* theme, gpointer data);

// Bound by name from the interface file.
extern "C" {
void installationdisk_wholediskradio_toggled(GtkToggleButton* radio, gpointer data);
void installationdisk_partitiondiskradio_toggled(GtkToggleButton* radio, gpointer data);
}
