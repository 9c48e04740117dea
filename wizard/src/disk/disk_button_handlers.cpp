// What the disk buttons do with the focus and the selection, and how the row of buttons scrolls.

#include "disk/disk_screen.h"
#include "disk/disk_screen_state.h"
#include "disk/disk_scroll.h"
#include "partitions/partition_rows.h"

using namespace velmora::disk;

namespace {

// Copies the four numbers out of the widget's adjustment, so that the scroll arithmetic in
// disk_scroll works on plain values.
Scroll scroll_of(GtkAdjustment* adjustment)
{
    return {gtk_adjustment_get_value(adjustment), gtk_adjustment_get_lower(adjustment),
            gtk_adjustment_get_upper(adjustment), gtk_adjustment_get_page_size(adjustment)};
}

} // namespace

void installationdisk_diskbutton_toggled(GtkToggleButton* button, gpointer index)
{
    // Switching disks emits "toggled" twice, once for the button that goes off and once for the
    // one that comes on; only the latter selects a disk.
    if (!gtk_toggle_button_get_active(button))
        return;
    disk_selection_set_active_disk(GPOINTER_TO_INT(index));
    partition_rows_dump_active_disk();
}

gboolean installationdisk_diskbutton_focused(GtkWidget* button, GtkDirectionType, gpointer)
{
    // Moving the keyboard focus onto a disk selects it; a radio button refuses to be turned off.
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(button),
                                 !gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(button)));
    // FALSE lets GTK go on with its own focus handling, so the button still takes the focus.
    return FALSE;
}

gboolean disk_partitioning_button_focus_handler(GtkWidget*, GdkEventFocus*, gpointer index)
{
    const auto& state = disk_screen_state();
    GtkAdjustment* adjustment = state.viewportadjustment;
    // The adjustment is null until couple_scrollbar has stored it.
    if (!adjustment)
        return FALSE;
    gtk_adjustment_set_value(
        adjustment,
        scrolled_to_button(scroll_of(adjustment), GPOINTER_TO_INT(index), state.numdisks));
    gtk_adjustment_value_changed(adjustment);
    return FALSE;
}

// Connected to "changed", which reports new bounds or a new page size rather than a new position,
// so the scrollbar is reconsidered when the content or the window changes size.
void viewport_adjustment_changed(GtkAdjustment* adjustment, gpointer scrollbar)
{
    if (scrollbar_needed(scroll_of(adjustment)))
        gtk_widget_show(GTK_WIDGET(scrollbar));
    else
        gtk_widget_hide(GTK_WIDGET(scrollbar));
}

void icon_theme_changed(GtkIconTheme*, gpointer)
{
    const auto& state = disk_screen_state();
    // Each icon is made again from the status already stored, so no disk is examined anew;
    // set_diskbutton_icon destroys the icon it replaces.
    for (gint index = 0; index < state.numdisks; ++index) {
        const gint status = get_disk_status(index);
        if (status == DISK_STATUS_NO_DISKINFO || !state.diskbuttons[index])
            continue;
        set_diskbutton_icon(state.diskbuttons[index],
                            create_diskbutton_icon(status, state.alldiskinfo[index]));
    }
}
