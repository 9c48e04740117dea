// The devices that a disk or an optical drive shows, computed from what its image holds. The
// sandbox's device keeper makes one loop device for each, whenever it makes or renews them.
#pragma once

#include "velmora/machine.h"

#include <cstdint>
#include <string>
#include <vector>

namespace velmora {

struct DeviceExtent {
    std::string suffix;       // "p0", "p1", "s0": what follows the disk's name in /dev/dsk
    std::uint64_t first_byte; // from the start of the disk
    std::uint64_t size;       // in bytes
};

// The devices of the disk whose image is open as `image_fd`, as the host's labels make them:
// p0, the whole disk, first; then p1 to p4 for the primary entries in use, p5 and up for the
// logical partitions in chain order, and s0 to s15 for the slices of the host partition's label
// (or of its default label). The sixteen slices are always there; one that holds no bytes sits
// at the disk's end with size 0, since a loop device of size 0 would reach to the end of the
// image. A damaged table gives fewer partitions, never a failure. Throws std::system_error
// when the image cannot be read.
std::vector<DeviceExtent> disk_layout(int image_fd, const DiskConfig& disk);

// The devices of an optical drive whose disc image is open as `medium_fd`: p0, s0 and s2 over
// the whole disc. An empty tray is a disc of 0 bytes.
std::vector<DeviceExtent> optical_layout(int medium_fd);

} // namespace velmora
