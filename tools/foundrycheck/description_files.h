// The fdisk and VTOC description files, read into the attribute list of a target.
#pragma once

#include "velmora/attrs.h"

#include <cstdint>
#include <vector>

namespace foundrycheck {

// Adds the fdisk keys: the disk, then the whole-disk flag or the partitions of the file.
// 0, or -1 after the failure has been written on standard error.
int prepare_fdisk_target(velmora::AttrList& list, const char* disk, const char* file,
                         bool whole_disk);

// Adds the slices of a VTOC file. False after the failure has been written.
bool add_vtoc_file(velmora::AttrList& list, const char* file);

// A slice layout, one entry per slice in each column.
struct Slices {
    std::vector<std::uint16_t> parts, tags, flags;
    std::vector<std::uint64_t> firsts, sizes;
};

// Adds the slice count and the five columns. False after the failure has been written.
bool add_slices(velmora::AttrList& list, const Slices& slices);

} // namespace foundrycheck
