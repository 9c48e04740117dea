#pragma once

// Where the text files for the user's locale lie.

#include <glib.h>

// The first of dir/locale/file, dir/C/file and dir/file that can be opened, or null; the caller
// frees it with g_free. Without file the same candidates name folders.
gchar* help_generate_file_path(const gchar* dir, const gchar* locale, const gchar* file);
