// The locale's own copy of a text file, else the C copy, else the plain one.

#include "help_path.h"

#include <glib/gstdio.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <utility>

namespace {

bool can_open(const gchar* path)
{
    const int descriptor = g_open(path, O_RDONLY, 0);
    if (descriptor < 0)
        return false;
    close(descriptor);
    return true;
}

} // namespace

gchar* help_generate_file_path(const gchar* dir, const gchar* locale, const gchar* file)
{
    // Only the locale's exact name is tried: the files are laid out by the names the
    // locale category reports.
    const bool localised = locale && std::strcmp(locale, "C") != 0;
    gchar* candidates[] = {
        localised ? g_build_path("/", dir, locale, file, nullptr) : nullptr,
        g_build_path("/", dir, "C", file, nullptr),
        g_build_path("/", dir, file, nullptr),
    };
    gchar* found = nullptr;
    for (gchar*& candidate : candidates) {
        if (!found && candidate && can_open(candidate))
            std::swap(found, candidate);
        g_free(candidate);
    }
    return found;
}
