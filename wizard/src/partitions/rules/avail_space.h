// How much room a row may take: its own size and the free space on both sides of it.
#pragma once

#include "blkorder.h"

#include <cstdint>
#include <optional>

namespace velmora::partitions {

// What the combo of a primary row says the entry will be, for the room it may take.
enum class RowKind { as_entry, brenvik, extended, free };

// GB with one decimal: free space before the entry's block, its own size, free space after.
float calculate_avail_space(const BlockList& list, RowKind kind, const partition_info& entry);

// The MiB the entry's block and the free blocks on both sides of it hold; none without a block.
std::optional<std::uint64_t> room_mib(const BlockList& list, const partition_info& entry);

// The free MiB directly before and behind the entry's block.
std::uint64_t free_around_mib(const BlockList& list, const partition_info& entry);

// Takes MiB from the free blocks directly behind the entry's block, then from those before it;
// entries of free blocks follow. What could not be taken is returned.
std::uint64_t take_from_free_around(BlockList& list, const partition_info& entry, std::uint64_t mib,
                                    disk_partition_info& table, bool primary);

// The smallest GB an extended partition may shrink to: its logical partitions up to the last
// used one; 0.1 when it holds none.
float get_extended_partition_min_size(const disk_partition_info& table);

} // namespace velmora::partitions
