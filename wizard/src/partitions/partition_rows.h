#pragma once

// The partition editor's rows, a member of InstallationDiskWindow: the widgets of the logical
// rows that the editor adds under an extended partition, and the row state they show. The rules
// behind the rows live in partitions/rules and know no widget; the operations below read the
// widgets, call the rules and redraw.

#include "partitions/rules/editor.h"

#include <gtk/gtk.h>

#include <array>
#include <vector>

// The widgets of one logical row.
struct LogicalRowWidgets {
    GtkWidget* holder = nullptr; // alignment, indented, holding the combo
    GtkWidget* combo = nullptr;
    GtkWidget* spinner = nullptr;
    GtkWidget* availlabel = nullptr;
    GtkWidget* warninghbox = nullptr;
    GtkWidget* warningimage = nullptr;
    GtkWidget* warninglabel = nullptr;
    gulong combohandler = 0;
    gulong spinhandler = 0;
    gulong inserthandler = 0;
    gulong deletehandler = 0;
};

struct PartitionRows {
    // Rows of fdisktable: a heading row, four primary rows, the reset button's row, and the
    // logical rows between them.
    int numfdiskrows = 6;
    std::array<int, FD_NUMPART> rowindex{1, 2, 3, 4};
    std::array<std::vector<LogicalRowWidgets>, FD_NUMPART> logicals;
    // Row state: combos, spinner ranges, changed flags and the logical rows' orders.
    velmora::partitions::Editor editor;
};

// Called by the disk screen. partition_rows_xml_init runs once the screen's widgets are taken
// from its tree (it prepares the type combos and resets the rows); partition_rows_ui_init
// connects the spinners' text filters.
void partition_rows_xml_init();
void partition_rows_ui_init();

// Rebuilds the rows from the disk's modified table and shows its data-loss warnings: the
// row-filling step of selecting a disk, which a reset and a restore reach through the selection.
// A restore first rebuilds the lists (rebuild_from_proposed), once per layout_generation of the
// disk's tables: a generation, unlike the address of a freed table, is never reused.
void partition_rows_fill(velmora::partitions::DiskTables& tables);

// Every handler of the editor, so that changes made in code raise no further events.
void disk_partitioning_block_all_handlers();
void disk_partitioning_unblock_all_handlers();

void reset_primary_partitions(gboolean block);
void update_data_loss_warnings();

// Debug dumps of the active disk: its tables, its block-order lists and the rows.
void partition_rows_dump_active_disk();

extern "C" {
void partition_0_combo_changed(GtkWidget* combo, gpointer data);
void partition_1_combo_changed(GtkWidget* combo, gpointer data);
void partition_2_combo_changed(GtkWidget* combo, gpointer data);
void partition_3_combo_changed(GtkWidget* combo, gpointer data);
void partition_0_spinner_value_changed(GtkWidget* spinner, gpointer data);
void partition_1_spinner_value_changed(GtkWidget* spinner, gpointer data);
void partition_2_spinner_value_changed(GtkWidget* spinner, gpointer data);
void partition_3_spinner_value_changed(GtkWidget* spinner, gpointer data);
gboolean partition_0_spinner_focus_in_handler(GtkWidget* widget, GdkEventFocus* event,
                                              gpointer data);
gboolean partition_1_spinner_focus_in_handler(GtkWidget* widget, GdkEventFocus* event,
                                              gpointer data);
gboolean partition_2_spinner_focus_in_handler(GtkWidget* widget, GdkEventFocus* event,
                                              gpointer data);
gboolean partition_3_spinner_focus_in_handler(GtkWidget* widget, GdkEventFocus* event,
                                              gpointer data);
gboolean partition_0_spinner_focus_out_handler(GtkWidget* widget, GdkEventFocus* event,
                                               gpointer data);
gboolean partition_1_spinner_focus_out_handler(GtkWidget* widget, GdkEventFocus* event,
                                               gpointer data);
gboolean partition_2_spinner_focus_out_handler(GtkWidget* widget, GdkEventFocus* event,
                                               gpointer data);
gboolean partition_3_spinner_focus_out_handler(GtkWidget* widget, GdkEventFocus* event,
                                               gpointer data);
void disk_partitioning_reset_button_clicked(GtkWidget* button, gpointer data);
}
