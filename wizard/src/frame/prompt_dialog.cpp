// The message dialog of every screen.

#include "prompt_dialog.h"

#include <glib/gi18n.h>

namespace {

GtkWidget* message_dialog(gboolean confirm, GtkMessageType type, const gchar* primary)
{
    // The texts go in as arguments of a fixed format, never as formats themselves.
    return gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, type,
                                  confirm ? GTK_BUTTONS_NONE : GTK_BUTTONS_CLOSE, "%s", primary);
}

void add_confirm_buttons(GtkWidget* dialog, gboolean accept_button)
{
    gtk_dialog_add_button(GTK_DIALOG(dialog), GTK_STOCK_CANCEL, GTK_RESPONSE_CANCEL);
    if (!accept_button) {
        gtk_dialog_add_button(GTK_DIALOG(dialog), GTK_STOCK_OK, GTK_RESPONSE_OK);
        return;
    }
    GtkWidget* accept = gtk_dialog_add_button(GTK_DIALOG(dialog), _("_Accept"), GTK_RESPONSE_OK);
    gtk_button_set_image(GTK_BUTTON(accept),
                         gtk_image_new_from_stock(GTK_STOCK_OK, GTK_ICON_SIZE_BUTTON));
}

} // namespace

gint desk_wizard_prompt_dialog(gboolean confirm, gboolean default_ok, gboolean accept_button,
                               GtkMessageType type, const gchar* primary, const gchar* secondary)
{
    GtkWidget* dialog = message_dialog(confirm, type, primary ? primary : "");
    // Without a parent, the screen's centre is where the wizard's own window is.
    gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
    if (secondary && *secondary)
        gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", secondary);
    if (confirm) {
        add_confirm_buttons(dialog, accept_button);
        if (default_ok)
            gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
    }
    const gint response = gtk_dialog_run(GTK_DIALOG(dialog));
    gtk_widget_destroy(dialog);
    return confirm && response == GTK_RESPONSE_OK ? 1 : 0;
}
