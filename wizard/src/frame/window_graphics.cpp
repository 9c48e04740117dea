// The main window's size from the desktop's settings, and how every dialog is opened.

#include "window_graphics.h"

#include <gconf/gconf-client.h>

namespace {

// Sizes the main window from two GConf integers and gives every dialog one fixed size, a centred
// position and a reduced set of window-manager functions. configured_size reads both keys through
// read_size, which share one failure flag, and returns either the stored pair or the whole
// fallback. For dialogs, window_graphics_dialog_set_properties uses the realized state as its
// memory: the first call sets the size and then realizes the dialog, and later calls only raise
// it, so a size the user has chosen is kept.
struct WindowSize {
    gint width;
    gint height;
};

constexpr WindowSize fallback_size = {890, 690};
constexpr WindowSize dialog_size = {750, 450};
constexpr const char* width_key = "/apps/brenvik-deskwizard/windowwidth";
constexpr const char* height_key = "/apps/brenvik-deskwizard/windowheight";

// The flag is set on an error and never reset, so one variable can collect the outcome of several
// reads.
gint read_size(GConfClient* client, const char* key, bool& failed)
{
    GError* error = nullptr;
    const gint value = gconf_client_get_int(client, key, &error);
    if (error) {
        failed = true;
        g_error_free(error);
    }
    return value;
}

WindowSize configured_size()
{
    GConfClient* client = gconf_client_get_default();
    if (!client) {
        g_warning("Failed to connect to gconf database.\n"
                  "Using fallback values for window width and height");
        return fallback_size;
    }
    bool failed = false;
    WindowSize size = {read_size(client, width_key, failed), read_size(client, height_key, failed)};
    // An unset key can read as 0 without an error, so zero counts as a failure too. A stored width
    // of 1000 with no height gives 890 x 690, not 1000 x 690.
    if (failed || size.width == 0 || size.height == 0) {
        g_warning("Connected to gconf database but could not retrievewindow geometry schema "
                  "values.\nUsing fallback values");
        size = fallback_size;
    }
    gconf_client_clear_cache(client);
    g_object_unref(client);
    return size;
}

} // namespace

void window_graphics_set_size_properties(GtkWidget* window)
{
    const WindowSize size = configured_size();
    gtk_window_set_default_size(GTK_WINDOW(window), size.width, size.height);
}

void window_graphics_dialog_set_size_properties(GtkWidget* dialog)
{
    gtk_window_set_default_size(GTK_WINDOW(dialog), dialog_size.width, dialog_size.height);
    gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
}

void window_graphics_dialog_set_wm_properties(GtkWidget* dialog)
{
    // The GdkWindow that takes the functions exists only once the dialog is realized.
    gtk_widget_realize(dialog);
    // A dialog of the wizard may be moved, resized and closed, but not minimised or maximised
    // away from the wizard.
    gdk_window_set_functions(
        gtk_widget_get_window(dialog),
        static_cast<GdkWMFunction>(GDK_FUNC_RESIZE | GDK_FUNC_MOVE | GDK_FUNC_CLOSE));
}

void window_graphics_dialog_set_properties(GtkWidget* dialog)
{
    if (!gtk_widget_get_realized(dialog)) {
        window_graphics_dialog_set_size_properties(dialog);
        window_graphics_dialog_set_wm_properties(dialog);
    }
    if (GdkWindow* window = gtk_widget_get_window(dialog))
        gdk_window_raise(window);
}
