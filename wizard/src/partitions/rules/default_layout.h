// The whole-disk table, the placeholder entries that turn free space into "Unused" rows, and the
// sort that keeps a table's slots in disk order.
#pragma once

#include "blkorder.h"
#include "table.h"

namespace velmora::partitions {

// One Brenvik2 partition over the disk's usable size, whatever the disk holds.
Table installationdisk_default_table(const disk_info& disk);

// Gives every free block of the lists an entry of type 0, so that it shows as an "Unused" row.
void initialize_default_partition_layout(disk_partition_info& table, BlockLists& lists);

// Sorts each group of slots by offset and numbers the orders from its first slot.
void installationdisk_reorder_to_blkorder(disk_partition_info& table, BlockLists& lists);

} // namespace velmora::partitions
