#pragma once

#include "velmora/host/disks.h"

#include <optional>
#include <string>

namespace velmora::diskmgt {

struct SliceUse {
    std::string used_by;   // "mount", "active_zpool", "fs", ...
    std::string used_name; // the mount point, the pool, the file system's type
};

// The strongest use of the slice (c0t0d0s0), or nothing when nothing uses it.
std::optional<SliceUse> slice_use(const std::string& slice);

} // namespace velmora::diskmgt
