#pragma once

// Sizes and window-manager settings of the main window and of the wizard's dialogs.

#include <gtk/gtk.h>

// The main window's default size, from GConf or 890 x 690.
void window_graphics_set_size_properties(GtkWidget* window);
void window_graphics_dialog_set_size_properties(GtkWidget* dialog);
void window_graphics_dialog_set_wm_properties(GtkWidget* dialog);
// Every dialog passes through this right before it is shown: sized the first time, then raised.
void window_graphics_dialog_set_properties(GtkWidget* dialog);
