// One disk's fdisk table as the editor holds it, and the lookups every rule of the editor uses.
// Slots 0 to 3 are primary, 4 to 35 logical; orders count from 1, logical ones from 5.
#pragma once

#include "orchestrator_api.h"

#include <cstdint>
#include <memory>

namespace velmora::partitions {

inline constexpr int first_logical_slot = FD_NUMPART;
inline constexpr int first_logical_order = FD_NUMPART + 1;
inline constexpr int last_order = OM_NUMPART;
inline constexpr int logical_count = OM_NUMPART - FD_NUMPART;

struct TableFree {
    void operator()(disk_partition_info* table) const;
};
using Table = std::unique_ptr<disk_partition_info, TableFree>;

Table make_table(const char* disk_name);
Table copy_table(const disk_partition_info& table);
// A table of our own for one the orchestrator handed out, which is freed.
Table adopt_table(disk_partition_info* handed_out);

// The entry, in whichever slot, whose order is this (1-based); null when none has it.
partition_info* part_by_order(disk_partition_info& table, int order);
const partition_info* part_by_order(const disk_partition_info& table, int order);
partition_info* part_by_id(disk_partition_info& table, int id);
const partition_info* part_by_id(const disk_partition_info& table, int id);
int slot_of(const disk_partition_info& table, const partition_info& entry);

// Claims a free entry for a new partition at a 0-based block order: the lowest free id of its
// group, the first entry without order and type. Null when no entry is free.
partition_info* find_unused_primary_partition(disk_partition_info& table, std::uint8_t type,
                                              int block_order);
partition_info* find_unused_logical_partition(disk_partition_info& table, std::uint8_t type,
                                              int block_order);
// The same for a partition the disk does not hold yet: it takes an id that no partition on the
// disk has while there is one, since the orchestrator takes an entry of a known id and size for
// the partition found on the disk.
partition_info* claim_new_logical_partition(disk_partition_info& table,
                                            const disk_partition_info& on_disk, int block_order);

// The first logical block order (4 to 35) that no entry has; 36 when all are taken.
int get_last_logical_index(const disk_partition_info& table);

void clear_entry(partition_info& entry);

} // namespace velmora::partitions
