// Lookups in a partition table, and the claiming of a free entry for a new partition. Entries
// 0 to 3 are the primary partitions with ids 1 to 4, entries 4 to 35 the logical ones with ids
// 5 to 36; an entry's partition_order is its block order plus 1, and 0 when it holds no block.

#include "precondition.h"
#include "wrappers.h"

#include <span>

namespace {

constexpr guint logical_first = FD_NUMPART;

// The primary or the logical entries of a table, and the ids they may carry. A new partition of
// the range may go to any block order below order_limit.
struct EntryRange {
    guint first;
    guint count;
    const char* kind;
    gint order_limit;
    const char* order_condition;
};

constexpr EntryRange primaries{0, FD_NUMPART, "primary", FD_NUMPART,
                               "(order >= 0) && (order < FD_NUMPART)"};
constexpr EntryRange logicals{logical_first, OM_NUMPART - FD_NUMPART, "logical", OM_NUMPART,
                              "(order >= 0) && (order < OM_NUMPART)"};

std::span<partition_info> entries(disk_partition_info* table, const EntryRange& range)
{
    return std::span<partition_info>(table->pinfo).subspan(range.first, range.count);
}

bool carries_id(disk_partition_info* table, const EntryRange& range, guint id)
{
    for (const partition_info& entry : entries(table, range))
        if (entry.partition_id == id)
            return true;
    return false;
}

// The lowest id of the range that no entry of the range carries, or 0 when all are in use.
guint free_slot(disk_partition_info* table, const EntryRange& range)
{
    for (guint id = range.first + 1; id <= range.first + range.count; ++id)
        if (!carries_id(table, range, id))
            return id;
    g_warning("Device %s already has all %d %s partitions in use", table->disk_name,
              static_cast<int>(range.count), range.kind);
    return 0;
}

partition_info* claim_unused(disk_partition_info* table, const EntryRange& range, gint type,
                             gint order)
{
    const guint slot = free_slot(table, range);
    for (guint index = range.first; index < range.first + range.count; ++index) {
        partition_info& entry = table->pinfo[index];
        if (entry.partition_order != 0 || entry.partition_type != OM_PTYPE_UNUSED)
            continue;
        entry.partition_type = static_cast<uint8_t>(type);
        entry.partition_order = static_cast<uint8_t>(order + 1);
        entry.partition_id = static_cast<uint8_t>(slot);
        g_debug("Free position found for partition %d: order=%d, slot=%d", static_cast<int>(index),
                order, static_cast<int>(slot));
        return &entry;
    }
    return nullptr;
}

partition_info* find_unused(disk_partition_info* table, const EntryRange& range, gint type,
                            gint order, const char* function)
{
    if (!precondition(table != nullptr, function, "partitions != NULL") ||
        !precondition(order >= 0 && order < range.order_limit, function, range.order_condition))
        return nullptr;
    return claim_unused(table, range, type, order);
}

} // namespace

gint orchestrator_om_get_max_partition_id(disk_partition_info* partitions)
{
    if (!PRECONDITION_PRESENT(partitions))
        return 0;
    gint highest = 0;
    for (const partition_info& entry : partitions->pinfo)
        if (entry.partition_id <= OM_NUMPART && entry.partition_id > highest)
            highest = entry.partition_id;
    return highest;
}

partition_info* orchestrator_om_get_part_by_partition_id(disk_partition_info* partitions,
                                                         guint partid)
{
    if (!PRECONDITION_PRESENT(partitions) ||
        !precondition(partid > 0 && partid <= OM_NUMPART, __func__,
                      "((partid > (guint)0) && (partid <= OM_NUMPART))"))
        return nullptr;
    for (partition_info& entry : partitions->pinfo)
        if (entry.partition_id == partid)
            return &entry;
    return nullptr;
}

partition_info* orchestrator_om_get_part_by_blkorder(disk_partition_info* partitions, guint order)
{
    if (!PRECONDITION_PRESENT(partitions) ||
        !precondition(order < OM_NUMPART, __func__,
                      "((order >= (guint)0) && (order < OM_NUMPART))"))
        return nullptr;
    for (partition_info& entry : partitions->pinfo)
        if (entry.partition_order == order + 1)
            return &entry;
    return nullptr;
}

gint orchestrator_om_get_last_logical_index(disk_partition_info* partitions)
{
    guint order = logical_first;
    while (order < OM_NUMPART && orchestrator_om_get_part_by_blkorder(partitions, order))
        ++order;
    return static_cast<gint>(order);
}

gint orchestrator_om_get_numparts_of_type(disk_partition_info* partitions, gint type)
{
    if (!PRECONDITION_PRESENT(partitions))
        return 0;
    gint count = 0;
    for (const partition_info& entry : partitions->pinfo) {
        // A Linux swap partition shares the legacy id but is not one of ours.
        const bool swap = type == OM_PTYPE_BRENVIK && entry.content_type == OM_CONTENT_LINUXSWAP;
        if (entry.partition_type == type && !swap)
            ++count;
    }
    return count;
}

partition_info* orchestrator_om_find_unused_primary_partition(disk_partition_info* partitions,
                                                              gint type, gint order)
{
    return find_unused(partitions, primaries, type, order, __func__);
}

partition_info* orchestrator_om_find_unused_logical_partition(disk_partition_info* partitions,
                                                              gint type, gint order)
{
    return find_unused(partitions, logicals, type, order, __func__);
}
