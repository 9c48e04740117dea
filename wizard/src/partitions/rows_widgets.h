#pragma once

// The widgets of the editor's rows, drawn from the row state: combos with their type names,
// spinners with their ranges, avail labels, warnings, and the logical rows in the table.

#include <gtk/gtk.h>

// Shows the row state in the widgets; every editor handler is blocked meanwhile.
void partition_rows_redraw();

// The warning texts of a row's warning box wrap within the warning column.
void partition_rows_wrap_warnings(GtkWidget* box);

// Only the combos' sensitivity: what the spinners' focus changes. A full redraw there would
// put back a spinner's value over what the user has just typed.
void partition_rows_show_combo_sensitivity();

// "style-set" of the disk screen's status label: measures the type names again.
void combobox_style_set(GtkWidget* widget, GtkStyle* previous, gpointer data);

// Sets up a type combo: its list of names and the renderer of fixed width.
void disk_combobox_ui_init(GtkComboBox* combo, gboolean primary);

struct LogicalRowWidgets;
// Blocks the handlers of new widgets while the others are blocked.
void partition_rows_new_logical_widgets(const LogicalRowWidgets& logical);

// The primary row and logical position of a logical row's widget; false for another widget.
bool find_logical_row(GtkWidget* widget, int& row, std::size_t& position);
