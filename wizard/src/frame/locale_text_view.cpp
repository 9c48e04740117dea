// A text file in the character set of the user's locale, shown through a UTF-8 copy.

#include "help_dialog.h"

#include <glib/gstdio.h>

#include <fcntl.h>
#include <unistd.h>

#include <memory>

namespace {

using Text = std::unique_ptr<gchar, decltype(&g_free)>;

// Probes the path by opening and closing it, so that show_locale_file_in_textview turns a null or
// unreadable path away before it creates a temporary file.
bool readable(const gchar* path)
{
    if (!path) {
        g_warning("Error : Must provide file name to read\n");
        return false;
    }
    const int descriptor = g_open(path, O_RDONLY, 0);
    if (descriptor < 0) {
        g_warning("Error : Failed to open file : %s\n", path);
        return false;
    }
    close(descriptor);
    return true;
}

bool write_all(int descriptor, const gchar* text, gsize length)
{
    // write may take fewer bytes than asked: if 4096 of 10000 go out, the next round starts 4096
    // further on with 5904 left. A result of 0 counts as failure, or the loop could spin. An empty
    // text succeeds without a write.
    while (length > 0) {
        const ssize_t written = write(descriptor, text, length);
        if (written <= 0)
            return false;
        text += written;
        length -= static_cast<gsize>(written);
    }
    return true;
}

// The file's text in UTF-8, or null with the reason logged.
Text utf8_contents(const gchar* path, gsize* length)
{
    gchar* contents = nullptr;
    if (!g_file_get_contents(path, &contents, length, nullptr)) {
        g_warning("Error : Failed to get contents of file : %s\n", path);
        return Text(nullptr, g_free);
    }
    // Owns the raw bytes from here, so they are freed whether or not the conversion succeeds.
    Text raw(contents, g_free);
    gsize written = 0;
    // On input *length is the raw byte count, and afterwards it becomes the converted one. The two
    // can differ: an "é" of one byte in Latin-1 takes two in UTF-8.
    gchar* converted =
        g_locale_to_utf8(raw.get(), static_cast<gssize>(*length), nullptr, &written, nullptr);
    if (!converted)
        g_warning("Error : Failed to convert contents of file to UTF-8 : %s\n", path);
    *length = written;
    return Text(converted, g_free);
}

// Writes the converted text to the temporary file, closes it and shows it.
gint show_through(const gchar* path, int descriptor, const gchar* temporary, GtkWidget* view,
                  gboolean bold_title, gboolean centre_title, gboolean keep_lines)
{
    gsize length = 0;
    const Text text = utf8_contents(path, &length);
    const bool written = text && write_all(descriptor, text.get(), length);
    // Closed before any return, so no path leaks the descriptor. A failed close counts as a failed
    // write, because a delayed write error may surface only here.
    const bool closed = g_close(descriptor, nullptr);
    if (!text)
        return 0;
    if (!written || !closed) {
        g_warning("Error : Failed to write to tmp file : %s\n", temporary);
        return 0;
    }
    return show_file_in_textview(view, temporary, bold_title, centre_title, keep_lines);
}

} // namespace

gint show_locale_file_in_textview(GtkWidget* view, const gchar* path, gboolean bold_title,
                                  gboolean centre_title, gboolean keep_lines)
{
    if (!readable(path))
        return 0;
    gchar* name = nullptr;
    const int descriptor = g_file_open_tmp("deskwizard_localefile_XXXXXX", &name, nullptr);
    if (descriptor < 0) {
        g_warning("Error : Failed to open temporary file.\n");
        return 0;
    }
    const Text temporary(name, g_free);
    // The result waits in a variable so that the temporary file is removed on success and failure
    // alike.
    const gint shown =
        show_through(path, descriptor, temporary.get(), view, bold_title, centre_title, keep_lines);
    g_unlink(temporary.get());
    return shown;
}
