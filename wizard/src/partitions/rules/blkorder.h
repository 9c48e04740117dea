// The picture of a disk in disk order that the rows show: a list of blocks, each a partition
// entry or a free gap. The primary list covers the disk; the logical list the extended partition.
#pragma once

#include "orchestrator_api.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace velmora::partitions {

struct Block {
    int displayed = 0;         // 1 when a row shows it as a table entry
    partition_info partinfo{}; // a copy of the entry; for a gap id 0, type 0 and its place
};

using BlockList = std::vector<Block>;
using BlockIndex = std::optional<std::size_t>;

struct BlockLists {
    BlockList primary;
    BlockList logical;
};

inline std::uint32_t end_mib(const partition_info& info)
{
    return info.partition_offset + info.partition_size;
}

inline std::uint64_t end_sec(const partition_info& info)
{
    return info.partition_offset_sec + info.partition_size_sec;
}

inline bool is_gap(const Block& block)
{
    return block.partinfo.partition_id == 0;
}

inline bool is_free(const Block& block)
{
    return block.partinfo.partition_type == OM_PTYPE_UNUSED;
}

// Builds both lists from the table of a disk.
BlockLists installationdisk_get_blkorder_layout(const disk_info& disk,
                                                const disk_partition_info& table);

BlockIndex installationdisk_blkorder_get_by_partition_id(const BlockList& list, int id);
BlockIndex installationdisk_blkorder_get_by_partition_order(const BlockList& list, int order);

// Links the block behind position `after`; with renumber every block behind it moves up one order.
void installationdisk_blkorder_insert_after(BlockList& list, std::size_t after, const Block& block,
                                            bool renumber);
// Places the block behind the one of the lowest primary order it lacks; false when all four exist.
bool installationdisk_blkorder_insert_displayed(BlockList& list, const Block& block);
// Unlinks a block; without keep_orders every block behind it moves down one order.
void installationdisk_blkorder_remove(bool keep_orders, BlockList& list, std::size_t index);

// The block with the entry's id takes its size and type; false when none has it.
bool update_blkorder_from_partinfo(BlockList& list, const partition_info& entry);
// The entry with the block's id, among the primary or the logical orders, takes its size.
bool update_partinfo_from_blkorder(bool primary, const Block& block, disk_partition_info& table);
// Hands a gap to the entry's empty neighbour by order, unless the neighbour has a block of its
// own; the neighbour's type, or its order.
int update_partinfo_from_blkorder_and_display(disk_partition_info& table, const BlockList& list,
                                              const partition_info& entry, Block& gap);
// Hands a new gap behind `current` to the entry of the next order, if it is the last one and an
// empty "Unused" entry without a block.
void installationdisk_blkorder_empty_partinfo_sync(disk_partition_info& table, BlockList& list,
                                                   std::size_t current, std::size_t gap);

// The largest free block shown as more than 0.0 GB; with claim it becomes the entry's.
partition_info* installationdisk_get_largest_free_block(bool claim, BlockList& list,
                                                        const partition_info* entry);

} // namespace velmora::partitions
