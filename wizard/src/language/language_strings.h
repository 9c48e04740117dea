#pragma once

// The chosen languages and locales as text: the review screen's "Language Support:" line and
// the installation's list of locales.

#include <glib.h>

// *text is a text of GLib's allocator or null. When there is anything to add, it is released
// and replaced by a new text: the starting text followed by the chosen languages' names in the
// current locale's collation order, each after the separator. With wrap the names are also
// separated by commas, and a line is broken before the name that follows once it is longer than
// 70 characters.
void construct_language_string(gchar** text, gboolean wrap, gchar separator);

// The same with the names of the chosen locales in the order they were chosen, joined by the
// separator alone, with or without wrap.
void construct_locale_string(gchar** text, gboolean wrap, gchar separator);
