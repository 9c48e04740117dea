// Lookups of discovered disks by name, and the checks and cuts of device names.
#pragma once

#include "target_disk.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace velmora::maestral {

// The discovered disk of that name, or null with OM_BAD_DISK_NAME.
target_disk_info* find_disk_by_name(const char* name);
// Its partition table, or null with OM_BAD_DISK_NAME or OM_NO_PARTITION_FOUND.
disk_partition_info* find_partitions_by_disk(const char* name);
// Its slice table, or null with OM_BAD_DISK_NAME or OM_FORMAT_UNKNOWN.
disk_slice_info* find_slices_by_disk(const char* name);

// Whether the name is a whole disk's: not a slice's or a partition's.
bool is_diskname_valid(const char* name);
// Whether the name is a slice's.
bool is_slicename_valid(const char* name);
// The disk of a device name: "/dev/dsk/c0d0s0" and "c0d0s10" are both on c0d0.
std::string just_the_disk_name(std::string_view name);

// A size in sectors as messages show it: "MAXIMUM SIZE" for 0.
struct SizeText {
    std::array<char, 21> text{};
    const char* c_str() const { return text.data(); }
};
SizeText part_size_or_max(std::uint64_t size);

} // namespace velmora::maestral
