// The editor's handlers: each reads its widget, hands the change to the row rules, and redraws.
#include "disk/disk_screen.h"
#include "disk/disk_screen_state.h"
#include "frame/main_window.h"
#include "frame/prompt_dialog.h"
#include "partitions/partition_rows.h"
#include "partitions/rows_widgets.h"
#include "partitions/rules/debug_dumps.h"
#include "partitions/rules/editor_log.h"
#include "partitions/size_filters.h"

#include <glib/gi18n.h>

#include <string>

using namespace velmora::partitions;

namespace {

PartitionRows& rows()
{
    return MainWindow.disk.rows;
}

Editor& editor()
{
    return rows().editor;
}

// A change of layout marks the disk as edited, which the reset button can undo.
void finish_change(const char* what)
{
    if (DiskTables* tables = active_disk_tables())
        tables->modified_by_user = true;
    gtk_widget_set_sensitive(MainWindow.disk.fdiskresetbutton, TRUE);
    partition_rows_redraw();
    g_debug("%s", what);
    partition_rows_dump_active_disk();
}

// True only while the rows belong to the active disk. The combo and spinner handlers check this
// first, so an event that arrives when the editor holds no disk, or when another disk has become
// active, changes nothing.
bool editing()
{
    return editor().disk() != nullptr && active_disk_tables() == editor().disk();
}

using ComboHandler = void (*)(GtkWidget*, gpointer);
using SpinHandler = void (*)(GtkWidget*, gpointer);

// Entry r of both arrays belongs to primary row r; set_handlers_blocked finds the connections by
// these function addresses.
constexpr ComboHandler combo_handlers[] = {partition_0_combo_changed, partition_1_combo_changed,
                                           partition_2_combo_changed, partition_3_combo_changed};
constexpr SpinHandler spin_handlers[] = {
    partition_0_spinner_value_changed, partition_1_spinner_value_changed,
    partition_2_spinner_value_changed, partition_3_spinner_value_changed};

struct {
    // Ids of the text filters, indexed by primary row; zero means not connected yet, and apply
    // skips it.
    std::array<gulong, FD_NUMPART> spininserthandlers{};
    std::array<gulong, FD_NUMPART> spindeletehandlers{};
    // Blocking nests: the disk screen blocks around a selection, the redraw inside it again.
    int block_depth = 0;
} state;

void primary_partition_combo_changed(GtkWidget* combo, int row)
{
    if (!editing())
        return;
    // GTK gives -1 when no entry is active, as after the list has been cleared.
    const int index = gtk_combo_box_get_active(GTK_COMBO_BOX(combo));
    if (index < 0)
        return;
    const ComboResult result = editor().primary_partition_combo_changed(row, index);
    // The redraw puts the combo back to the row state before the dialog opens. Nothing is marked
    // as edited, since finish_change is not reached.
    if (result == ComboResult::second_extended_refused) {
        partition_rows_redraw();
        desk_wizard_prompt_dialog(FALSE, FALSE, FALSE, GTK_MESSAGE_ERROR,
                                  _("Only one extended partition can exist."),
                                  _("Choose another type."));
        return;
    }
    finish_change("Primary Partition Combo Changed");
}

void primary_partition_spinner_value_changed(GtkWidget* spinner, int row)
{
    if (!editing())
        return;
    editor().primary_partition_spinner_value_changed(
        row, gtk_spin_button_get_value(GTK_SPIN_BUTTON(spinner)));
    finish_change("Primary Partition Spinner Changed");
}

// Called with false when a spinner gains the focus and with true when it loses it. Returning FALSE
// lets GTK go on with its own focus handling.
gboolean primary_partition_spinner_focus_handler(int row, bool sensitive)
{
    if (editing()) {
        editor().primary_partition_spinner_focus_handler(row, sensitive);
        partition_rows_show_combo_sensitivity();
    }
    return FALSE;
}

void apply(bool blocked, gpointer instance, gulong handler)
{
    if (!handler)
        return;
    if (blocked)
        g_signal_handler_block(instance, handler);
    else
        g_signal_handler_unblock(instance, handler);
}

// The focus handlers are not in this set: they stay active while the others are blocked.
void set_logical_blocked(bool blocked, const LogicalRowWidgets& logical)
{
    apply(blocked, logical.combo, logical.combohandler);
    apply(blocked, logical.spinner, logical.spinhandler);
    apply(blocked, logical.spinner, logical.inserthandler);
    apply(blocked, logical.spinner, logical.deletehandler);
}

// Two ways are needed. Text filters are connected with the row as data and are blocked by id; the
// value and combo handlers are matched by function and null data, so a connection made with other
// data would stay active.
void set_handlers_blocked(bool blocked)
{
    auto& disk = MainWindow.disk;
    auto apply_func = [blocked](gpointer instance, gpointer func) {
        if (blocked)
            g_signal_handlers_block_by_func(instance, func, nullptr);
        else
            g_signal_handlers_unblock_by_func(instance, func, nullptr);
    };
    for (std::size_t row = 0; row < FD_NUMPART; ++row) {
        apply(blocked, disk.partitionspin[row], state.spininserthandlers[row]);
        apply(blocked, disk.partitionspin[row], state.spindeletehandlers[row]);
        apply_func(disk.partitionspin[row], reinterpret_cast<gpointer>(spin_handlers[row]));
        apply_func(disk.partitioncombo[row], reinterpret_cast<gpointer>(combo_handlers[row]));
        for (const auto& logical : rows().logicals[row])
            set_logical_blocked(blocked, logical);
    }
}

void dump_logger(LogLevel level, const std::string& text)
{
    switch (level) {
    case LogLevel::debug:
        g_debug("%s", text.c_str());
        break;
    case LogLevel::message:
        g_message("%s", text.c_str());
        break;
    case LogLevel::warning:
        g_warning("%s", text.c_str());
        break;
    case LogLevel::critical:
        g_critical("%s", text.c_str());
        break;
    }
}

} // namespace

// Only the outermost call blocks. A selection takes the depth to 1 and the redraw inside it to 2;
// the redraw's end brings it back to 1, and the handlers stay blocked until the selection's own
// unblock reaches 0.
void disk_partitioning_block_all_handlers()
{
    if (state.block_depth++ == 0)
        set_handlers_blocked(true);
}

// A call without a matching block leaves the depth at 0 and touches no handler.
void disk_partitioning_unblock_all_handlers()
{
    if (state.block_depth > 0 && --state.block_depth == 0)
        set_handlers_blocked(false);
}

// A row made during a block has to start blocked, because the closing unblock covers every logical
// row and GLib counts blocks per handler. At depth 0 nothing is done: the redraw that made the row
// blocks it next.
void partition_rows_new_logical_widgets(const LogicalRowWidgets& logical)
{
    if (state.block_depth > 0)
        set_logical_blocked(true, logical);
}

void partition_rows_xml_init()
{
    // The sink comes first, so that what the rules log during the reset below already reaches
    // GLib. The combos need their models before the reset, whose redraw counts their entries.
    set_log_sink(dump_logger);
    rows().numfdiskrows = 6;
    for (std::size_t row = 0; row < FD_NUMPART; ++row) {
        disk_combobox_ui_init(GTK_COMBO_BOX(MainWindow.disk.partitioncombo[row]), TRUE);
        partition_rows_wrap_warnings(MainWindow.disk.partitionwarningbox[row]);
    }
    reset_primary_partitions(TRUE);
}

void partition_rows_ui_init()
{
    g_signal_connect(MainWindow.disk.diskstatuslabel, "style-set", G_CALLBACK(combobox_style_set),
                     nullptr);
    for (std::size_t row = 0; row < FD_NUMPART; ++row) {
        GtkWidget* spinner = MainWindow.disk.partitionspin[row];
        gpointer data = GINT_TO_POINTER(static_cast<int>(row));
        // These ids let a block reach the filters. The connections have to be made at depth 0, or
        // the closing unblock would release handlers that were never blocked.
        state.spininserthandlers[row] =
            g_signal_connect(spinner, "insert-text", G_CALLBACK(spinners_insert_text_filter), data);
        state.spindeletehandlers[row] =
            g_signal_connect(spinner, "delete-text", G_CALLBACK(spinners_delete_text_filter), data);
    }
}

void reset_primary_partitions(gboolean /*block*/)
{
    // The logical rows' state is emptied before the redraw, which then destroys the widgets left
    // over; it blocks the handlers itself, whatever the argument says.
    editor().reset_primary_partitions();
    for (auto& row : editor().rows)
        row.logicals.clear();
    partition_rows_redraw();
}

void partition_rows_fill(DiskTables& tables)
{
    editor().fill_rows(tables);
    partition_rows_redraw();
}

// The warnings follow the row state; a redraw shows them.
void update_data_loss_warnings()
{
    partition_rows_redraw();
}

void partition_rows_dump_active_disk()
{
    const DiskTables* tables = active_disk_tables();
    if (!tables || !tables->modified || !tables->disk)
        return;
    print_partinfos(disk_screen_state().activedisk, tables->disk, *tables->modified);
    print_blkorder(*tables->disk, &tables->modified_lists.primary, &tables->modified_lists.logical);
    print_gui(editor());
}

// The row is pasted into the function names, so it has to be a plain digit.
#define PRIMARY_ROW_HANDLERS(row)                                                                  \
    void partition_##row##_combo_changed(GtkWidget* combo, gpointer)                               \
    {                                                                                              \
        primary_partition_combo_changed(combo, row);                                               \
    }                                                                                              \
    void partition_##row##_spinner_value_changed(GtkWidget* spinner, gpointer)                     \
    {                                                                                              \
        primary_partition_spinner_value_changed(spinner, row);                                     \
    }                                                                                              \
    gboolean partition_##row##_spinner_focus_in_handler(GtkWidget*, GdkEventFocus*, gpointer)      \
    {                                                                                              \
        return primary_partition_spinner_focus_handler(row, false);                                \
    }                                                                                              \
    gboolean partition_##row##_spinner_focus_out_handler(GtkWidget*, GdkEventFocus*, gpointer)     \
    {                                                                                              \
        return primary_partition_spinner_focus_handler(row, true);                                 \
    }

extern "C" {

PRIMARY_ROW_HANDLERS(0)
PRIMARY_ROW_HANDLERS(1)
PRIMARY_ROW_HANDLERS(2)
PRIMARY_ROW_HANDLERS(3)

void logical_partition_combo_changed(GtkWidget* combo, gpointer)
{
    // The position is looked up from the widget, since a logical row's number among its siblings
    // shifts as others come and go.
    int row = 0;
    std::size_t position = 0;
    const int index = gtk_combo_box_get_active(GTK_COMBO_BOX(combo));
    if (!editing() || index < 0 || !find_logical_row(combo, row, position))
        return;
    editor().logical_partition_combo_changed(row, position, index);
    // The redraw in here may destroy logical widgets, this combo among them, so nothing uses it
    // afterwards.
    finish_change("Logical Partition Combo Changed");
}

void logical_partition_spinner_value_changed(GtkWidget* spinner, gpointer)
{
    int row = 0;
    std::size_t position = 0;
    if (!editing() || !find_logical_row(spinner, row, position))
        return;
    editor().logical_partition_spinner_value_changed(
        row, position, gtk_spin_button_get_value(GTK_SPIN_BUTTON(spinner)));
    finish_change("Logical Partition Spinner Changed");
}

gboolean logical_partition_spinner_focus_in_handler(GtkWidget*, GdkEventFocus*, gpointer)
{
    // Gaining the focus is true here, the reverse of the primary rows' handler. Only the combos'
    // sensitivity is refreshed; a full redraw would also set the values of the spinners.
    editor().logical_partition_spinner_focus(true);
    partition_rows_show_combo_sensitivity();
    return FALSE;
}

gboolean logical_partition_spinner_focus_out_handler(GtkWidget*, GdkEventFocus*, gpointer)
{
    editor().logical_partition_spinner_focus(false);
    partition_rows_show_combo_sensitivity();
    return FALSE;
}

void disk_partitioning_reset_button_clicked(GtkWidget*, gpointer)
{
    DiskTables* tables = active_disk_tables();
    if (!tables || !tables->original)
        return;
    const int status = get_disk_status(disk_screen_state().activedisk);
    using namespace velmora::disk;
    // Only a disk in one of these two states can be reset; for a disk that is too small a message
    // is logged as well.
    if (status != DISK_STATUS_OK && status != DISK_STATUS_CANT_PRESERVE) {
        if (status == DISK_STATUS_TOO_SMALL)
            g_message("It shouldn't have been possible topartition a disk that's too small\n");
        return;
    }
    // The order matters: the tables are reset and the flag cleared first, then selecting the same
    // disk again refills the rows from them.
    reset_disk_tables(*tables);
    tables->modified_by_user = false;
    g_debug("reset button pressed");
    disk_selection_set_active_disk(disk_screen_state().activedisk);
    partition_rows_dump_active_disk();
}

} // extern "C"
