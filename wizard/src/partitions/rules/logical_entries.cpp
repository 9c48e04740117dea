// Making and removing logical entries, with their blocks, in step with the rows' orders.
#include "editor.h"
#include "editor_log.h"

namespace velmora::partitions {

// order_index is the 0-based block order to insert after; a negative one means the end. With
// orders 5, 6 and 7 and order_index 4, the entry of order 5 is found, 6 and 7 become 7 and 8, and
// the new entry gets order 6.
partition_info* Editor::create_logical_partition(int order_index, int displayed)
{
    disk_partition_info& edited = table();
    if (order_index < 0)
        order_index = get_last_logical_index(edited);
    if (order_index >= OM_NUMPART || get_last_logical_index(edited) >= OM_NUMPART)
        return nullptr;
    partition_info* before = part_by_order(edited, order_index + 1);
    // The block list is searched by partition id, not by order, so the id is kept for the lookup
    // further down.
    const int id_before = before ? before->partition_id : 0;
    int order = order_index + 1;
    if (before) {
        order = order_index + 2;
        // The later orders move up before the claim, so that no two entries share the new order.
        for (auto& entry : edited.pinfo)
            if (entry.partition_order >= order)
                ++entry.partition_order;
    }
    partition_info* entry = claim_new_logical_partition(edited, *disk_->original, order - 1);
    if (!entry) {
        // Nothing was made, so the orders close up again.
        for (auto& other : edited.pinfo)
            if (before && other.partition_order > order)
                --other.partition_order;
        return nullptr;
    }
    BlockList& list = logical_list();
    const Block block{displayed, *entry};
    const BlockIndex after =
        before ? installationdisk_blkorder_get_by_partition_id(list, id_before) : std::nullopt;
    if (after)
        installationdisk_blkorder_insert_after(list, *after, block, true);
    else
        list.push_back(block);
    return entry;
}

// Returns the index to go on with: the same one, or one lower unless block is 0, where the
// unsigned index would wrap.
std::size_t Editor::logical_partition_remove(std::size_t block, bool return_next)
{
    disk_partition_info& edited = table();
    BlockList& list = logical_list();
    const int id = list[block].partinfo.partition_id;
    if (partition_info* entry = part_by_id(edited, id); entry && id > FD_NUMPART) {
        // clear_entry zeroes the order, so it is kept first to close the gap: removing 6 from 5,
        // 6, 7 leaves 5, 6.
        const int order = entry->partition_order;
        clear_entry(*entry);
        disk_->forget_found(id);
        for (int slot = first_logical_slot; slot < OM_NUMPART; ++slot)
            if (edited.pinfo[slot].partition_order > order)
                --edited.pinfo[slot].partition_order;
    }
    installationdisk_blkorder_remove(false, list, block);
    return return_next || block == 0 ? block : block - 1;
}

void Editor::logical_partitions_remove_all(int index)
{
    logical_list().clear();
    for (int slot = first_logical_slot; slot < OM_NUMPART; ++slot)
        if (table().pinfo[slot].partition_order != 0) {
            // The id has to be read before clear_entry wipes it.
            disk_->forget_found(table().pinfo[slot].partition_id);
            clear_entry(table().pinfo[slot]);
        }
    rows[static_cast<std::size_t>(index)].logicals.clear();
}

} // namespace velmora::partitions
