// The host's VTOC: the label in sector 1 of the host's partition that divides it into sixteen
// slices.
//
// The host's partition is the first primary entry of type 191; when there is none, the first of
// type 130 that does not hold Linux swap (the swap signature at the end of its first page, for
// page sizes from 4 KiB to 8 MiB). Logical partitions never hold the label.
//
// A label is read only when its two magic numbers, its version and its checksum are right and
// it has at most sixteen slices; anything else is no label. A host partition without a label
// reads as the default one: slice 2, the backup slice, over the data cylinders, which are all
// whole cylinders of the partition but the last two (the alternates). Slices are counted in
// 512-byte sectors from the partition's first sector.
#pragma once

#include "velmora/host/label/byte_source.h"
#include "velmora/host/label/fault.h"
#include "velmora/host/label/geometry.h"
#include "velmora/host/label/partition_table.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace velmora::host {

inline constexpr std::size_t slice_limit = 16;
inline constexpr std::size_t volume_name_limit = 8;
inline constexpr std::uint16_t label_sector_size = 512;

inline constexpr std::uint16_t tag_unassigned = 0;
inline constexpr std::uint16_t tag_boot = 1;
inline constexpr std::uint16_t tag_root = 2;
inline constexpr std::uint16_t tag_swap = 3;
inline constexpr std::uint16_t tag_backup = 5;
inline constexpr std::uint16_t flag_unmountable = 1;

inline constexpr unsigned backup_slice = 2;

struct Slice {
    std::uint16_t tag = tag_unassigned;
    std::uint16_t flags = 0;
    std::uint64_t first = 0; // from the partition's first sector
    std::uint64_t count = 0;

    bool operator==(const Slice&) const = default;
};

struct Vtoc {
    std::string volume; // at most 8 bytes
    std::uint16_t sector_size = label_sector_size;
    std::uint16_t slice_count = slice_limit;
    std::array<Slice, slice_limit> slices{};

    bool operator==(const Vtoc&) const = default;
};

// The default label of a partition of this many sectors; nothing when it has no data cylinder.
std::optional<Vtoc> default_vtoc(std::uint64_t partition_sectors, Geometry geometry);

struct HostLabel {
    Partition partition; // the host's partition
    Vtoc vtoc;
    bool stored = false; // false: the partition has no label, and this is the default
};

// The host's partition and its label. Nothing when the disk has no table or no host partition,
// or when the partition has neither a label nor room for the default one.
std::optional<HostLabel> read_host_label(const ByteSource& disk, Geometry geometry);

// Writes the label into the host's partition. Bytes of the sector that the label does not name
// (boot information, reserved words, time stamps) stay as they were when the sector held a
// label, and are zero otherwise. Refused, disk unchanged, without a host partition, when a slice
// reaches past the partition or does not fit 32 bits, or when the count, sector size or volume
// name cannot be stored.
Fault write_host_label(ByteDevice& disk, const Vtoc& vtoc);

} // namespace velmora::host
