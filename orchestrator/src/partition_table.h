// A disk's fdisk table: making, copying and reading one.
#pragma once

#include "target_disk.h"

#include <cstdint>
#include <span>

namespace velmora::maestral {

inline constexpr std::uint64_t sectors_per_mib = 2048;
inline constexpr int mib_shift = 11;
inline constexpr int logical_pad = LOGICAL_PARTITION_PAD;
inline constexpr int first_logical_slot = FD_NUMPART;
inline constexpr std::uint8_t first_logical_order = FD_NUMPART + 1;

inline std::uint32_t mib_of(std::uint64_t sectors)
{
    return static_cast<std::uint32_t>(sectors >> mib_shift);
}

inline bool is_used_partition(const partition_info& entry)
{
    return entry.partition_type != OM_PTYPE_UNUSED;
}

inline bool is_extended_type(std::uint8_t type)
{
    return type == OM_PTYPE_EXTDOS || type == OM_PTYPE_EXTLBA;
}

inline bool is_logical_slot(int slot)
{
    return slot >= first_logical_slot;
}

inline std::uint64_t end_of(const partition_info& entry)
{
    return entry.partition_offset_sec + entry.partition_size_sec;
}

// The first used extended entry, or null.
partition_info* get_extended_partition_info(disk_partition_info& table);
const partition_info* get_extended_partition_info(const disk_partition_info& table);

// The slots that matter for a table: all of them when it has an extended partition, else the
// primaries.
int slots_in_use(const disk_partition_info& table);

// The install partition among the first `slots` entries: Brenvik2, or the legacy type without
// Linux swap in it. Its slot, or -1.
int install_partition_slot(const disk_partition_info& table, int slots);

// A new table with every entry cleared, or null with OM_NO_SPACE.
PartitionTable make_partition_table(const char* disk_name);
// A whole copy, or null with OM_NO_SPACE.
PartitionTable copy_partition_table(const disk_partition_info& table);

void clear_entry(partition_info& entry);

// The table in the debug log, at information level.
void log_partition_map(const disk_partition_info& table);

} // namespace velmora::maestral
