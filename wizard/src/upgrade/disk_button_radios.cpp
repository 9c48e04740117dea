// The environment radios of the disk buttons: what toggling one selects, the default choice,
// taking one out of the choice, and the copies handed to the screen.

#include "frame/main_window.h"
#include "frame/wrappers.h"
#include "upgrade/disk_button.h"
#include "upgrade/disk_button_private.h"

namespace {

// Keeps the user's choice of environment and answers the radios' signals. A radio has two toggled
// handlers: one repaints its button's picture and records the disk, the other records the
// environment, both in one file-wide selection. The two halves belong together, so a radio needs
// both handlers connected. The selection holds the buttons' own pointers, and
// disk_button_get_upgrade_info hands out duplicates of them.
struct Selection {
    disk_info* selected_disk = nullptr;
    upgrade_info* selected_instance = nullptr;
};

Selection selection;

void show_picture(DiskButton* button, GdkPixbuf* picture)
{
    if (button->priv && button->priv->disk_image)
        gtk_image_set_from_pixbuf(GTK_IMAGE(button->priv->disk_image), picture);
}

GtkWidget* first_sensitive(DiskButton* button)
{
    for (GList* radio = button->priv ? button->priv->radios : nullptr; radio; radio = radio->next) {
        // This is the effective state, so a radio under an insensitive parent is passed over too.
        if (gtk_widget_is_sensitive(GTK_WIDGET(radio->data)))
            return GTK_WIDGET(radio->data);
    }
    return nullptr;
}

} // namespace

// Moving the choice calls this twice: GTK lets the radio that loses it emit first, and the new one
// last. Between two radios of one disk the picture thus ends as selected, and the recorded disk is
// the new radio's.
void change_button_icon(GtkToggleButton* radio, gpointer data)
{
    DiskButton* button = DISK_BUTTON(data);
    DiskButtonClass* klass = disk_button_class();
    show_picture(button, gtk_toggle_button_get_active(radio) ? klass->selected : klass->unselected);
    if (button->priv)
        selection.selected_disk = button->priv->dinfo;
}

void on_disk_radio_toggled(GtkToggleButton* radio, gpointer)
{
    selection.selected_instance =
        static_cast<upgrade_info*>(g_object_get_data(G_OBJECT(radio), "upgrade_info"));
}

gint disk_button_get_nactive(DiskButton* button)
{
    gint active = 0;
    for (GList* radio = button->priv ? button->priv->radios : nullptr; radio; radio = radio->next)
        active += gtk_widget_is_sensitive(GTK_WIDGET(radio->data)) ? 1 : 0;
    return active;
}

gint disk_button_set_default_active(DiskButton* button)
{
    GtkWidget* radio = first_sensitive(button);
    if (!radio)
        return 0;
    show_picture(button, disk_button_class()->selected);
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(radio), TRUE);
    // gtk_toggle_button_set_active emits nothing when the radio is active already, as the first of
    // a group is from its creation; without this the selection could stay empty.
    g_signal_emit_by_name(radio, "toggled");
    return 1;
}

void disk_button_hide_bar(DiskButton* button)
{
    if (button->priv && button->priv->diskbutton_bar)
        gtk_widget_hide(button->priv->diskbutton_bar);
}

void disk_button_get_upgrade_info(disk_info** disk, upgrade_info** instance)
{
    *disk = selection.selected_disk ? orchestrator_om_duplicate_disk_info(selection.selected_disk)
                                    : nullptr;
    *instance = selection.selected_instance
                    ? orchestrator_om_duplicate_upgrade_targets(selection.selected_instance)
                    : nullptr;
}

// Works on radios built by new_radio, which carry the warning widgets as object data.
void disk_button_disable_radio_button(GtkWidget* radio, const gchar* text)
{
    gtk_widget_set_sensitive(radio, FALSE);
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(radio), FALSE);
    gtk_label_set_text(GTK_LABEL(g_object_get_data(G_OBJECT(radio), "warning")), text ? text : "");
    gtk_widget_show(GTK_WIDGET(g_object_get_data(G_OBJECT(radio), "warning_hbox")));
}

GList* disk_button_get_radio_buttons(DiskButton*)
{
    return disk_button_class()->radios;
}
