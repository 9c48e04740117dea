// Whole 512-byte sectors of a disk: the unit of every table and label.
#pragma once

#include "velmora/host/label/byte_source.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace velmora::host {

inline constexpr std::size_t sector_bytes = 512;
using Sector = std::array<std::uint8_t, sector_bytes>;

// A trailing part of a sector is not a sector.
inline std::uint64_t sector_count(const ByteSource& disk)
{
    return disk.size() / sector_bytes;
}

// Nothing for a sector past the end, or one that cannot be read.
std::optional<Sector> read_sector(const ByteSource& disk, std::uint64_t number);
bool write_sector(ByteDevice& disk, std::uint64_t number, const Sector& sector);
// Zeroes `count` sectors from `first` on.
bool zero_sectors(ByteDevice& disk, std::uint64_t first, std::uint64_t count);

} // namespace velmora::host
