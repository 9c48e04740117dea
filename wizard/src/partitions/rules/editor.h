// The partition editor without its widgets: one row per primary partition, logical rows under
// the extended one, and what each change of a combo or spinner does to the active disk's edited
// table and lists. The program's handlers read a widget, call one of these and redraw the rows
// from this state.
#pragma once

#include "disk_tables.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmora::partitions {

// Combo indexes. The foreign type's own row follows the editor's types.
enum PrimaryCombo { combo_unused = 0, combo_brenvik2 = 1, combo_extended = 2, primary_extra = 3 };
inline constexpr int logical_extra = 2;

// A spin button's adjustment: setting the range or the value clamps the value, as GTK does.
struct Spinner {
    double value = 0;
    double lower = 0;
    double upper = 0;
    bool sensitive = false;

    void set_range(double low, double high);
    void set_value(double wanted);
};

struct Row {
    int combo = combo_unused;
    int prevcombo = combo_unused;
    const char* extra_name = nullptr; // the foreign type's name while the combo offers it
    bool combo_sensitive = true;
    Spinner spinner;
    std::string avail = "0.0";
    int typechanged = 0;
    int sizechanged = 0;

    bool warns() const { return typechanged == 1 || sizechanged == 1; }
};

struct LogicalRow : Row {
    int orderindex = first_logical_order - 1; // the logical partition's order - 1
};

struct PrimaryRow : Row {
    int logicalsasfound = 1;
    std::vector<LogicalRow> logicals;
};

enum class ComboResult { done, second_extended_refused, internal_error };

class Editor {
public:
    std::array<PrimaryRow, FD_NUMPART> rows;
    bool spinner_has_focus = false;

    // The disk whose modified table and lists the rows edit; null until one is shown.
    DiskTables* disk() const { return disk_; }
    bool readable() const { return disk_ && disk_->readable(); }

    // Rows from the disk's modified table (selecting a disk).
    void fill_rows(DiskTables& tables);
    void reset_primary_partitions();

    ComboResult primary_partition_combo_changed(int row, int index);
    void primary_partition_spinner_value_changed(int row, double value);
    void logical_partition_combo_changed(int row, std::size_t logical, int index);
    void logical_partition_spinner_value_changed(int row, std::size_t logical, double value);
    void primary_partition_spinner_focus_handler(int row, bool sensitive);
    void logical_partition_spinner_focus(bool gained);

    // Writes the rows into the table: types and sizes the user changed, all of them on a disk
    // that could not be read.
    void update_disk_partitions_from_ui();
    void primary_update_avail_space();
    void logical_update_avail_space();
    void primary_update_combo_sensitivity();

private:
    DiskTables* disk_ = nullptr;
    // The room of the entry a handler is changing, taken before the space around it moves.
    struct HeldRoom {
        int id = 0;
        std::optional<std::uint64_t> mib;
    } held_room_;
    // The extended row whose spinner is resizing it; any other keeps the size of the logical
    // partitions it holds as found on the disk.
    int resizing_row_ = -1;

    disk_partition_info& table() const { return *disk_->modified; }
    BlockList& primary_list() const { return disk_->modified_lists.primary; }
    BlockList& logical_list() const { return disk_->modified_lists.logical; }
    partition_info* entry_of_row(int row) const;
    int extended_row() const;
    bool another_extended(int row) const;

    void fill_primary(int row, partition_info& entry);
    void fill_logicals(PrimaryRow& row);
    void update_logical_disk_partitions_from_ui(bool sizes);
    void take_first_tenth(int row, partition_info& entry);
    void hold_room(const BlockList& list, const partition_info& entry);
    void write_size(partition_info& entry, double gb, BlockList& list, bool primary);
    void remove_logicals(int row);
    void start_logicals(int row, const partition_info& extended);
    void fit_first_logical(int row, const partition_info& extended);
    LogicalRow& add_logical_row(PrimaryRow& row, std::size_t position, int orderindex);

    // Size changes and where the space goes.
    void update_primary_unused_partition_size_from_ui(int row, float diff);
    BlockIndex primary_block_of(partition_info& entry, float diff);
    float primary_walk_forward(std::size_t at, const partition_info& entry, float diff);
    float primary_walk_backward(std::size_t at, const partition_info& entry, float diff);
    void settle_primary_block(Block& block, const partition_info& entry, float diff,
                              const char* side);
    void update_extended_partition(int row, float diff);
    void update_logical_unused_partition_size_from_ui(int row, std::size_t logical, float diff);
    void log_logical_size_change(int row, int id) const;
    partition_info* create_logical_partition(int order_index, int displayed);
    std::size_t logical_partition_remove(std::size_t block, bool return_next);
    void logical_partitions_remove_all(int row);
    void drop_logical_block(int row, std::size_t block);
};

// Sets the range to lower..avail (0..0 for lower 0) and shows avail in the label.
void set_range_avail_from_value(Row& row, float lower, float avail);
// Shows a size in the spinner and, with the label, in the avail label as well.
void set_size_widgets_from_value(Row& row, float size, bool label);
// A number in the form the rows print it: one decimal, a point whatever the locale.
std::string one_decimal_text(double value);

} // namespace velmora::partitions
