/*
 * Finds the two copies of a GPT by their header signature and removes them. Both jobs look in
 * sector 1 and, on a disk large enough, in the last sector. Removal treats each copy on its own:
 * it reads the header, zeroes the entry array that the header names if that range is plausible,
 * then zeroes the header.
 */
#include "gpt_removal.h"

#include "little_endian.h"
#include "sector.h"
#include "velmora/host/label/gpt.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

namespace velmora::host {
namespace {

constexpr std::uint64_t primary_header_sector = 1;
constexpr std::array<std::uint8_t, 8> header_signature{'E', 'F', 'I', ' ', 'P', 'A', 'R', 'T'};
constexpr std::size_t entries_sector_at = 72;
constexpr std::size_t entry_count_at = 80;
constexpr std::size_t entry_size_at = 84;
// The format asks for at least 16 KiB of entries; no tool writes more than a few times that.
constexpr std::uint64_t max_entry_array_bytes = 1 << 20;

struct SectorRun {
    std::uint64_t first = 0;
    std::uint64_t count = 0;
};

std::optional<Sector> header_at(const ByteSource& disk, std::uint64_t number)
{
    auto sector = read_sector(disk, number);
    if (!sector || !std::equal(header_signature.begin(), header_signature.end(), sector->begin()))
        return std::nullopt;
    return sector;
}

// The backup sits in the last sector, which on a tiny disk may be the MBR or the primary header.
std::optional<std::uint64_t> backup_header_sector(const ByteSource& disk)
{
    const auto sectors = sector_count(disk);
    // A backup needs at least three sectors: on a disk of 3 it is sector 2, on a disk of 2 the
    // last sector is the primary header's.
    if (sectors <= primary_header_sector + 1)
        return std::nullopt;
    return sectors - 1;
}

std::optional<SectorRun> entry_array(const Sector& header, std::uint64_t disk_sectors)
{
    const auto first = get_le64(header, entries_sector_at);
    // One factor is widened first, so the product of two 32-bit fields is worked out in 64 bits
    // and cannot overflow. 128 entries of 128 bytes make 16384 bytes, or 32 sectors; a partly
    // filled last sector counts as whole.
    const auto bytes =
        std::uint64_t{get_le32(header, entry_count_at)} * get_le32(header, entry_size_at);
    const auto count = (bytes + sector_bytes - 1) / sector_bytes;
    // The order matters: first is known to be below disk_sectors before it is subtracted, and
    // comparing with the difference avoids a sum that could wrap.
    if (first == 0 || first >= disk_sectors || bytes > max_entry_array_bytes ||
        count > disk_sectors - first)
        return std::nullopt;
    return SectorRun{first, count};
}

bool remove_copy(ByteDevice& disk, std::uint64_t header_sector)
{
    const auto header = header_at(disk, header_sector);
    if (!header)
        return true;
    // The entries go before the header, since the header alone tells where they are. If zeroing
    // them fails, the header is still there for another attempt to find them.
    if (const auto entries = entry_array(*header, sector_count(disk));
        entries && !zero_sectors(disk, entries->first, entries->count))
        return false;
    return zero_sectors(disk, header_sector, 1);
}

} // namespace

GptCopies find_gpt(const ByteSource& disk)
{
    const auto backup = backup_header_sector(disk);
    return {header_at(disk, primary_header_sector).has_value(),
            backup && header_at(disk, *backup).has_value()};
}

bool remove_gpt(ByteDevice& disk)
{
    const auto backup = backup_header_sector(disk);
    return remove_copy(disk, primary_header_sector) && (!backup || remove_copy(disk, *backup));
}

} // namespace velmora::host
