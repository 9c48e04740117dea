// The disk buttons: one radio-like toggle per disk, with an icon that shows its status, its size
// and bus type below it and the disk's facts in its tooltip.

#include "disk/disk_buttons.h"

#include "disk/disk_screen.h"
#include "disk/disk_screen_state.h"
#include "disk/disk_texts.h"
#include "frame/main_window.h"
#include "frame/wrappers.h"

#include <glib/gi18n.h>

using namespace velmora::disk;

namespace {

constexpr gint disk_icon_size = 48;
constexpr gint emblem_size = 16;
constexpr guint8 opaque = 255;

// Returns a reference the caller must drop, or null when the theme lacks the icon; the load error
// itself is discarded.
GdkPixbuf* themed(const char* name, gint size)
{
    return gtk_icon_theme_load_icon(disk_screen_state().icontheme, name, size,
                                    static_cast<GtkIconLookupFlags>(0), nullptr);
}

// Without the theme's disk icons, GTK's own picture of a disk.
GdkPixbuf* disk_picture(const char* name)
{
    if (GdkPixbuf* icon = themed(name, disk_icon_size))
        return icon;
    GtkIconSet* stock = gtk_icon_factory_lookup_default(GTK_STOCK_HARDDISK);
    return stock
               ? gtk_icon_set_render_icon(stock, gtk_widget_get_default_style(), GTK_TEXT_DIR_NONE,
                                          GTK_STATE_NORMAL, GTK_ICON_SIZE_DIALOG, nullptr, nullptr)
               : nullptr;
}

// The emblem goes over the icon's bottom-right corner.
void draw_emblem(GdkPixbuf* icon, const char* name)
{
    GdkPixbuf* emblem = themed(name, emblem_size);
    if (!emblem)
        return;
    // The composited area must lie inside the icon, so a theme's oversized emblem is cut to the
    // icon's size. With a 48 by 48 icon and a 16 by 16 emblem, x and y are both 32; with an emblem
    // larger than the icon they become 0 rather than negative.
    const gint width = MIN(gdk_pixbuf_get_width(emblem), gdk_pixbuf_get_width(icon));
    const gint height = MIN(gdk_pixbuf_get_height(emblem), gdk_pixbuf_get_height(icon));
    const gint x = gdk_pixbuf_get_width(icon) - width;
    const gint y = gdk_pixbuf_get_height(icon) - height;
    // x and y appear twice: first as the corner of the area to draw, then as the offset that moves
    // the emblem's origin to that corner. Without the offset the emblem would be laid out from the
    // icon's top left.
    gdk_pixbuf_composite(emblem, icon, x, y, width, height, x, y, 1, 1, GDK_INTERP_BILINEAR,
                         opaque);
    g_object_unref(emblem);
}

// Walks the orchestrator's linked list up to its null end, so an empty list gives an empty vector,
// and targets without a release name are skipped.
std::vector<std::string> release_names(disk_info* diskinfo)
{
    std::vector<std::string> names;
    upgrade_info* targets = nullptr;
    uint16_t found = 0;
    orchestrator_om_get_upgrade_targets_by_disk(diskinfo, &targets, &found);
    for (upgrade_info* target = targets; target;
         target = orchestrator_om_upgrade_instance_get_next(target)) {
        if (const gchar* release = orchestrator_om_upgrade_instance_get_release_name(target))
            names.emplace_back(release);
    }
    // The names were copied into strings above, so the list can go without leaving dangling
    // pointers.
    om_free_upgrade_targets(omhandle, targets);
    return names;
}

// Constructing a std::string from a null pointer is undefined, so every text from the orchestrator
// that may be null passes through here.
std::string text_or_empty(const gchar* text)
{
    return text ? text : "";
}

DiskFacts facts_of(disk_info* diskinfo)
{
    // The type string is freed by this function, but only after text_or_empty has copied it into
    // the facts.
    gchar* type = orchestrator_om_get_disk_type(diskinfo);
    DiskFacts facts{
        size_text(static_cast<unsigned>(orchestrator_om_get_total_disk_sizemb(diskinfo))),
        text_or_empty(type),
        text_or_empty(orchestrator_om_get_disk_vendor(diskinfo)),
        text_or_empty(orchestrator_om_get_disk_devicename(diskinfo)),
        orchestrator_om_disk_is_bootdevice(diskinfo) != 0,
        release_names(diskinfo)};
    g_free(type);
    return facts;
}

// The first button made starts the group that the others join.
GtkWidget* new_group_member()
{
    auto& state = disk_screen_state();
    // The choice depends on firstbutton, so it must be read before the assignment below; a button
    // created outside this function would not join the group and could be active beside another.
    GtkWidget* button = state.firstbutton
                            ? gtk_radio_button_new_from_widget(GTK_RADIO_BUTTON(state.firstbutton))
                            : gtk_radio_button_new(nullptr);
    if (!state.firstbutton)
        state.firstbutton = button;
    // Without the round indicator the radio button looks like a plain button, while the group
    // still keeps the choice exclusive.
    gtk_toggle_button_set_mode(GTK_TOGGLE_BUTTON(button), FALSE);
    gtk_button_set_relief(GTK_BUTTON(button), GTK_RELIEF_NONE);
    return button;
}

// The index travels inside the pointer itself, so there is nothing to free, and the handlers get
// it back with GPOINTER_TO_INT. "focus" selects the disk on keyboard movement, while
// "focus-in-event" scrolls its button into view.
void connect_button(GtkWidget* button, gint index)
{
    const gpointer data = GINT_TO_POINTER(index);
    g_signal_connect(button, "toggled", G_CALLBACK(installationdisk_diskbutton_toggled), data);
    g_signal_connect(button, "focus", G_CALLBACK(installationdisk_diskbutton_focused), data);
    g_signal_connect(button, "focus-in-event", G_CALLBACK(disk_partitioning_button_focus_handler),
                     data);
}

} // namespace

// Returns a new image that the caller has to place in a container. If neither the theme nor the
// stock set yields a pixbuf, a stock image is used and no emblem is drawn.
GtkWidget* create_diskbutton_icon(gint status, disk_info* diskinfo)
{
    const DiskIcon names = disk_icon(status, disk_is_too_big(diskinfo));
    GdkPixbuf* shared = disk_picture(names.icon);
    if (!shared)
        return gtk_image_new_from_stock(GTK_STOCK_HARDDISK, GTK_ICON_SIZE_DIALOG);
    // The theme's pixbuf may be shared with other users: draw on a copy.
    GdkPixbuf* icon = gdk_pixbuf_copy(shared);
    g_object_unref(shared);
    if (names.emblem)
        draw_emblem(icon, names.emblem);
    GtkWidget* image = gtk_image_new_from_pixbuf(icon);
    // The image holds its own reference to the pixbuf, so this one is dropped.
    g_object_unref(icon);
    return image;
}

// The button must already carry its box under "iconvbox". The current image is remembered under
// "icon", which lets the next call, for instance after a theme change, destroy it instead of
// stacking a second picture.
void set_diskbutton_icon(GtkWidget* button, GtkWidget* image)
{
    auto* box = static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(button), "iconvbox"));
    if (auto* previous = static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(button), "icon")))
        gtk_widget_destroy(previous);
    gtk_box_pack_start(GTK_BOX(box), image, FALSE, FALSE, 0);
    gtk_box_reorder_child(GTK_BOX(box), image, 0);
    // A replacement arrives after the button was shown as a whole, so the new image has to be
    // shown by itself.
    gtk_widget_show(image);
    g_object_set_data(G_OBJECT(button), "icon", image);
}

GtkWidget* create_diskbutton(gint index, gint status, disk_info* diskinfo)
{
    // Gathered once, so that the label, the tooltip and the accessible name agree.
    const DiskFacts facts = facts_of(diskinfo);
    GtkWidget* button = new_group_member();
    GtkWidget* alignment = gtk_alignment_new(0.5, 0.5, 0, 0);
    GtkWidget* box = gtk_vbox_new(FALSE, 0);
    GtkWidget* label = gtk_label_new(button_label(facts.size, facts.type).c_str());
    gtk_box_pack_end(GTK_BOX(box), label, FALSE, FALSE, 0);
    gtk_container_add(GTK_CONTAINER(alignment), box);
    gtk_container_add(GTK_CONTAINER(button), alignment);
    // Must come before set_diskbutton_icon, which looks the box up under this key.
    g_object_set_data(G_OBJECT(button), "iconvbox", box);
    set_diskbutton_icon(button, create_diskbutton_icon(status, diskinfo));

    gtk_widget_set_tooltip_text(button, disk_tooltip(facts).c_str());
    // Screen readers know a disk by its device name, which the label does not show.
    atk_object_set_name(gtk_widget_get_accessible(button),
                        (button_label(facts.size, facts.type) + " " + facts.device).c_str());
    // Connected last, so that nothing done while building the button reaches the handlers.
    connect_button(button, index);
    gtk_widget_show_all(button);
    return button;
}
