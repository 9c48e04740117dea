// A disk for the fuzz targets: large, mostly zero, with a few sectors that the input gives.
//
// The input is the disk's size in sectors (eight bytes, little-endian), then records of a sector
// number (four bytes, little-endian) and up to 512 bytes of that sector; a short record is padded
// with zeros, and a later record of the same sector wins. So a mutation of one number moves a
// table, a chain record or a label anywhere on a disk of up to 2 TiB and beyond, without the input
// growing with it.
#pragma once

#include "velmora/host/label/byte_source.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <span>

namespace velmora::fuzz {

inline constexpr std::size_t sector_bytes = 512;
using SectorBytes = std::array<std::uint8_t, sector_bytes>;

class SparseDisk final : public host::ByteDevice {
public:
    explicit SparseDisk(std::uint64_t sectors) : size_{sectors * sector_bytes} {}
    // The disk that the input describes.
    static SparseDisk from_input(std::span<const std::uint8_t> input);

    void put(std::uint64_t sector, std::span<const std::uint8_t> bytes);
    std::uint64_t size() const override { return size_; }
    bool read(std::uint64_t offset, std::span<std::uint8_t> out) const override;
    bool write(std::uint64_t offset, std::span<const std::uint8_t> data) override;
    bool flush() override { return true; }

private:
    std::uint64_t size_;
    std::map<std::uint64_t, SectorBytes> sectors_;
};

} // namespace velmora::fuzz
