// What a new size in a row's spinner does: the space it gains or gives up comes from or goes to
// the free blocks around it, never another partition.
#include "debug_dumps.h"
#include "editor.h"
#include "editor_log.h"
#include "part_types.h"
#include "size_text.h"
#include "sizes.h"

#include <cmath>

namespace velmora::partitions {
namespace {

constexpr float tenths = 10.0F;

std::uint32_t mib_of(float gb)
{
    return gbtomb(std::fabs(gb));
}

// A block gives what diff asks for, or takes what it frees; the rest of diff is returned.
float exchange(Block& block, float diff)
{
    std::uint32_t& size = block.partinfo.partition_size;
    if (diff < 0) {
        size += mib_of(diff);
        return 0;
    }
    if (size < mib_of(diff)) {
        diff -= sizegb_of(size);
        size = 0;
        return diff;
    }
    size -= mib_of(diff);
    if (round_mbtogb(size) <= 0)
        size = 0;
    return 0;
}

// The row as the change left it, for the log.
void log_size_change(const char* kind, int index, const Row& row, const partition_info& entry)
{
    print_from_parts(true, kind, index, &entry, row.spinner.value, 0, 0);
    print_from_parts(false, kind, index, &entry, row.spinner.value, sizegb_of(entry.partition_size),
                     static_cast<float>(size_text_value(row.avail)));
}

} // namespace

void Editor::primary_partition_spinner_value_changed(int index, double value)
{
    PrimaryRow& row = rows[static_cast<std::size_t>(index)];
    partition_info* entry = entry_of_row(index);
    if (!entry)
        return;
    row.spinner.set_value(value);
    const float diff = std::round(tenths * static_cast<float>(row.spinner.value -
                                                              sizegb_of(entry->partition_size))) /
                       tenths;
    if (readable())
        row.sizechanged = 1;
    hold_room(primary_list(), *entry);
    if (diff != 0)
        update_primary_unused_partition_size_from_ui(index, diff);
    resizing_row_ = diff != 0 ? index : -1;
    update_disk_partitions_from_ui();
    resizing_row_ = -1;
    held_room_ = {};
    primary_update_avail_space();
    primary_update_combo_sensitivity();
    if (diff != 0 && is_extended(entry->partition_type)) {
        update_extended_partition(index, diff);
        logical_update_avail_space();
    }
    log_size_change("Primary", index, row, *entry);
}

// The block that took or gave the last of the change: an entry's block tells its entry, a gap
// that shows goes to the changed partition's empty neighbour.
void Editor::settle_primary_block(Block& block, const partition_info& entry, float diff,
                                  const char* side)
{
    if (!is_gap(block)) {
        if (!update_partinfo_from_blkorder(true, block, table()))
            editor_log(LogLevel::warning,
                       "Failed updating primary partinfo %s current from blkorder after primary "
                       "changed in size by : %f, blkorder partition_id is %d",
                       side, static_cast<double>(mib_of(diff)), block.partinfo.partition_id);
    } else if (round_mbtogb(block.partinfo.partition_size) > 0) {
        update_partinfo_from_blkorder_and_display(table(), primary_list(), entry, block);
    }
}

// Forward first: the space behind a partition is where it grows and what it frees.
float Editor::primary_walk_forward(std::size_t at, const partition_info& entry, float diff)
{
    BlockList& list = primary_list();
    for (std::size_t next = at + 1; next < list.size() && diff != 0;) {
        Block& block = list[next];
        if (!is_free(block))
            break;
        if (diff > 0 && block.partinfo.partition_size == 0) {
            ++next;
            continue;
        }
        diff = exchange(block, diff);
        if (block.partinfo.partition_size != 0) {
            settle_primary_block(block, entry, diff, "before");
            break;
        }
        if (is_gap(block)) {
            installationdisk_blkorder_remove(true, list, next);
            continue;
        }
        settle_primary_block(block, entry, diff, "before");
        ++next;
    }
    return diff;
}

// Then backward, towards the start of the disk, for growth the space behind could not give.
float Editor::primary_walk_backward(std::size_t at, const partition_info& entry, float diff)
{
    BlockList& list = primary_list();
    for (std::size_t before = at; before-- > 0 && diff > 0;) {
        Block& block = list[before];
        if (!is_free(block))
            break;
        if (block.partinfo.partition_size == 0)
            continue;
        diff = exchange(block, diff);
        if (block.partinfo.partition_size != 0) {
            settle_primary_block(block, entry, diff, "after");
            break;
        }
        if (is_gap(block))
            installationdisk_blkorder_remove(true, list, before);
        else
            settle_primary_block(block, entry, diff, "after");
    }
    return diff;
}

BlockIndex Editor::primary_block_of(partition_info& entry, float diff)
{
    BlockList& list = primary_list();
    if (const BlockIndex at =
            installationdisk_blkorder_get_by_partition_id(list, entry.partition_id))
        return at;
    Block block{1, entry};
    block.partinfo.partition_size = mib_of(diff);
    entry.partition_size = block.partinfo.partition_size;
    installationdisk_blkorder_insert_displayed(list, block);
    return installationdisk_blkorder_get_by_partition_id(list, entry.partition_id);
}

void Editor::update_primary_unused_partition_size_from_ui(int index, float diff)
{
    if (diff == 0) {
        editor_log(LogLevel::warning, "diffgb != 0");
        return;
    }
    partition_info* entry = entry_of_row(index);
    if (!entry)
        return;
    const BlockIndex at = primary_block_of(*entry, diff);
    if (!at) {
        editor_log(LogLevel::warning, "Some unused space not reduced : %f.\n", diff);
        return;
    }
    diff = primary_walk_forward(*at, *entry, diff);
    if (diff < 0) {
        // Nothing free behind it: what it gave up becomes a gap of its own.
        Block gap;
        gap.partinfo.partition_size = mib_of(diff);
        installationdisk_blkorder_insert_after(primary_list(), *at, gap, false);
        installationdisk_blkorder_empty_partinfo_sync(table(), primary_list(), *at, *at + 1);
        return;
    }
    diff = primary_walk_backward(*at, *entry, diff);
    if (diff != 0)
        editor_log(LogLevel::warning, "Some unused space not reduced : %f.\n", diff);
}

// A logical block that gave all its space loses its row, its entry and itself.
void Editor::drop_logical_block(int index, std::size_t block)
{
    PrimaryRow& row = rows[static_cast<std::size_t>(index)];
    const int id = logical_list()[block].partinfo.partition_id;
    if (const partition_info* entry = part_by_id(table(), id)) {
        const int order = entry->partition_order;
        for (std::size_t position = 0; position < row.logicals.size(); ++position)
            if (row.logicals[position].orderindex == order - 1) {
                row.logicals.erase(row.logicals.begin() + static_cast<std::ptrdiff_t>(position));
                for (std::size_t later = position; later < row.logicals.size(); ++later)
                    --row.logicals[later].orderindex;
                break;
            }
    }
    logical_partition_remove(block, true);
}

void Editor::update_extended_partition(int index, float diff)
{
    PrimaryRow& row = rows[static_cast<std::size_t>(index)];
    const partition_info* extended = entry_of_row(index);
    if (!extended)
        return;
    if (row.logicalsasfound == 1) {
        // Logical partitions found on the disk do not survive a resize of their container.
        row.logicalsasfound = 0;
        logical_partitions_remove_all(index);
        partition_info* entry = create_logical_partition(first_logical_order - 1, 0);
        if (!entry)
            return;
        entry->partition_size = extended->partition_size;
        entry->partition_offset = extended->partition_offset;
        update_blkorder_from_partinfo(logical_list(), *entry);
        LogicalRow& logical = add_logical_row(row, 0, first_logical_order - 1);
        logical.typechanged = 1;
        logical.sizechanged = 1;
        set_size_widgets_from_value(logical, sizegb_of(entry->partition_size), true);
        return;
    }
    BlockList& list = logical_list();
    if (diff < 0) {
        for (std::size_t block = list.size(); block-- > 0 && diff < 0;) {
            diff = -exchange(list[block], -diff);
            if (list[block].partinfo.partition_size == 0) {
                drop_logical_block(index, block);
                continue;
            }
            if (!update_partinfo_from_blkorder(false, list[block], table()))
                editor_log(LogLevel::warning,
                           "Failed updating logical partinfo from blkorder after extended changed "
                           "in size by : %f, blkorder partition_id is %d",
                           static_cast<double>(diff), list[block].partinfo.partition_id);
            for (auto& logical : row.logicals)
                if (const partition_info* entry = part_by_order(table(), logical.orderindex + 1);
                    entry && entry->partition_id == list[block].partinfo.partition_id &&
                    logical.combo != combo_unused)
                    set_size_widgets_from_value(logical, sizegb_of(entry->partition_size), false);
        }
        return;
    }
    if (list.empty() || !is_free(list.back())) {
        partition_info* entry = create_logical_partition(-1, 0);
        if (!entry)
            return;
        entry->partition_size = mib_of(diff);
        update_blkorder_from_partinfo(list, *entry);
        LogicalRow& logical = add_logical_row(row, row.logicals.size(), entry->partition_order - 1);
        set_size_widgets_from_value(logical, sizegb_of(entry->partition_size), true);
        logical.typechanged = 1;
        return;
    }
    list.back().partinfo.partition_size += mib_of(diff);
    if (!update_partinfo_from_blkorder(false, list.back(), table()))
        editor_log(LogLevel::warning,
                   "Failed updating last unused logical partinfo from blkorder after extended "
                   "changed in size by : %f, blkorder partition_id is %d",
                   static_cast<double>(diff), list.back().partinfo.partition_id);
}

void Editor::logical_partition_spinner_value_changed(int index, std::size_t position, double value)
{
    PrimaryRow& row = rows[static_cast<std::size_t>(index)];
    if (position >= row.logicals.size())
        return;
    LogicalRow& logical = row.logicals[position];
    logical.spinner.set_value(value);
    const partition_info* entry = part_by_order(table(), logical.orderindex + 1);
    if (!entry) {
        editor_log(LogLevel::critical, "Internal error: no logical partition of order %d",
                   logical.orderindex + 1);
        return;
    }
    const int id = entry->partition_id;
    const auto diff = static_cast<float>(logical.spinner.value - sizegb_of(entry->partition_size));
    logical.sizechanged = 1;
    hold_room(logical_list(), *entry);
    if (diff == 0)
        editor_log(LogLevel::warning, "diffgb != 0");
    else
        update_logical_unused_partition_size_from_ui(index, position, diff);
    update_disk_partitions_from_ui();
    held_room_ = {};
    logical_update_avail_space();
    log_logical_size_change(index, id);
}

// Space taken from the rows before it moves the changed partition to another slot and row.
void Editor::log_logical_size_change(int index, int id) const
{
    const partition_info* entry = part_by_id(table(), id);
    if (!entry)
        return;
    for (const LogicalRow& logical : rows[static_cast<std::size_t>(index)].logicals)
        if (logical.orderindex + 1 == entry->partition_order)
            log_size_change("Logical", logical.orderindex, logical, *entry);
}

void Editor::update_logical_unused_partition_size_from_ui(int index, std::size_t position,
                                                          float diff)
{
    PrimaryRow& row = rows[static_cast<std::size_t>(index)];
    BlockList& list = logical_list();
    const partition_info* entry = part_by_order(table(), row.logicals[position].orderindex + 1);
    const int id = entry->partition_id;
    auto at = [&] { return installationdisk_blkorder_get_by_partition_id(list, id); };
    if (!at()) {
        editor_log(LogLevel::warning, "Some unused space not reduced.\n");
        return;
    }
    for (std::size_t next = *at() + 1; next < list.size() && diff != 0;) {
        Block& block = list[next];
        if (!is_free(block) || (diff > 0 && block.partinfo.partition_size == 0))
            break;
        diff = exchange(block, diff);
        if (block.partinfo.partition_size == 0) {
            drop_logical_block(index, next);
            continue;
        }
        if (!update_partinfo_from_blkorder(false, block, table()))
            editor_log(LogLevel::warning,
                       "Failed updating logical partinfo after current from blkorder after "
                       "extended changed in size by : %f, blkorder partition_id is %d",
                       static_cast<double>(diff), block.partinfo.partition_id);
        break;
    }
    if (diff < 0) {
        // Freed space becomes a new "Unused" logical partition right behind this one.
        partition_info* made =
            create_logical_partition(part_by_id(table(), id)->partition_order - 1, 0);
        if (!made) {
            editor_log(LogLevel::warning, "Some unused space not reduced.\n");
            return;
        }
        made->partition_size = mib_of(diff);
        update_blkorder_from_partinfo(list, *made);
        LogicalRow& logical = add_logical_row(row, position + 1, made->partition_order - 1);
        set_size_widgets_from_value(logical, sizegb_of(made->partition_size), true);
        logical.typechanged = 1;
        return;
    }
    for (std::size_t before = *at(); before-- > 0 && diff > 0;) {
        Block& block = list[before];
        if (!is_free(block) || block.partinfo.partition_size == 0)
            break;
        diff = exchange(block, diff);
        if (block.partinfo.partition_size == 0) {
            drop_logical_block(index, before);
            continue;
        }
        if (!update_partinfo_from_blkorder(false, block, table()))
            editor_log(LogLevel::warning,
                       "Failed updating logical partinfo before current from blkorder after "
                       "extended changed in size by : %f, blkorder partition_id is %d",
                       static_cast<double>(diff), block.partinfo.partition_id);
    }
    if (diff != 0)
        editor_log(LogLevel::warning, "Some unused space not reduced.\n");
}

} // namespace velmora::partitions
