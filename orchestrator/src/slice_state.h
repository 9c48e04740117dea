// The marks and decisions of slice editing, kept for the whole process: marks set for one target
// stay when another is committed.
#pragma once

#include "orchestrator_api.h"
#include "target_disk.h"

#include <array>

namespace velmora::maestral {

struct SliceMarks {
    bool preserve = false; // keep the slice as it is
    bool created = false;  // made by om_create_slice
    bool install = false;  // receives the root pool
};

struct SliceEdits {
    std::array<SliceMarks, NDKMAP> slice_edit_list{};
    // Slice 0 over the whole area, chosen by the instantiation library; any explicit slice
    // decision ends it.
    bool use_whole_partition_for_slice_0 = true;
    // The install partition is going away: the next slice operation empties the table.
    bool invalidate_slice_info = false;
    // Slice 1 could not be used or made as swap.
    bool swap_slice_1_failure = false;
    // The swap-slice check acts once, and does not run inside itself.
    bool swap_check_done = false;
    bool swap_check_running = false;
};

SliceEdits& slice_edits();

// The committed slice table, emptied first when it was declared void; null, with a message and
// OM_NULL_ARGUMENT, when nothing is committed, which is the caller's mistake.
disk_slice_info* editable_slices();

// Whether swap goes onto slice 1 of the install disk: the machine needs swap there and the slice
// could be used for it. Only then is slice 1 added as swap and written into the new vfstab.
bool swap_slice_in_use();

} // namespace velmora::maestral

namespace velmora::maestral {

// Settles slice 1 as swap once, when the machine swaps onto a slice.
void create_swap_slice_if_necessary(const disk_slice_info& table);

} // namespace velmora::maestral
