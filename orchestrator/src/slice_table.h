// A disk's VTOC slice table: making, copying and reading one.
#pragma once

#include "target_disk.h"

#include <cstdint>

namespace velmora::maestral {

inline constexpr std::uint8_t discovered_slice_table = 99;
inline constexpr std::uint8_t backup_slice = 2;

inline bool is_present(const slice_info& slice)
{
    return slice.slice_size != 0;
}

// Slices 2, 8 and 9 belong to the label itself: never made, removed or kept here, and never in
// the way of another slice.
inline bool is_reserved_slice(unsigned id)
{
    return id == 2 || id == 8 || id == 9;
}

inline std::uint64_t end_of(const slice_info& slice)
{
    return slice.slice_offset + slice.slice_size;
}

// The first present entry with this slice number, or -1.
int present_slice(const disk_slice_info& table, unsigned id);

// Removes the entry; the ones behind it move forward and the last is cleared.
void remove_entry(disk_slice_info& table, int index);

// A new table with every entry empty, or null with OM_NO_SPACE.
SliceTable make_slice_table(const char* disk_name);
// A whole copy, or null with OM_NO_SPACE.
SliceTable copy_slice_table(const disk_slice_info& table);

// The present slices but the reserved ones, at information level.
void log_slices(const disk_slice_info& table);

} // namespace velmora::maestral
