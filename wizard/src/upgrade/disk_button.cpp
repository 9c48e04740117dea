// The DiskButton type and the building of one button: the disk's part of the interface file,
// then one radio per environment that discovery found on the disk.

#include "upgrade/disk_button.h"

#include "frame/background.h"
#include "frame/main_window.h"
#include "frame/precondition.h"
#include "frame/wrappers.h"
#include "upgrade/disk_button_private.h"
#include "upgrade/disk_images.h"
#include "upgrade/upgrade_rules.h"

#include <atk/atk.h>
#include <glade/glade.h>
#include <glib/gi18n.h>

using namespace velmora::upgrade;

// Builds one disk's button for the upgrade screen and releases it again. disk_button_new creates
// the object, whose init loads the interface, then asks the orchestrator for the disk's
// environments, adds a radio for each and fills in the disk's label and tooltip. A radio is listed
// twice: in the button's own list, and in the class record, whose list and group span all buttons.
// The radios carry their environment and warning widgets as object data, which the toggle handlers
// and disk_button_disable_radio_button read back.
G_DEFINE_TYPE(DiskButton, disk_button, GTK_TYPE_HBOX)

namespace {

constexpr const char* interface_file = DESKWIZARD_DATA_DIR "diskbutton.glade";
constexpr const char* bar_colour = "#DCDEE4";

void disk_button_dispose(GObject* object)
{
    DiskButton* button = DISK_BUTTON(object);
    // Dispose may run more than once; the first run releases everything. The radios leave the
    // shared list themselves, as they are destroyed with the button's children.
    if (diskbutton_private* priv = button->priv) {
        // Only the list nodes are freed; the radios belong to their containers. The environments
        // that the radios point to as object data go with uinfo.
        g_list_free(priv->radios);
        om_free_upgrade_targets(omhandle, priv->uinfo);
        g_free(priv);
        // Cleared before the parent's dispose destroys the children, so that code reached during
        // it finds null and not a freed record; the functions that answer the radios test for
        // that.
        button->priv = nullptr;
    }
    G_OBJECT_CLASS(disk_button_parent_class)->dispose(object);
}

// Each radio that goes takes itself out of the shared group, which then starts elsewhere.
void forget_radio(GtkWidget* radio, gpointer)
{
    DiskButtonClass* klass = disk_button_class();
    klass->radios = g_list_remove(klass->radios, radio);
    // With no radio left the group becomes null, and the next radio made starts a new one.
    klass->radio_group =
        klass->radios ? gtk_radio_button_get_group(GTK_RADIO_BUTTON(klass->radios->data)) : nullptr;
}

GtkWidget* fetch(GladeXML* tree, const char* name)
{
    GtkWidget* widget = glade_xml_get_widget(tree, name);
    if (!widget)
        g_warning("The disk button has no widget %s", name);
    return widget;
}

void load_interface(DiskButton* button)
{
    GladeXML* tree = glade_xml_new(interface_file, "diskbutton_vbox", nullptr);
    // On failure the widget fields keep the null from g_new0. disk_button_init and disk_button_new
    // each test one of them and leave the button empty.
    if (!tree) {
        g_warning("Failed to load the disk button from %s", interface_file);
        return;
    }
    diskbutton_private* priv = button->priv;
    priv->disk_image = fetch(tree, "disk_image");
    priv->system_vbox = fetch(tree, "system_vbox");
    priv->disk_label = fetch(tree, "disk_label");
    priv->boot_label = fetch(tree, "boot_label");
    priv->diskwarning_hbox = fetch(tree, "diskwarning_hbox");
    priv->disk_eventbox = fetch(tree, "disk_eventbox");
    priv->diskbutton_bar = fetch(tree, "diskbutton_bar");
    gtk_box_pack_start(GTK_BOX(button), fetch(tree, "diskbutton_vbox"), TRUE, TRUE, 0);
    paint_white(fetch(tree, "diskbutton_viewport"));
    paint_white(priv->disk_eventbox);
    paint_background(priv->diskbutton_bar, bar_colour);
    g_object_unref(tree);
}

// Needs the data that new_radio puts on the radio. An id without a reason leaves the text empty,
// but the radio is still greyed and the warning box still shown.
void show_reason(GtkWidget* radio, upgrade_info* instance)
{
    const char* reason = reason_text(instance->upgrade_message_id);
    gtk_label_set_text(GTK_LABEL(g_object_get_data(G_OBJECT(radio), "warning")),
                       reason ? _(reason) : "");
    gtk_widget_set_sensitive(radio, FALSE);
    gtk_widget_show(GTK_WIDGET(g_object_get_data(G_OBJECT(radio), "warning_hbox")));
}

GtkWidget* new_radio(upgrade_info* instance, GtkWidget* warning_hbox, GtkWidget* warning)
{
    DiskButtonClass* klass = disk_button_class();
    GtkWidget* radio = gtk_radio_button_new(klass->radio_group);
    // GTK puts a new radio at the head of the group's list, so the stored head has to be read
    // again each time; the old head would leave the new radio out.
    klass->radio_group = gtk_radio_button_get_group(GTK_RADIO_BUTTON(radio));
    klass->radios = g_list_append(klass->radios, radio);
    g_signal_connect(radio, "destroy", G_CALLBACK(forget_radio), nullptr);

    GObject* data = G_OBJECT(radio);
    g_object_set_data(data, "upgrade_info", instance);
    // This is the address of the field and not the list itself, since the head changes when the
    // first radio is added or removed.
    g_object_set_data(data, "radios", &klass->radios);
    g_object_set_data(data, "warning_hbox", warning_hbox);
    g_object_set_data(data, "warning", warning);
    g_object_set_data(data, "validated", GINT_TO_POINTER(0));

    GtkWidget* label = gtk_label_new(nullptr);
    // The text is parsed as Pango markup, so an ampersand or angle bracket in the release name has
    // to arrive escaped.
    gtk_label_set_markup(
        GTK_LABEL(label),
        release_markup(orchestrator_om_upgrade_instance_get_release_name(instance)).c_str());
    gtk_misc_set_alignment(GTK_MISC(label), 0, 0.5F);
    gtk_container_add(GTK_CONTAINER(radio), label);
    gtk_widget_show(label);
    return radio;
}

void add_instance(DiskButton* button, upgrade_info* instance)
{
    GladeXML* tree = glade_xml_new(interface_file, "entry_hbox", nullptr);
    if (!tree) {
        g_warning("Failed to load an environment entry from %s", interface_file);
        return;
    }
    GtkWidget* entry = fetch(tree, "entry_hbox");
    GtkWidget* radio =
        new_radio(instance, fetch(tree, "warning_hbox"), fetch(tree, "syswarning_label"));
    g_object_unref(tree);

    // Connected once the radio exists: GTK makes the first radio of a group active as it is
    // created, and that brings no call here. disk_button_set_default_active emits the signal
    // itself for that case.
    g_signal_connect(radio, "toggled", G_CALLBACK(change_button_icon), button);
    g_signal_connect(radio, "toggled", G_CALLBACK(on_disk_radio_toggled), nullptr);
    if (!orchestrator_om_is_upgrade_target(instance))
        show_reason(radio, instance);

    diskbutton_private* priv = button->priv;
    priv->radios = g_list_append(priv->radios, radio);
    gtk_box_pack_start(GTK_BOX(entry), radio, TRUE, TRUE, 0);
    gtk_widget_show(radio);
    gtk_box_pack_start(GTK_BOX(priv->system_vbox), entry, TRUE, TRUE, 0);
}

void describe_disk(diskbutton_private* priv)
{
    disk_info* disk = priv->dinfo;
    const gfloat size = orchestrator_om_get_disk_sizegb(disk);
    gchar* type = orchestrator_om_get_disk_type(disk);
    const std::string label = disk_label_markup(size, type);
    // Filled before the end of the function reads it back: gtk_label_get_text returns the text
    // without its markup, which suits a screen reader.
    gtk_label_set_markup(GTK_LABEL(priv->disk_label), label.c_str());
    const bool boot = orchestrator_om_disk_is_bootdevice(disk) != 0;
    if (boot)
        gtk_widget_show(priv->boot_label);

    const gchar* vendor = orchestrator_om_get_disk_vendor(disk);
    const gchar* device = orchestrator_om_get_disk_devicename(disk);
    const std::string tooltip =
        disk_tooltip({size, type ? type : "", vendor ? vendor : "", device ? device : "", boot});
    AtkObject* accessible = gtk_widget_get_accessible(priv->disk_eventbox);
    // An accessible without a description of its own answers with a copy of the tooltip that
    // GTK never frees, once for every change of the tooltip: it is given the same text first.
    atk_object_set_description(accessible, tooltip.c_str());
    gtk_widget_set_tooltip_text(priv->disk_eventbox, tooltip.c_str());
    // The picture and its label name the disk for a screen reader.
    atk_object_set_name(accessible, gtk_label_get_text(GTK_LABEL(priv->disk_label)));
    g_free(type);
}

} // namespace

static void disk_button_init(DiskButton* button)
{
    button->priv = g_new0(diskbutton_private, 1);
    load_interface(button);
    if (button->priv->disk_image)
        gtk_image_set_from_pixbuf(GTK_IMAGE(button->priv->disk_image),
                                  disk_button_class()->unselected);
}

static void disk_button_class_init(DiskButtonClass* klass)
{
    G_OBJECT_CLASS(klass)->dispose = disk_button_dispose;
    klass->radio_group = nullptr;
    klass->radios = nullptr;
    klass->selected = disk_image_selected();
    klass->unselected = disk_image_unselected();
}

// The first call initialises the class if no button exists yet, so the shared list can be asked
// for before any disk is shown.
DiskButtonClass* disk_button_class()
{
    // Held for the program's life, so that the shared radios outlive any one button.
    static auto* klass = static_cast<DiskButtonClass*>(g_type_class_ref(DISK_BUTTON_TYPE));
    return klass;
}

GtkWidget* disk_button_new(disk_info* disk)
{
    ASSERT_PRESENT(disk);
    auto* button = DISK_BUTTON(g_object_new(DISK_BUTTON_TYPE, nullptr));
    diskbutton_private* priv = button->priv;
    // Without the interface there is nowhere to put radios: the caller gets an empty box with no
    // disk and no environments.
    if (!priv->system_vbox)
        return GTK_WIDGET(button);
    priv->dinfo = disk;
    orchestrator_om_get_upgrade_targets_by_disk(disk, &priv->uinfo, &priv->ninstances);
    // No environments means a null list: the disk warning shows, and the loop below adds nothing.
    if (!priv->uinfo)
        gtk_widget_show(priv->diskwarning_hbox);
    for (upgrade_info* instance = priv->uinfo; instance;
         instance = orchestrator_om_upgrade_instance_get_next(instance))
        add_instance(button, instance);
    describe_disk(priv);
    return GTK_WIDGET(button);
}
