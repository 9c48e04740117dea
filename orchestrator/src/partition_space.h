// The free regions of the committed fdisk table: on the disk, or inside the extended partition.
#pragma once

#include "free_regions.h"
#include "target_disk.h"

#include <optional>

namespace velmora::maestral {

enum class Group { primary, logical };

// One more than the entries of a table: the gaps around them.
inline constexpr std::size_t max_partition_regions = OM_NUMPART + 1;
using PartitionRegions = FreeRegions<max_partition_regions>;

// The free regions of the group in the target's committed table; nothing when the span is
// unknown or the entries overlap (its message is written then).
std::optional<PartitionRegions> build_free_space_table(const target_disk_info& target, Group group);

} // namespace velmora::maestral
