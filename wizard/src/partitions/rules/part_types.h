// The classes of partition types that the editor tells apart, and their display names.
#pragma once

#include "orchestrator_api.h"

#include <cstdint>

namespace velmora::partitions {

// Only these two chain logical partitions; type 12 is a FAT32 file system.
bool is_extended(std::uint8_t type);
bool is_brenvik(const partition_info& entry);
bool is_unused(const partition_info& entry);

// The name shown for the entry's type; "Unknown" (translated) for types without one.
const char* installationdisk_parttype_to_string(const partition_info& entry);

} // namespace velmora::partitions
