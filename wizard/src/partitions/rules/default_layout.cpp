#include "default_layout.h"

#include "part_types.h"

#include <algorithm>
#include <utility>

namespace velmora::partitions {
namespace {

void take_geometry(partition_info& entry, const partition_info& block)
{
    entry.partition_size = block.partition_size;
    entry.partition_offset = block.partition_offset;
    entry.content_type = block.content_type;
    entry.active = block.active;
    entry.partition_size_sec = block.partition_size_sec;
    entry.partition_offset_sec = block.partition_offset_sec;
}

int first_free_logical_order(const disk_partition_info& table)
{
    int order = first_logical_order;
    while (order <= last_order && part_by_order(table, order))
        ++order;
    return order;
}

void fill_logical(disk_partition_info& table, BlockList& list)
{
    for (int order = first_free_logical_order(table);
         order <= last_order && installationdisk_get_largest_free_block(false, list, nullptr);
         ++order) {
        partition_info* entry = find_unused_logical_partition(table, 0, order - 1);
        if (!entry)
            return;
        if (const partition_info* block =
                installationdisk_get_largest_free_block(true, list, entry))
            take_geometry(*entry, *block);
    }
}

// Entries without a place on the disk go behind those that have one, empty slots last.
int rank(const partition_info& entry)
{
    if (entry.partition_type != 0 || entry.partition_size != 0)
        return 0;
    return entry.partition_id != 0 ? 1 : 2;
}

void sort_slots(disk_partition_info& table, int first, int last)
{
    std::stable_sort(table.pinfo + first, table.pinfo + last,
                     [](const partition_info& one, const partition_info& other) {
                         if (rank(one) != rank(other))
                             return rank(one) < rank(other);
                         // Partitions within one MiB of each other are told apart by sector.
                         return rank(one) == 0 &&
                                std::pair{one.partition_offset, one.partition_offset_sec} <
                                    std::pair{other.partition_offset, other.partition_offset_sec};
                     });
}

void give_order(partition_info& entry, int order, BlockList& list)
{
    entry.partition_order = static_cast<std::uint8_t>(order);
    if (entry.partition_id == 0)
        return;
    if (const BlockIndex block =
            installationdisk_blkorder_get_by_partition_id(list, entry.partition_id))
        list[*block].partinfo.partition_order = entry.partition_order;
}

} // namespace

Table installationdisk_default_table(const disk_info& disk)
{
    Table table = make_table(disk.disk_name);
    for (int slot = 0; slot < FD_NUMPART; ++slot) {
        table->pinfo[slot].partition_id = static_cast<std::uint8_t>(slot + 1);
        table->pinfo[slot].partition_order = static_cast<std::uint8_t>(slot + 1);
    }
    partition_info& whole = table->pinfo[0];
    whole.partition_type = OM_PTYPE_BRENVIK2;
    whole.partition_size = disk.disk_size;
    whole.active = 1;
    return table;
}

void initialize_default_partition_layout(disk_partition_info& table, BlockLists& lists)
{
    for (int order = 1; order <= FD_NUMPART; ++order) {
        partition_info* entry = part_by_order(table, order);
        if (!entry) {
            entry = find_unused_primary_partition(table, 0, order - 1);
            if (!entry)
                continue;
            if (const partition_info* block =
                    installationdisk_get_largest_free_block(true, lists.primary, entry))
                take_geometry(*entry, *block);
        } else if (is_extended(entry->partition_type)) {
            fill_logical(table, lists.logical);
        }
    }
    // Placeholders take the largest gaps first, so their slots are out of disk order until sorted.
    installationdisk_reorder_to_blkorder(table, lists);
}

void installationdisk_reorder_to_blkorder(disk_partition_info& table, BlockLists& lists)
{
    sort_slots(table, 0, FD_NUMPART);
    for (int slot = 0; slot < FD_NUMPART; ++slot)
        give_order(table.pinfo[slot], slot + 1, lists.primary);
    sort_slots(table, first_logical_slot, OM_NUMPART);
    int order = first_logical_order;
    for (int slot = first_logical_slot; slot < OM_NUMPART; ++slot) {
        partition_info& entry = table.pinfo[slot];
        if (entry.partition_id == 0)
            entry.partition_order = 0;
        else
            give_order(entry, order++, lists.logical);
    }
}

} // namespace velmora::partitions
