#pragma once

// The modal message dialog that every screen uses to warn, to report an error or to ask.

#include <gtk/gtk.h>

// Shows primary (and secondary, when not empty) literally, never as a format. Without confirm
// the dialog has Close alone and the answer is 0. With confirm it has Cancel and OK, or Cancel
// and "_Accept" with accept_button; default_ok makes OK the default. Answers 1 for OK.
gint desk_wizard_prompt_dialog(gboolean confirm, gboolean default_ok, gboolean accept_button,
                               GtkMessageType type, const gchar* primary, const gchar* secondary);
