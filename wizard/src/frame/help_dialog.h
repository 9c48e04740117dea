#pragma once

// The help dialog and the filling of text views from files (help panels, licence, install log).

#include "help_path.h"

#include <gtk/gtk.h>

#include <cstdint>

// Loads the screen's help panel; shows the dialog when show is set.
void help_dialog_show(uint32_t screen, gboolean show);
// Follows the screen with the help text while the dialog is open.
void help_dialog_refresh(uint32_t screen);

// With a title flag the first line becomes an emphasised title followed by an empty line;
// without keep_lines paragraphs are reflowed into single lines. Answer 1 when shown.
gint show_file_in_textview(GtkWidget* view, const gchar* path, gboolean bold_title,
                           gboolean centre_title, gboolean keep_lines);
// The same for a file in the character set of the user's locale.
gint show_locale_file_in_textview(GtkWidget* view, const gchar* path, gboolean bold_title,
                                  gboolean centre_title, gboolean keep_lines);
void delete_textview_contents(GtkWidget* view);

extern "C" {
void help_dialog_hide(GtkWidget* button, gpointer dialog);
gboolean help_dialog_delete_event(GtkWidget* dialog, GdkEvent* event, gpointer data);
}
