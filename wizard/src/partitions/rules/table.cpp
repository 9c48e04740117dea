/*
 * Owns copies of fdisk tables and finds, claims and clears entries in them. An entry's slot, id
 * and order are separate numbers: lookups go by id or order, whatever the slot. The claiming
 * functions share one path, which picks an id and a free slot within the primary or the logical
 * group and writes the order.
 */
#include "table.h"

#include "editor_log.h"

#include <cstdlib>
#include <cstring>
#include <utility>

namespace velmora::partitions {

void TableFree::operator()(disk_partition_info* table) const
{
    if (!table)
        return;
    // The name comes from strdup and the struct from new, so each needs its own way of being
    // released.
    std::free(table->disk_name);
    delete table;
}

Table make_table(const char* disk_name)
{
    Table table{new disk_partition_info{}};
    table->disk_name = disk_name ? strdup(disk_name) : nullptr;
    return table;
}

Table copy_table(const disk_partition_info& table)
{
    // The name is duplicated rather than shared, since each table frees its own; besides it, only
    // the entries are carried over.
    Table copy = make_table(table.disk_name);
    std::memcpy(copy->pinfo, table.pinfo, sizeof table.pinfo);
    return copy;
}

Table adopt_table(disk_partition_info* handed_out)
{
    if (!handed_out)
        return nullptr;
    // The copy has to be complete before the orchestrator frees its table.
    Table ours = copy_table(*handed_out);
    om_free_disk_partition_info(0, handed_out);
    return ours;
}

const partition_info* part_by_order(const disk_partition_info& table, int order)
{
    // Order 0 marks an entry without a place, so looking it up must give null and not the first
    // empty entry.
    if (order < 1 || order > last_order)
        return nullptr;
    for (const auto& entry : table.pinfo)
        if (entry.partition_order == order)
            return &entry;
    return nullptr;
}

partition_info* part_by_order(disk_partition_info& table, int order)
{
    return const_cast<partition_info*>(part_by_order(std::as_const(table), order));
}

const partition_info* part_by_id(const disk_partition_info& table, int id)
{
    if (id < 1 || id > OM_NUMPART)
        return nullptr;
    for (const auto& entry : table.pinfo)
        if (entry.partition_id == id)
            return &entry;
    return nullptr;
}

partition_info* part_by_id(disk_partition_info& table, int id)
{
    return const_cast<partition_info*>(part_by_id(std::as_const(table), id));
}

int slot_of(const disk_partition_info& table, const partition_info& entry)
{
    // The entry must be an element of this very table; the pointer difference means nothing for a
    // copy.
    return static_cast<int>(&entry - table.pinfo);
}

namespace {

// A range of slots whose ids are the slot numbers plus one: 1 to 4 for primaries, 5 to 36 for
// logicals.
struct Group {
    int first;
    int last; // one past
    int count;
    const char* kind;
};

constexpr Group primaries{0, FD_NUMPART, FD_NUMPART, "primary"};
constexpr Group logicals{first_logical_slot, OM_NUMPART, logical_count, "logical"};

bool carries(const disk_partition_info& table, const Group& group, int id)
{
    for (int slot = group.first; slot < group.last; ++slot)
        if (table.pinfo[slot].partition_id == id)
            return true;
    return false;
}

// Tries for an id that neither this table nor avoid carries, then settles for one that is free in
// this table alone. With 5 and 6 in the table and 7 in avoid, the result is 8. Returns 0 when the
// group has no id left.
int lowest_free_id(const disk_partition_info& table, const Group& group,
                   const disk_partition_info* avoid = nullptr)
{
    for (int id = group.first + 1; id <= group.last; ++id)
        if (!carries(table, group, id) && !(avoid && carries(*avoid, group, id)))
            return id;
    if (avoid)
        return lowest_free_id(table, group);
    for (int id = group.first + 1; id <= group.last; ++id)
        if (!carries(table, group, id))
            return id;
    editor_log(LogLevel::warning, "Device %s already has all %d %s partitions in use",
               table.disk_name ? table.disk_name : "", group.count, group.kind);
    return 0;
}

partition_info* claim(disk_partition_info& table, const Group& group, std::uint8_t type,
                      int block_order, const disk_partition_info* avoid = nullptr)
{
    const int id = lowest_free_id(table, group, avoid);
    for (int slot = group.first; slot < group.last; ++slot) {
        partition_info& entry = table.pinfo[slot];
        // Both fields must be 0. A new logical partition is claimed with type 0, and its order, at
        // least 1, is then what marks the entry as taken.
        if (entry.partition_order != 0 || entry.partition_type != 0)
            continue;
        entry.partition_type = type;
        entry.partition_order = static_cast<std::uint8_t>(block_order + 1);
        // The id need not match the slot; collapse_partitions later moves entries to the slot of
        // their id.
        entry.partition_id = static_cast<std::uint8_t>(id);
        editor_log(LogLevel::debug, "Free position found for partition %d: order=%d, slot=%d", slot,
                   block_order, id);
        return &entry;
    }
    return nullptr;
}

} // namespace

partition_info* find_unused_primary_partition(disk_partition_info& table, std::uint8_t type,
                                              int block_order)
{
    if (block_order < 0 || block_order >= FD_NUMPART)
        return nullptr;
    return claim(table, primaries, type, block_order);
}

partition_info* find_unused_logical_partition(disk_partition_info& table, std::uint8_t type,
                                              int block_order)
{
    if (block_order < 0 || block_order >= OM_NUMPART)
        return nullptr;
    return claim(table, logicals, type, block_order);
}

partition_info* claim_new_logical_partition(disk_partition_info& table,
                                            const disk_partition_info& on_disk, int block_order)
{
    if (block_order < 0 || block_order >= OM_NUMPART)
        return nullptr;
    return claim(table, logicals, 0, block_order, &on_disk);
}

// Finds the first gap, not the highest order in use: orders 5, 6 and 8 give 6, the 0-based place
// of the missing order 7.
int get_last_logical_index(const disk_partition_info& table)
{
    for (int order = first_logical_order; order <= last_order; ++order)
        if (!part_by_order(table, order))
            return order - 1;
    return OM_NUMPART;
}

void clear_entry(partition_info& entry)
{
    // Id, order and type all become 0, which lets the slot and the id be claimed again.
    entry = partition_info{};
}

} // namespace velmora::partitions
