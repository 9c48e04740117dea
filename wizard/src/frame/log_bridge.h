#pragma once

// The GLib log bridge: every GLib log message of the wizard becomes a debug line of the
// logging service, under the id "GUI" or "GUI:<domain>".

#include <glib.h>

#include <string>

void gui_error_logging_init(const gchar* domain);
void gui_error_logging_handler(const gchar* domain, GLogLevelFlags level, const gchar* message,
                               gpointer data);

// The debug level of a GLib level: error 1, critical 2, warning 3, message, info and debug 4.
// The level comes as its bits, since a level that an application defines has no name among the
// flags.
unsigned int gui_debug_level(guint level);
std::string gui_component_id(const gchar* domain);
