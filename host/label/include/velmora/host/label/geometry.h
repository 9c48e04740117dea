// Disk geometry: the heads and sectors per track that a machine declares for its disks, the
// cylinder-head-sector addresses of the fdisk table, and the cylinders of the host's partition.
#pragma once

#include <cstdint>
#include <optional>

namespace velmora::host {

struct Geometry {
    std::uint32_t heads = 255;
    std::uint32_t sectors = 63; // per track

    // What a CHS address can hold: 1 to 255 heads and 1 to 63 sectors per track.
    bool valid() const;
    std::uint64_t cylinder_sectors() const { return std::uint64_t{heads} * sectors; }
};

// A CHS address as the table stores it: sector counts from 1, cylinder has 10 bits.
struct Chs {
    std::uint8_t head = 0;
    std::uint8_t sector = 0;
    std::uint16_t cylinder = 0;

    bool operator==(const Chs&) const = default;
};

// The CHS address of a sector. Past cylinder 1023 a CHS address cannot name a sector, and every
// reader takes the largest address (1023, last head, last sector) to mean "use the sector
// number". The geometry must be valid.
Chs chs_of(std::uint64_t sector, Geometry geometry);

// The host's view of its own partition: whole cylinders from the partition's first sector, the
// last two of them alternates that hold no data.
struct PartitionGeometry {
    std::uint32_t data_cylinders = 0;
    std::uint32_t alternate_cylinders = 0;
    std::uint32_t physical_cylinders = 0; // data and alternates
    std::uint32_t heads = 0;
    std::uint32_t sectors = 0;

    std::uint64_t cylinder_sectors() const { return std::uint64_t{heads} * sectors; }
};

// Nothing for an invalid geometry, or for a partition too small for a data cylinder beside
// the alternates.
std::optional<PartitionGeometry> partition_geometry(std::uint64_t partition_sectors,
                                                    Geometry geometry);

} // namespace velmora::host
