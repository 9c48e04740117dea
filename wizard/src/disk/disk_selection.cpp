// Selecting a disk: what the screen says about it, the tables the editor works on, and the
// choice between the whole disk and a partition.

#include "disk/disk_screen.h"
#include "disk/disk_screen_state.h"
#include "frame/label_markup.h"
#include "frame/main_window.h"
#include "frame/screens.h"
#include "frame/wrappers.h"
#include "partitions/partition_rows.h"

#include <glib/gi18n.h>

using namespace velmora::disk;

namespace {

gboolean radio_active(const char* name)
{
    return gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(disk_screen_widget(name)));
}

void set_visible(GtkWidget* area, bool visible)
{
    if (visible)
        gtk_widget_show(area);
    else
        gtk_widget_hide(area);
}

// Making partitioning insensitive also switches the radio to the whole disk, so a disk that cannot
// be partitioned changes the choice on screen as well as the message. The text arrives
// untranslated and is translated here.
void show_status(gint status, bool too_big)
{
    const auto& disk = MainWindow.disk;
    const StatusView view = status_view(status, too_big);
    disk_partitioning_set_sensitive(view.partitionable);
    set_label_markup(disk.diskstatuslabel, BoldTextMarkup, _(view.text));
    set_visible(disk.diskwarningimage, view.warning_image);
    set_visible(disk.diskerrorimage, view.error_image);
}

// The two areas are alternatives, so both are set together to keep exactly one of them visible.
void show_readable(bool readable)
{
    disk_screen_state().activediskisreadable = readable ? 1 : 0;
    set_visible(disk_screen_widget("partsfoundlabel"), readable);
    set_visible(disk_screen_widget("unreadablepartsouterhbox"), !readable);
}

// Null for an index outside the buttons, for the time before any button exists, and for a disk
// without a record. The sign is tested before the cast, which would turn -1 into a huge number.
GtkWidget* disk_button(gint index)
{
    const auto& buttons = disk_screen_state().diskbuttons;
    return index >= 0 && static_cast<std::size_t>(index) < buttons.size() ? buttons[index]
                                                                          : nullptr;
}

// The table the disk holds, when the editor can keep it.
velmora::partitions::Table found_on_disk(gint status, disk_info* diskinfo)
{
    // For any other status the editor starts from an empty table, and the orchestrator is not
    // asked for the disk's partitions.
    if (status != DISK_STATUS_OK)
        return {};
    return velmora::partitions::adopt_table(
        orchestrator_om_get_disk_partitions(omhandle, diskinfo->disk_name));
}

bool preparable(gint status)
{
    return status == DISK_STATUS_OK || status == DISK_STATUS_CANT_PRESERVE;
}

// Gives the debug messages a printable name even when there is no record or no name.
const char* name_or_null(const disk_info* diskinfo)
{
    return diskinfo && diskinfo->disk_name ? diskinfo->disk_name : "NULL";
}

// Rebuilds the editor from the layout the orchestrator made of the user's table when the screen
// was left, so that the rows show the sizes it adjusted; once per layout.
void restore_partitions(gint index)
{
    auto& state = disk_screen_state();
    auto& tables = state.disktables[index];
    // Nothing to rebuild for a disk that was never prepared, or when the whole disk is to be used.
    if (!tables.original || tables.whole_disk)
        return;
    auto& restored = state.last_restored[index];
    // An empty optional differs from every number, so the first layout is always restored, even
    // generation 0. After a restore of generation 3, coming back with 3 does nothing, while 4
    // rebuilds again.
    if (restored == tables.layout_generation) {
        g_debug("Not doing a restore on partitions, already done (%08X)", tables.layout_generation);
        return;
    }
    restored = tables.layout_generation;
    const char* name = name_or_null(tables.disk);
    g_debug("Before attempting to restore partitioning on device %s:", name);
    partition_rows_dump_active_disk();
    rebuild_from_proposed(tables);
    g_debug("After recreating blkorder lists :");
    partition_rows_dump_active_disk();
    // The rebuild changes only the tables; selecting the disk again refills the rows from them.
    disk_selection_set_active_disk(index);
    g_debug("After attempting to restore partitioning on device %s:", name);
    partition_rows_dump_active_disk();
}

} // namespace

// The -1 lies outside DiskStatus, so callers can recognise it by its sign. The empty list is
// tested first, since it means that discovery has not finished, whatever the index.
gint get_disk_status(gint index)
{
    const auto& state = disk_screen_state();
    if (state.alldiskstatus.empty()) {
        g_warning("get_disk_status: alldiskstatus != NULL");
        return -1;
    }
    if (index < 0 || index >= state.numdisks) {
        g_warning("get_disk_status: disknum < numdisks");
        return -1;
    }
    return state.alldiskstatus[index];
}

// The boot flags are sized after the statuses, so before discovery both lists are empty and the
// answer is -1.
gint get_default_disk_index()
{
    const auto& state = disk_screen_state();
    std::vector<bool> boot(state.alldiskstatus.size());
    for (std::size_t index = 0; index < boot.size(); ++index) {
        disk_info* diskinfo = state.alldiskinfo ? state.alldiskinfo[index] : nullptr;
        boot[index] = diskinfo && diskinfo->boot_disk == 1;
    }
    return default_disk_index(state.alldiskstatus, boot);
}

gboolean disk_is_too_big(disk_info* diskinfo)
{
    // The qualification is essential: a plain call would pick this very function, whose non-const
    // parameter is the closer match, and recurse without end.
    return velmora::disk::disk_is_too_big(diskinfo) ? TRUE : FALSE;
}

void disk_partitioning_set_sensitive(gboolean sensitive)
{
    // The radio is switched first so that a partition choice does not stay active inside an area
    // the user can no longer operate.
    if (!sensitive)
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(disk_screen_widget("wholediskradio")), TRUE);
    gtk_widget_set_sensitive(disk_screen_widget("partitioningvbox"), sensitive);
}

// Shows the disk's status, prepares its tables on the first visit, then fills the rows from them.
// An index without a status or a record returns before anything changes, so the previous selection
// stays.
void disk_selection_set_active_disk(gint index)
{
    auto& state = disk_screen_state();
    const gint status = get_disk_status(index);
    disk_info* diskinfo = status < 0 || !state.alldiskinfo ? nullptr : state.alldiskinfo[index];
    if (!diskinfo)
        return;
    // Changes made by the code below must not count as the user's edits. There is no return
    // between here and the unblocking; one added in between would leave the handlers blocked.
    disk_partitioning_block_all_handlers();
    // active_disk_tables follows this index, so it is switched before the radios can change: a
    // toggled handler that runs from here on marks this disk's tables and not the previous disk's.
    state.activedisk = index;
    show_status(status, velmora::disk::disk_is_too_big(diskinfo));
    if (status == DISK_STATUS_OK)
        show_readable(true);
    auto& tables = state.disktables[index];
    // The original table doubles as the mark that the disk has been prepared. On later visits it
    // is set, so the edits made earlier are kept.
    if (!tables.original)
        prepare_disk_tables(tables, *diskinfo, status, found_on_disk(status, diskinfo));
    if (status == DISK_STATUS_CANT_PRESERVE)
        show_readable(false);
    if (preparable(status)) {
        partition_rows_fill(tables);
        update_data_loss_warnings();
        // The radios are shared by all disks, so a disk takes over whatever choice is on screen
        // when it is selected. After a visit to a disk that is too small, that choice is the whole
        // disk.
        tables.whole_disk = radio_active("wholediskradio");
    }
    update_data_loss_warnings();
    // The reset button is usable only when this disk's tables have been modified by the user.
    gtk_widget_set_sensitive(MainWindow.disk.fdiskresetbutton, tables.modified_by_user);
    // The disks' mnemonic leads to the selected one, which keeps the selection as it is.
    if (GtkWidget* button = disk_button(index))
        gtk_label_set_mnemonic_widget(GTK_LABEL(disk_screen_widget("diskslabel")), button);
    disk_partitioning_unblock_all_handlers();
    state.activedisk = index;
}

// Both radios of the pair emit "toggled" on a change, and the one going off is ignored. Without a
// selected disk there are no tables to mark, but the areas below are still swapped.
extern "C" void installationdisk_wholediskradio_toggled(GtkToggleButton* radio, gpointer)
{
    if (!gtk_toggle_button_get_active(radio))
        return;
    if (auto* tables = active_disk_tables())
        tables->whole_disk = true;
    gtk_widget_hide(MainWindow.disk.custompartitioningvbox);
    gtk_widget_show(MainWindow.disk.diskwarninghbox);
}

extern "C" void installationdisk_partitiondiskradio_toggled(GtkToggleButton* radio, gpointer)
{
    if (!gtk_toggle_button_get_active(radio))
        return;
    if (auto* tables = active_disk_tables())
        tables->whole_disk = false;
    gtk_widget_hide(MainWindow.disk.diskwarninghbox);
    gtk_widget_show(MainWindow.disk.custompartitioningvbox);
}

// Picks the default disk if none is selected yet, then gives its button the focus. With restore
// set, the rows are also rebuilt from the latest layout.
void installationdisk_screen_set_default_focus(gboolean restore)
{
    auto& state = disk_screen_state();
    if (state.activedisk < 0)
        state.activedisk = get_default_disk_index();
    if (state.activedisk >= 0) {
        if (GtkWidget* button = disk_button(state.activedisk))
            gtk_widget_grab_focus(button);
        if (restore)
            restore_partitions(state.activedisk);
    }
    // While there is at least one disk the default index is never negative, since it falls back to
    // 0. Next is therefore disabled here only when discovery found no disks, not when none of them
    // is usable.
    if (target_discovery_done() && get_default_disk_index() < 0)
        gtk_widget_set_sensitive(MainWindow.nextbutton, FALSE);
    update_data_loss_warnings();
}
