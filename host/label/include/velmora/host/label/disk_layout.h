// The devices that the host shows for one disk, worked out from the disk's bytes alone.
//
// In order:
//   p0         the whole disk, every byte of it;
//   p1 to p4   each primary entry in use, by its slot, the extended entry among them;
//   p5 and up  the logical partitions in chain order;
//   s0 to s15  the slices of the host partition's label, or of its default label.
//
// The sixteen slices are always there, so that the links of a disk without a host partition
// (a blank disk, say) exist too: such slices, and every slice that the label leaves empty, have
// 0 bytes. A slice that reaches past its partition is cut at the partition's end. A damaged
// table gives what read_table makes of it: no partitions, or those before the damage. Nothing
// here fails: at worst the disk shows p0 and sixteen empty slices.
#pragma once

#include "velmora/host/label/byte_source.h"
#include "velmora/host/label/geometry.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmora::host {

struct Device {
    std::string suffix;           // "p0", "p5", "s2": what follows the disk name
    std::uint64_t first_byte = 0; // from the disk's start
    std::uint64_t bytes = 0;

    bool operator==(const Device&) const = default;
};

// The geometry is the machine's, for the default label.
std::vector<Device> disk_layout(const ByteSource& disk, Geometry geometry = {});

// The same for an image file; nothing when it cannot be opened as a regular file.
std::optional<std::vector<Device>> image_layout(const std::string& path, Geometry geometry = {});

} // namespace velmora::host
