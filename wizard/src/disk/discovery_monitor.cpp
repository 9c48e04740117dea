// The poll that fills the disk screen once target discovery has finished: the disks, their
// statuses, one button per disk, and the disk selected at start.

#include "disk/disk_buttons.h"
#include "disk/disk_screen.h"
#include "disk/disk_screen_state.h"
#include "frame/label_markup.h"
#include "frame/main_window.h"
#include "frame/wrappers.h"

#include <glib/gi18n.h>

using namespace velmora::disk;

namespace {

constexpr gint button_spacing = 36;

// Null when no disk information was loaded or when this disk has none. The index is not checked,
// so callers must keep it from 0 to below numdisks.
disk_info* disk_at(gint index)
{
    const auto& state = disk_screen_state();
    return state.alldiskinfo ? state.alldiskinfo[index] : nullptr;
}

// The table is fetched only to learn whether there is one, and is freed at once.
bool has_partition_table(disk_info* diskinfo)
{
    disk_partition_info* table = orchestrator_om_get_disk_partitions(omhandle, diskinfo->disk_name);
    if (!table) {
        g_message("Can't find disks partitions on device: %s", diskinfo->disk_name);
        return false;
    }
    om_free_disk_partition_info(omhandle, table);
    return true;
}

gint status_of(gint index, gfloat min_gb)
{
    disk_info* diskinfo = disk_at(index);
    // The partition check is passed as a callable, which leaves it to disk_status_of() whether the
    // table is read at all. It reads diskinfo->disk_name, so it may be called only for a disk that
    // has information.
    const auto status =
        disk_status_of(diskinfo, min_gb, [diskinfo] { return has_partition_table(diskinfo); });
    if (status == DISK_STATUS_NO_DISKINFO) {
        g_message("%d disks were detected but no information about disk %d was found",
                  disk_screen_state().numdisks, index);
    } else if (status == DISK_STATUS_TOO_SMALL) {
        g_message("%s disk has %.1fGB (is too small)", diskinfo->disk_name,
                  orchestrator_om_get_disk_sizegb(diskinfo));
    }
    return status;
}

// Both arrays are indexed by disk number. resize() keeps entries that already exist, while
// assign() clears every remembered restore.
void size_per_disk_arrays(std::size_t count)
{
    auto& state = disk_screen_state();
    state.disktables.resize(count);
    state.last_restored.assign(count, std::nullopt);
}

// The disk information and numdisks must be stored first, since status_of() reads both through the
// shared screen state.
void load_disks()
{
    auto& state = disk_screen_state();
    state.alldiskinfo = orchestrator_om_get_disk_info(omhandle, &state.numdisks);
    if (state.numdisks < 1) {
        g_warning("numdisks > 0");
        // Turns a negative count into 0 too, which is the value that partition_discovery_monitor()
        // tests for.
        state.numdisks = 0;
        return;
    }
    const auto count = static_cast<std::size_t>(state.numdisks);
    size_per_disk_arrays(count);
    const gfloat min_gb = orchestrator_om_get_mininstall_sizegb(FALSE);
    std::vector<int> statuses(count);
    for (std::size_t index = 0; index < count; ++index)
        statuses[index] = status_of(static_cast<gint>(index), min_gb);
    // Built aside and moved in whole, so the screen state never holds a half-filled status list.
    state.alldiskstatus = std::move(statuses);
}

void show_no_disks()
{
    const auto& disk = MainWindow.disk;
    // The user may have come to the screen before discovery ended: there is nothing to go on
    // with.
    if (InstallCurrScreen == wizard_screen::disk)
        gtk_widget_set_sensitive(MainWindow.nextbutton, FALSE);
    set_label_markup(disk.diskstatuslabel, BoldTextMarkup, _("No disks were found."));
    gtk_widget_show(disk.diskerrorimage);
    gtk_widget_show(disk.diskstatuslabel);
}

void make_buttons()
{
    auto& state = disk_screen_state();
    state.hbuttonbox = gtk_hbutton_box_new();
    gtk_box_set_spacing(GTK_BOX(state.hbuttonbox), button_spacing);
    gtk_button_box_set_layout(GTK_BUTTON_BOX(state.hbuttonbox), GTK_BUTTONBOX_START);
    g_signal_connect(state.icontheme, "changed", G_CALLBACK(icon_theme_changed), nullptr);
    // One slot per disk, null at first, so that a button's position equals its disk number. With
    // three disks and no information for disk 1, the slots hold a button, null and a button.
    state.diskbuttons.assign(static_cast<std::size_t>(state.numdisks), nullptr);
    for (gint index = 0; index < state.numdisks; ++index) {
        const gint status = state.alldiskstatus[index];
        if (status == DISK_STATUS_NO_DISKINFO) {
            g_message("Skipping over installation target disk %d: no disk info provided.", index);
            continue;
        }
        GtkWidget* button = create_diskbutton(index, status, disk_at(index));
        gtk_box_pack_start(GTK_BOX(state.hbuttonbox), button, FALSE, FALSE, 0);
        state.diskbuttons[index] = button;
    }
    gtk_container_add(GTK_CONTAINER(MainWindow.disk.disksviewport), state.hbuttonbox);
    gtk_widget_show(state.hbuttonbox);
}

void select_default_disk()
{
    const gint index = get_default_disk_index();
    // A negative index means no default, and a null slot is a disk that make_buttons() skipped;
    // both leave the screen with nothing selected.
    if (index < 0 || !disk_screen_state().diskbuttons[index])
        return;
    GtkWidget* button = disk_screen_state().diskbuttons[index];
    GladeXML* tree = MainWindow.installationdiskwindowxml;
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(button), TRUE);
    gtk_toggle_button_set_active(
        GTK_TOGGLE_BUTTON(glade_xml_get_widget(tree, "partitiondiskradio")), TRUE);
    // Setting a toggle button active emits this signal only if its state changes. Emitting it here
    // runs the handlers even when the button was already active.
    g_signal_emit_by_name(button, "toggled");
    // Focus moves only if the disk screen is showing, so that it is not taken from another screen
    // the user is on.
    if (gtk_widget_get_visible(MainWindow.disk.diskselectiontoplevel))
        gtk_widget_grab_focus(button);
    gtk_widget_show(glade_xml_get_widget(tree, "partitioningvbox"));
}

} // namespace

gboolean target_discovery_done()
{
    return MainWindow.milestonecomplete[OM_UPGRADE_TARGET_DISCOVERY].load() == 1;
}

// A GLib source callback: TRUE keeps the poll running, and FALSE removes it, so the screen is
// filled once.
gboolean partition_discovery_monitor(gpointer)
{
    if (!target_discovery_done())
        return TRUE;
    load_disks();
    auto& state = disk_screen_state();
    if (state.scanningbox) {
        gtk_widget_destroy(state.scanningbox);
        // Cleared along with the widget, so later code testing the pointer does not reach a
        // destroyed box.
        state.scanningbox = nullptr;
    }
    if (state.numdisks == 0)
        show_no_disks();
    // Runs with no disks too and then adds an empty box. It must come before
    // select_default_disk(), which looks up its button in the slots filled here.
    make_buttons();
    select_default_disk();
    return FALSE;
}
