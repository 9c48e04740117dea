/*
 * Keeps a large disk as a map from sector number to 512 bytes, where a sector missing from the map
 * reads as zeros. The input is decoded into a size and stored sectors; reads and writes then share
 * one walk that checks the range first and splits it at sector borders. A refused range therefore
 * changes neither the disk nor the caller's buffer.
 */
#include "sparse_disk.h"

#include <algorithm>

namespace velmora::fuzz {
namespace {

// Enough sectors to hold a partition, and few enough that a size in bytes cannot overflow.
constexpr std::uint64_t smallest_disk = 1;
constexpr std::uint64_t largest_disk = std::uint64_t{1} << 40;

// Starts at the last byte, the most significant: 01 02 gives 2, then 2 * 256 + 1 = 513. No bytes
// give 0.
std::uint64_t little_endian(std::span<const std::uint8_t> bytes)
{
    std::uint64_t value = 0;
    for (std::size_t at = bytes.size(); at-- > 0;)
        value = value << 8 | bytes[at];
    return value;
}

// Calls piece(sector, within, done, length) for each run of [offset, offset + count) that lies
// in one sector, in order; false, calling nothing, when the range leaves a disk of disk_size
// bytes.
template <typename Piece>
bool each_piece(std::uint64_t disk_size, std::uint64_t offset, std::size_t count, Piece piece)
{
    // Subtracting after the first test avoids offset + count, which could wrap around. An empty
    // range at the very end passes.
    if (offset > disk_size || count > disk_size - offset)
        return false;
    for (std::size_t done = 0; done < count;) {
        const auto at = offset + done;
        const auto within = at % sector_bytes;
        // For offset 1000 and count 100, the first run is 24 bytes at 488 in sector 1, the second
        // 76 bytes at the start of sector 2.
        const auto length = std::min(count - done, sector_bytes - within);
        piece(at / sector_bytes, within, done, length);
        done += length;
    }
    return true;
}

} // namespace

SparseDisk SparseDisk::from_input(std::span<const std::uint8_t> input)
{
    constexpr std::size_t size_field = 8;
    constexpr std::size_t sector_field = 4;
    const auto head = input.first(std::min(input.size(), size_field));
    SparseDisk disk{std::clamp(little_endian(head), smallest_disk, largest_disk)};
    input = input.subspan(head.size());
    // Fewer than four bytes left over cannot name a sector and are ignored.
    while (input.size() >= sector_field) {
        const auto sector = little_endian(input.first(sector_field));
        input = input.subspan(sector_field);
        const auto bytes = input.first(std::min(input.size(), sector_bytes));
        // The number is not held against the disk's size: a sector past the end is stored, but no
        // read or write reaches it.
        disk.put(sector, bytes);
        input = input.subspan(bytes.size());
    }
    return disk;
}

void SparseDisk::put(std::uint64_t sector, std::span<const std::uint8_t> bytes)
{
    auto& stored = sectors_[sector];
    // Clears what an earlier record left, so a shorter one does not keep its tail.
    stored.fill(0);
    std::copy_n(bytes.begin(), std::min(bytes.size(), sector_bytes), stored.begin());
}

bool SparseDisk::read(std::uint64_t offset, std::span<std::uint8_t> out) const
{
    return each_piece(
        size_, offset, out.size(),
        [&](std::uint64_t sector, std::size_t within, std::size_t done, std::size_t length) {
            const auto found = sectors_.find(sector);
            if (found == sectors_.end())
                std::fill_n(out.begin() + done, length, 0);
            else
                std::copy_n(found->second.begin() + within, length, out.begin() + done);
        });
}

bool SparseDisk::write(std::uint64_t offset, std::span<const std::uint8_t> data)
{
    return each_piece(
        size_, offset, data.size(),
        [&](std::uint64_t sector, std::size_t within, std::size_t done, std::size_t length) {
            // A sector already present keeps its bytes around a partial write.
            auto [found, added] = sectors_.try_emplace(sector);
            if (added)
                found->second.fill(0);
            std::copy_n(data.begin() + done, length, found->second.begin() + within);
        });
}

} // namespace velmora::fuzz
