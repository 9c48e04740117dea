// Drawing the row state into the widgets of fdisktable.
#include "partitions/rows_widgets.h"

#include "frame/main_window.h"
#include "partitions/partition_rows.h"
#include "partitions/rules/debug_dumps.h"
#include "partitions/size_filters.h"

#include <glib/gi18n.h>

using namespace velmora::partitions;

extern "C" {
// Defined in rows_handlers.cpp and connected to each new logical row below; the extern "C" here
// has to match the linkage there.
void logical_partition_combo_changed(GtkWidget* combo, gpointer data);
void logical_partition_spinner_value_changed(GtkWidget* spinner, gpointer data);
gboolean logical_partition_spinner_focus_in_handler(GtkWidget* widget, GdkEventFocus* event,
                                                    gpointer data);
gboolean logical_partition_spinner_focus_out_handler(GtkWidget* widget, GdkEventFocus* event,
                                                     gpointer data);
}

namespace {

constexpr guint logical_indent = 12;
constexpr int warning_spacing = 5;
constexpr int columns = 4;
// The warning column's width: the text wraps within it rather than run out of the table.
constexpr int warning_width = 250;
// The longest type name decides the width of every combo.
constexpr const char* longest_type_name = "Netware 3.x+";

struct {
    // Zero until the first combo is set up; shared by every type combo, in pixels.
    int max_combo_width = 0;
} state;

PartitionRows& rows()
{
    return MainWindow.disk.rows;
}

void render_partitiontype_name(GtkCellLayout*, GtkCellRenderer* renderer, GtkTreeModel* model,
                               GtkTreeIter* iter, gpointer)
{
    gchar* text = nullptr;
    gtk_tree_model_get(model, iter, 0, &text, -1);
    g_object_set(renderer, "text", text, nullptr);
    g_free(text);
}

// Measures through a label that is never shown, which gives the layout its font. The layout is
// released before the label it was made from.
int measure_type_name_width()
{
    GtkWidget* probe = gtk_label_new(longest_type_name);
    int width = 0;
    PangoLayout* layout = gtk_widget_create_pango_layout(probe, longest_type_name);
    pango_layout_get_pixel_size(layout, &width, nullptr);
    g_object_unref(layout);
    gtk_widget_destroy(probe);
    return width;
}

// Null names are skipped, so an index means different things in the two kinds of combo: the extra
// name is index 3, after "Extended", in a primary combo, but index 2 in a logical one. The row
// state's combo value and the index handed to the rules both use this numbering.
void set_combo_names(GtkComboBox* combo, bool primary, const char* extra)
{
    GtkListStore* store = GTK_LIST_STORE(gtk_combo_box_get_model(combo));
    gtk_list_store_clear(store);
    const char* names[] = {_("Unused"), "Brenvik2", primary ? _("Extended") : nullptr, extra};
    for (const char* name : names) {
        if (!name)
            continue;
        GtkTreeIter iter;
        gtk_list_store_append(store, &iter);
        gtk_list_store_set(store, &iter, 0, name, -1);
    }
    g_object_set_data(G_OBJECT(combo), "extra_fs", GINT_TO_POINTER(extra ? 1 : 0));
}

void show_combo(GtkWidget* widget, const Row& row, bool primary)
{
    GtkComboBox* combo = GTK_COMBO_BOX(widget);
    const char* extra = row.extra_name;
    const bool has_extra = g_object_get_data(G_OBJECT(combo), "extra_fs") != nullptr;
    GtkTreeModel* model = gtk_combo_box_get_model(combo);
    // A primary combo has 3 entries, a logical one 2, and an extra name adds one. The list is left
    // alone while count and mark agree with the row.
    const int wanted = (primary ? 3 : 2) + (extra ? 1 : 0);
    if (gtk_tree_model_iter_n_children(model, nullptr) != wanted || has_extra != (extra != nullptr))
        set_combo_names(combo, primary, extra);
    // This has to follow the names: clearing the list leaves no entry active, so the choice is set
    // again here.
    if (gtk_combo_box_get_active(combo) != row.combo)
        gtk_combo_box_set_active(combo, row.combo);
    gtk_widget_set_sensitive(widget, row.combo_sensitive);
}

void show_spinner(GtkWidget* widget, const Spinner& spinner)
{
    GtkSpinButton* button = GTK_SPIN_BUTTON(widget);
    // The range comes first because GTK clamps a value to it. Going from a range of 0 to 10 to one
    // of 0 to 40 with value 25, the other order would leave 10.
    gtk_spin_button_set_range(button, spinner.lower, spinner.upper);
    gtk_spin_button_set_value(button, spinner.value);
    gtk_widget_set_sensitive(widget, spinner.sensitive);
}

void show_row(GtkWidget* combo, GtkWidget* spinner, GtkWidget* avail, GtkWidget* warning,
              const Row& row, bool primary)
{
    show_combo(combo, row, primary);
    show_spinner(spinner, row.spinner);
    gtk_label_set_text(GTK_LABEL(avail), row.avail.c_str());
    if (row.warns())
        gtk_widget_show(warning);
    else
        gtk_widget_hide(warning);
}

void wrap_warning(GtkWidget* label)
{
    gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
    gtk_widget_set_size_request(label, warning_width, -1);
}

// Builds the widgets, attaches them, connects the handlers and returns the set, which
// match_logical_widgets stores. Values and final place are still missing: the redraw that asked
// for the row fills in the former, and place_rows settles the latter.
LogicalRowWidgets create_logical_row_widgets(int row)
{
    LogicalRowWidgets widgets;
    widgets.holder = gtk_alignment_new(0.5F, 0.5F, 1.0F, 1.0F);
    gtk_alignment_set_padding(GTK_ALIGNMENT(widgets.holder), 0, 0, logical_indent, 0);
    widgets.combo = gtk_combo_box_new();
    disk_combobox_ui_init(GTK_COMBO_BOX(widgets.combo), FALSE);
    gtk_container_add(GTK_CONTAINER(widgets.holder), widgets.combo);

    // Starts with nothing to choose, a range of 0 to 0, and insensitive until show_spinner applies
    // the row state.
    widgets.spinner = gtk_spin_button_new_with_range(0, 0, 1);
    gtk_spin_button_set_digits(GTK_SPIN_BUTTON(widgets.spinner), 1);
    gtk_spin_button_configure(GTK_SPIN_BUTTON(widgets.spinner),
                              gtk_spin_button_get_adjustment(GTK_SPIN_BUTTON(widgets.spinner)), 0.1,
                              1);
    gtk_entry_set_width_chars(GTK_ENTRY(widgets.spinner), 6);
    gtk_entry_set_alignment(GTK_ENTRY(widgets.spinner), 1.0F);
    gtk_widget_set_sensitive(widgets.spinner, FALSE);

    widgets.availlabel = gtk_label_new("0.0");
    gtk_misc_set_alignment(GTK_MISC(widgets.availlabel), 1.0F, 0.5F);
    gtk_misc_set_padding(GTK_MISC(widgets.availlabel), 6, 0);

    widgets.warninghbox = gtk_hbox_new(FALSE, warning_spacing);
    widgets.warningimage = gtk_image_new_from_stock(GTK_STOCK_DIALOG_WARNING, GTK_ICON_SIZE_MENU);
    widgets.warninglabel = gtk_label_new(nullptr);
    gtk_label_set_markup(GTK_LABEL(widgets.warninglabel),
                         _("<span size=\"smaller\"><span font_desc=\"Bold\">Warning: </span> The "
                           "data in this partition will be erased.</span>"));
    wrap_warning(widgets.warninglabel);
    gtk_box_pack_start(GTK_BOX(widgets.warninghbox), widgets.warningimage, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(widgets.warninghbox), widgets.warninglabel, FALSE, FALSE, 0);

    GtkTable* table = GTK_TABLE(MainWindow.disk.fdisktable);
    GtkWidget* cells[] = {widgets.holder, widgets.spinner, widgets.availlabel, widgets.warninghbox};
    for (guint column = 0; column < std::size(cells); ++column)
        gtk_table_attach(table, cells[column], column, column + 1, 0, 1, GTK_FILL,
                         static_cast<GtkAttachOptions>(0), 0, 0);
    gtk_widget_show_all(widgets.holder);
    gtk_widget_show(widgets.spinner);
    gtk_widget_show(widgets.availlabel);
    // The children are shown and then just the box is hidden, so show_row can switch the warning
    // by the box alone.
    gtk_widget_show_all(widgets.warninghbox);
    gtk_widget_hide(widgets.warninghbox);

    // The data is the primary row, which never changes for these widgets; the position among the
    // logical rows does, so it is not stored.
    gpointer data = GINT_TO_POINTER(row);
    widgets.combohandler = g_signal_connect(widgets.combo, "changed",
                                            G_CALLBACK(logical_partition_combo_changed), data);
    widgets.spinhandler =
        g_signal_connect(widgets.spinner, "value_changed",
                         G_CALLBACK(logical_partition_spinner_value_changed), data);
    widgets.inserthandler = g_signal_connect(widgets.spinner, "insert-text",
                                             G_CALLBACK(logical_spinners_insert_text_filter), data);
    widgets.deletehandler = g_signal_connect(widgets.spinner, "delete-text",
                                             G_CALLBACK(logical_spinners_delete_text_filter), data);
    g_signal_connect(widgets.spinner, "focus-in-event",
                     G_CALLBACK(logical_partition_spinner_focus_in_handler), data);
    g_signal_connect(widgets.spinner, "focus-out-event",
                     G_CALLBACK(logical_partition_spinner_focus_out_handler), data);
    // This reads the ids, so it has to come after the connections.
    partition_rows_new_logical_widgets(widgets);
    return widgets;
}

// Logical rows move as others come and go; their names follow their place.
void name_logical_row(const LogicalRowWidgets& widgets, int row, std::size_t position)
{
    // Both numbers count from 1 for the user: row 1, position 0 reads as logical partition 1 in
    // partition 2.
    const int number = static_cast<int>(position) + 1;
    gchar* name =
        g_strdup_printf(_("Type of logical partition %d in partition %d"), number, row + 1);
    atk_object_set_name(gtk_widget_get_accessible(widgets.combo), name);
    g_free(name);
    name =
        g_strdup_printf(_("Size of logical partition %d in partition %d in GB"), number, row + 1);
    atk_object_set_name(gtk_widget_get_accessible(widgets.spinner), name);
    g_free(name);
}

// The combo goes with its holder, and the image and label with their box. The pointers in the
// struct are dead afterwards, so the caller has to drop it.
void logical_partition_destroy_ui(LogicalRowWidgets& widgets)
{
    gtk_widget_destroy(widgets.holder);
    gtk_widget_destroy(widgets.spinner);
    gtk_widget_destroy(widgets.availlabel);
    gtk_widget_destroy(widgets.warninghbox);
}

// As many logical row widgets as the row state has logical rows.
void match_logical_widgets(int row)
{
    auto& widgets = rows().logicals[static_cast<std::size_t>(row)];
    const std::size_t wanted = rows().editor.rows[static_cast<std::size_t>(row)].logicals.size();
    // Rows are taken from the end whichever logical partition went: the widgets keep no identity,
    // and the redraw gives the remaining ones the state of their new position.
    while (widgets.size() > wanted) {
        logical_partition_destroy_ui(widgets.back());
        widgets.pop_back();
    }
    while (widgets.size() < wanted)
        widgets.push_back(create_logical_row_widgets(row));
}

void place(GtkWidget* widget, int top)
{
    gtk_container_child_set(GTK_CONTAINER(MainWindow.disk.fdisktable), widget, "top-attach", top,
                            "bottom-attach", top + 1, nullptr);
}

// Every row at its place: a primary row, its logical rows, the next primary row, the reset
// button last.
void place_rows()
{
    // Row 0 of the table is the heading. With two logical rows under the second primary row, the
    // primary rows land at 1, 2, 5 and 6, the logical ones at 3 and 4, the button at 7, and
    // numfdiskrows becomes 8.
    auto& disk = MainWindow.disk;
    int top = 1;
    for (int row = 0; row < FD_NUMPART; ++row) {
        const auto index = static_cast<std::size_t>(row);
        rows().rowindex[index] = top;
        for (GtkWidget* widget : {disk.partitioncombo[index], disk.partitionspin[index],
                                  disk.partitionavail[index], disk.partitionwarningbox[index]})
            place(widget, top);
        ++top;
        for (auto& logical : rows().logicals[index]) {
            for (GtkWidget* widget :
                 {logical.holder, logical.spinner, logical.availlabel, logical.warninghbox})
                place(widget, top);
            ++top;
        }
    }
    rows().numfdiskrows = top + 1;
    gtk_table_resize(GTK_TABLE(disk.fdisktable), static_cast<guint>(rows().numfdiskrows), columns);
    place(disk.fdiskresetbutton, top);
}

} // namespace

void partition_rows_wrap_warnings(GtkWidget* box)
{
    // The list belongs to this function but the widgets in it do not, so only the list is freed.
    GList* children = gtk_container_get_children(GTK_CONTAINER(box));
    for (GList* child = children; child; child = child->next)
        if (GTK_IS_LABEL(child->data))
            wrap_warning(GTK_WIDGET(child->data));
    g_list_free(children);
}

void disk_combobox_ui_init(GtkComboBox* combo, gboolean primary)
{
    // The first combo triggers the measuring; later ones share the width until a style change.
    if (state.max_combo_width == 0)
        state.max_combo_width = measure_type_name_width();
    GtkListStore* store = gtk_list_store_new(1, G_TYPE_STRING);
    gtk_combo_box_set_model(combo, GTK_TREE_MODEL(store));
    g_object_unref(store);
    // Any renderer the combo already has is removed, or it would take up room beside the new one.
    gtk_cell_layout_clear(GTK_CELL_LAYOUT(combo));
    GtkCellRenderer* renderer = gtk_cell_renderer_text_new();
    // Logical combos sit indented by as much as they are narrower, so the columns line up.
    gtk_cell_renderer_set_fixed_size(
        renderer, state.max_combo_width + (primary ? static_cast<int>(logical_indent) : 0), -1);
    gtk_cell_layout_pack_start(GTK_CELL_LAYOUT(combo), renderer, TRUE);
    gtk_cell_layout_set_cell_data_func(GTK_CELL_LAYOUT(combo), renderer, render_partitiontype_name,
                                       nullptr, nullptr);
    set_combo_names(combo, primary, nullptr);
}

// On false, row is FD_NUMPART and position is no use as an index. Matches the combo and the
// spinner, the two widgets whose handlers ask.
bool find_logical_row(GtkWidget* widget, int& row, std::size_t& position)
{
    for (row = 0; row < FD_NUMPART; ++row) {
        const auto& widgets = rows().logicals[static_cast<std::size_t>(row)];
        for (position = 0; position < widgets.size(); ++position)
            if (widgets[position].combo == widget || widgets[position].spinner == widget)
                return true;
    }
    return false;
}

// Draws the whole row state without changing it. The matching comes first, so that each logical
// row has widgets at the same index. The handlers are blocked while values are set, because the
// signals would otherwise enter the change handlers, mark the disk as edited and redraw again.
void partition_rows_redraw()
{
    for (int row = 0; row < FD_NUMPART; ++row)
        match_logical_widgets(row);
    disk_partitioning_block_all_handlers();
    auto& disk = MainWindow.disk;
    const Editor& editor = rows().editor;
    for (int row = 0; row < FD_NUMPART; ++row) {
        const auto index = static_cast<std::size_t>(row);
        show_row(disk.partitioncombo[index], disk.partitionspin[index], disk.partitionavail[index],
                 disk.partitionwarningbox[index], editor.rows[index], true);
        const auto& logicals = editor.rows[index].logicals;
        for (std::size_t position = 0; position < logicals.size(); ++position) {
            const auto& widgets = rows().logicals[index][position];
            name_logical_row(widgets, row, position);
            show_row(widgets.combo, widgets.spinner, widgets.availlabel, widgets.warninghbox,
                     logicals[position], false);
        }
    }
    place_rows();
    disk_partitioning_unblock_all_handlers();
}

namespace {

// Resizes the renderers in place, which keeps the entries and the active one; the width follows
// the same rule as in disk_combobox_ui_init.
void fix_renderer_width(GtkWidget* combo, bool primary)
{
    GList* cells = gtk_cell_layout_get_cells(GTK_CELL_LAYOUT(combo));
    for (GList* cell = cells; cell; cell = cell->next)
        gtk_cell_renderer_set_fixed_size(
            GTK_CELL_RENDERER(cell->data),
            state.max_combo_width + (primary ? static_cast<int>(logical_indent) : 0), -1);
    g_list_free(cells);
}

} // namespace

// A new theme or font changes the width of the type names; every combo follows.
void combobox_style_set(GtkWidget*, GtkStyle* previous, gpointer)
{
    // A null previous style means the label's first style, not a change.
    if (!previous)
        return;
    const int width = measure_type_name_width();
    // The stored width is one more than the measured one: a measured 90 is stored as 91, and the
    // next signal with 90 stops here.
    if (width + 1 == state.max_combo_width)
        return;
    state.max_combo_width = width + 1;
    for (std::size_t row = 0; row < FD_NUMPART; ++row) {
        fix_renderer_width(MainWindow.disk.partitioncombo[row], true);
        for (const auto& logical : rows().logicals[row])
            fix_renderer_width(logical.combo, false);
    }
}

// For focus changes: leaves values, ranges and places as they are, so typing in a spinner is not
// disturbed.
void partition_rows_show_combo_sensitivity()
{
    const Editor& editor = rows().editor;
    for (std::size_t row = 0; row < FD_NUMPART; ++row) {
        gtk_widget_set_sensitive(MainWindow.disk.partitioncombo[row],
                                 editor.rows[row].combo_sensitive);
        const auto& logicals = editor.rows[row].logicals;
        const auto& widgets = rows().logicals[row];
        // No widgets are matched here, so the loop stops at the shorter list if state and widgets
        // differ in number.
        for (std::size_t position = 0; position < logicals.size() && position < widgets.size();
             ++position)
            gtk_widget_set_sensitive(widgets[position].combo, logicals[position].combo_sensitive);
    }
}
