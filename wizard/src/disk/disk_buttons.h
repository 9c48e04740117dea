#pragma once

// Making a disk's button, for the discovery monitor.

#include "orchestrator_api.h"

#include <gtk/gtk.h>

// A shown disk button for the disk of this index, in the group of the first one made.
GtkWidget* create_diskbutton(gint index, gint status, disk_info* diskinfo);
