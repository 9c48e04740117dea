// What choosing another type in a row's combo does to the table.
#include "avail_space.h"
#include "editor.h"
#include "editor_log.h"
#include "part_types.h"
#include "sizes.h"

namespace velmora::partitions {
namespace {

constexpr float smallest_gb = 0.1F;

RowKind kind_of(int combo)
{
    switch (combo) {
    case combo_brenvik2:
        return RowKind::brenvik;
    case combo_extended:
        return RowKind::extended;
    default:
        return RowKind::free;
    }
}

} // namespace

// An extended partition without logical partitions has no logical rows, but is one all the same.
bool Editor::another_extended(int index) const
{
    for (int other = 0; other < FD_NUMPART; ++other) {
        if (other == index)
            continue;
        const partition_info* entry = part_by_order(table(), other + 1);
        if (!rows[static_cast<std::size_t>(other)].logicals.empty() ||
            (entry && is_extended(entry->partition_type)))
            return true;
    }
    return false;
}

// A partition made from an empty "Unused" row starts with a tenth of a GB of the space around it.
void Editor::take_first_tenth(int index, partition_info& entry)
{
    PrimaryRow& row = rows[static_cast<std::size_t>(index)];
    if (entry.partition_size == 0)
        update_primary_unused_partition_size_from_ui(index, smallest_gb);
    row.spinner.set_range(smallest_gb,
                          calculate_avail_space(primary_list(), kind_of(row.combo), entry));
    set_size_widgets_from_value(row, sizegb_of(entry.partition_size), false);
}

// An extended partition without logical partitions has no rows, but its list has a block.
void Editor::remove_logicals(int index)
{
    const partition_info* entry = part_by_order(table(), index + 1);
    if (!rows[static_cast<std::size_t>(index)].logicals.empty() ||
        (entry && is_extended(entry->partition_type)))
        logical_partitions_remove_all(index);
}

// The one "Unused" logical partition that a new extended partition starts with.
void Editor::start_logicals(int index, const partition_info& extended)
{
    PrimaryRow& row = rows[static_cast<std::size_t>(index)];
    partition_info* entry = create_logical_partition(first_logical_order - 1, 0);
    if (!entry)
        return;
    entry->partition_size = gbtomb(static_cast<float>(row.spinner.value));
    entry->partition_offset = extended.partition_offset;
    update_blkorder_from_partinfo(logical_list(), *entry);
    LogicalRow& logical = add_logical_row(row, row.logicals.size(), first_logical_order - 1);
    set_size_widgets_from_value(logical, sizegb_of(entry->partition_size), true);
    logical.typechanged = 1;
    logical.prevcombo = combo_unused;
}

// The new extended partition may have got less than its spinner asked for; its one logical
// partition fills what it got.
void Editor::fit_first_logical(int index, const partition_info& extended)
{
    LogicalRow& logical = rows[static_cast<std::size_t>(index)].logicals.front();
    partition_info* entry = part_by_order(table(), logical.orderindex + 1);
    if (!entry || entry->partition_size <= extended.partition_size)
        return;
    entry->partition_size = extended.partition_size;
    update_blkorder_from_partinfo(logical_list(), *entry);
    set_size_widgets_from_value(logical, sizegb_of(entry->partition_size), true);
}

ComboResult Editor::primary_partition_combo_changed(int index, int combo)
{
    PrimaryRow& row = rows[static_cast<std::size_t>(index)];
    partition_info* entry = entry_of_row(index);
    if (!entry)
        return ComboResult::internal_error;
    if (combo == combo_extended && another_extended(index)) {
        row.combo = row.prevcombo;
        return ComboResult::second_extended_refused;
    }
    row.combo = combo;
    hold_room(primary_list(), *entry);
    bool started = false;
    if (combo == combo_unused) {
        remove_logicals(index);
        row.spinner.set_range(0, 0);
        row.spinner.sensitive = false;
        const float avail = calculate_avail_space(primary_list(), RowKind::free, *entry);
        set_size_widgets_from_value(row, avail, true);
    } else {
        if (combo != combo_extended)
            remove_logicals(index);
        if (row.prevcombo == combo_unused)
            take_first_tenth(index, *entry);
        else
            set_size_widgets_from_value(row, sizegb_of(entry->partition_size), false);
        row.spinner.sensitive = true;
        started = combo == combo_extended && row.logicals.empty();
        if (started)
            start_logicals(index, *entry);
    }
    if (readable())
        row.sizechanged = 1;
    row.prevcombo = combo;
    row.extra_name = nullptr;
    if (readable()) {
        row.typechanged = 1;
        row.logicalsasfound = 0;
    }
    update_disk_partitions_from_ui();
    held_room_ = {};
    if (started)
        fit_first_logical(index, *entry);
    primary_update_avail_space();
    primary_update_combo_sensitivity();
    return ComboResult::done;
}

void Editor::logical_partition_combo_changed(int index, std::size_t position, int combo)
{
    PrimaryRow& row = rows[static_cast<std::size_t>(index)];
    if (position >= row.logicals.size())
        return;
    LogicalRow& logical = row.logicals[position];
    const partition_info* entry = part_by_order(table(), logical.orderindex + 1);
    if (!entry) {
        editor_log(LogLevel::critical, "Internal error: no logical partition of order %d",
                   logical.orderindex + 1);
        return;
    }
    logical.combo = combo;
    if (combo == combo_unused) {
        logical.spinner.set_range(0, 0);
        logical.spinner.sensitive = false;
        set_size_widgets_from_value(logical, round_mbtogb(entry->partition_size), true);
    } else if (logical.prevcombo == combo_unused) {
        logical.spinner.set_range(smallest_gb,
                                  calculate_avail_space(logical_list(), RowKind::free, *entry));
        set_size_widgets_from_value(logical, round_mbtogb(entry->partition_size), false);
        logical.spinner.sensitive = true;
    }
    logical.prevcombo = combo;
    // Once the foreign type is left its row goes, so choosing the row again cannot bring back
    // the old name over a new type.
    logical.extra_name = nullptr;
    // On a disk that could not be read only flagged logical rows are written: a change of type
    // must be written there too.
    logical.typechanged = 1;
    logical.sizechanged = 1;
    update_disk_partitions_from_ui();
    logical_update_avail_space();
}

} // namespace velmora::partitions
