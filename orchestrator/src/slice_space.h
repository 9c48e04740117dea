// The free regions of the area that the committed slices live in.
#pragma once

#include "free_regions.h"
#include "target_disk.h"

namespace velmora::maestral {

using SliceRegions = FreeRegions<NDKMAP>;

enum class SpaceOutcome {
    built,
    overlapping, // two slices share sectors; the regions before them are kept
    no_area,     // the area's size cannot be known: nothing of the partition is committed
};

struct SliceSpace {
    SpaceOutcome outcome = SpaceOutcome::built;
    SliceRegions regions;
};

// The free regions between the target's slices, with the sorted slices in the debug log.
SliceSpace build_slice_space(const target_disk_info& target);

// The regions in the debug log.
void log_regions(const SliceRegions& regions);

} // namespace velmora::maestral
