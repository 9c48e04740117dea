#pragma once

// The text filters of the size spinners, on "insert-text" and "delete-text": the primary rows'
// (data = the row) and the logical rows' alike.

#include <gtk/gtk.h>

extern "C" {
void spinners_insert_text_filter(GtkEditable* editable, gchar* text, gint length, gint* position,
                                 gpointer data);
void spinners_delete_text_filter(GtkEditable* editable, gint start, gint end, gpointer data);
void logical_spinners_insert_text_filter(GtkEditable* editable, gchar* text, gint length,
                                         gint* position, gpointer data);
void logical_spinners_delete_text_filter(GtkEditable* editable, gint start, gint end,
                                         gpointer data);
}
