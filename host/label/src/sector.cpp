/*
 * Turns sector numbers into byte offsets for reads, writes and zeroing. A number is compared with
 * the disk's sector count before it is multiplied, so the byte offset cannot wrap.
 */
#include "sector.h"

#include <algorithm>
#include <vector>

namespace velmora::host {
namespace {

// Zeroes go out in pieces of this size, so that a long run costs few writes and little memory.
constexpr std::uint64_t zero_run_sectors = 128;

} // namespace

std::optional<Sector> read_sector(const ByteSource& disk, std::uint64_t number)
{
    if (number >= sector_count(disk))
        return std::nullopt;
    Sector sector{};
    if (!disk.read(number * sector_bytes, sector))
        return std::nullopt;
    return sector;
}

bool write_sector(ByteDevice& disk, std::uint64_t number, const Sector& sector)
{
    return number < sector_count(disk) && disk.write(number * sector_bytes, sector);
}

bool zero_sectors(ByteDevice& disk, std::uint64_t first, std::uint64_t count)
{
    // The first test keeps the subtraction from wrapping. A count of 0 passes, even at the disk's
    // end, and writes nothing.
    if (first > sector_count(disk) || count > sector_count(disk) - first)
        return false;
    const std::vector<std::uint8_t> zeros(zero_run_sectors * sector_bytes);
    for (std::uint64_t done = 0; done < count;) {
        // A count of 300 goes out as runs of 128, 128 and 44, all from the same buffer.
        const auto run = std::min(zero_run_sectors, count - done);
        const std::span<const std::uint8_t> piece{zeros.data(), run * sector_bytes};
        if (!disk.write((first + done) * sector_bytes, piece))
            return false;
        done += run;
    }
    return true;
}

} // namespace velmora::host
