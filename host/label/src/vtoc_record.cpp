/*
 * Converts a label between its sector and a Vtoc, and checks that a Vtoc can be stored.
 * decode_vtoc first tests the fixed numbers, the checksum and the slice count, and copies fields
 * only from a sector that passes. It does not compare the slices with the partition: that is the
 * work of check_vtoc, which has to pass before encode_vtoc, since encoding narrows numbers and
 * copies the name without checks of its own.
 */
#include "vtoc_record.h"

#include "little_endian.h"

#include <algorithm>
#include <limits>

namespace velmora::host {
namespace {

constexpr std::size_t sanity_at = 12;
constexpr std::uint32_t sanity = 0x600DDEEE;
constexpr std::size_t version_at = 16;
constexpr std::uint32_t version = 1;
constexpr std::size_t volume_at = 20;
constexpr std::size_t sector_size_at = 28;
constexpr std::size_t slice_count_at = 30;
constexpr std::size_t slices_at = 72;
constexpr std::size_t slice_bytes = 12;
constexpr std::size_t magic_at = 508;
constexpr std::uint16_t magic = 0xDABE;
constexpr std::size_t checksum_at = 510;

// Within a slice.
constexpr std::size_t tag_at = 0;
constexpr std::size_t flags_at = 2;
constexpr std::size_t first_at = 4;
constexpr std::size_t count_at = 8;

constexpr std::uint64_t max_field = std::numeric_limits<std::uint32_t>::max();

// The XOR of every 16-bit word of the sector but the checksum itself.
std::uint16_t words_xor(const Sector& sector)
{
    std::uint16_t sum = 0;
    // Stops after the word at 508, so the second magic number is covered and the checksum at 510
    // is not.
    for (std::size_t at = 0; at < checksum_at; at += sizeof sum)
        sum ^= get_le16(sector, at);
    return sum;
}

Slice get_slice(const Sector& sector, std::size_t index)
{
    // Slice 2 starts at 72 + 2 * 12 = 96, with its first sector at 100 and its count at 104.
    const auto at = slices_at + index * slice_bytes;
    return {get_le16(sector, at + tag_at), get_le16(sector, at + flags_at),
            get_le32(sector, at + first_at), get_le32(sector, at + count_at)};
}

void put_slice(Sector& sector, std::size_t index, const Slice& slice)
{
    const auto at = slices_at + index * slice_bytes;
    put_le16(sector, at + tag_at, slice.tag);
    put_le16(sector, at + flags_at, slice.flags);
    put_le32(sector, at + first_at, static_cast<std::uint32_t>(slice.first));
    put_le32(sector, at + count_at, static_cast<std::uint32_t>(slice.count));
}

// The name fills its eight bytes, or ends at the first zero.
std::string get_volume(const Sector& sector)
{
    const auto* begin = sector.data() + volume_at;
    // The search is bounded by the field, so a name of eight characters with no zero after it is
    // read whole and runs no further.
    return {begin, std::find(begin, begin + volume_name_limit, 0)};
}

void put_volume(Sector& sector, const std::string& volume)
{
    const auto field = std::span<std::uint8_t>{sector}.subspan(volume_at, volume_name_limit);
    // Clears what a longer old name would leave behind: "ab" over "abcdef" must not read back as
    // "abcdef". The copy below relies on a name of at most eight bytes.
    std::fill(field.begin(), field.end(), 0);
    std::copy(volume.begin(), volume.end(), field.begin());
}

bool well_formed(const Sector& sector)
{
    // The stored checksum equals the XOR of the other words, so XOR with it gives 0 for an intact
    // sector.
    return get_le32(sector, sanity_at) == sanity && get_le32(sector, version_at) == version &&
           get_le16(sector, magic_at) == magic &&
           (words_xor(sector) ^ get_le16(sector, checksum_at)) == 0 &&
           get_le16(sector, slice_count_at) <= slice_limit;
}

bool slice_fits(const Slice& slice, std::uint64_t partition_sectors)
{
    // An empty slice passes whatever its first sector is. Others count from the partition's start:
    // in 1000 sectors, first 900 allows a count of 100 but not 101.
    return slice.count == 0 ||
           (slice.first < partition_sectors && slice.count <= partition_sectors - slice.first);
}

} // namespace

std::optional<Vtoc> decode_vtoc(const Sector& sector)
{
    if (!well_formed(sector))
        return std::nullopt;
    Vtoc vtoc;
    vtoc.volume = get_volume(sector);
    vtoc.sector_size = get_le16(sector, sector_size_at);
    vtoc.slice_count = get_le16(sector, slice_count_at);
    // All sixteen slots are copied, those past slice_count too, so that encoding the label again
    // keeps them.
    for (std::size_t index = 0; index < slice_limit; ++index)
        vtoc.slices[index] = get_slice(sector, index);
    return vtoc;
}

void encode_vtoc(Sector& sector, const Vtoc& vtoc)
{
    put_le32(sector, sanity_at, sanity);
    put_le32(sector, version_at, version);
    put_volume(sector, vtoc.volume);
    put_le16(sector, sector_size_at, vtoc.sector_size);
    put_le16(sector, slice_count_at, vtoc.slice_count);
    for (std::size_t index = 0; index < slice_limit; ++index)
        put_slice(sector, index, vtoc.slices[index]);
    put_le16(sector, magic_at, magic);
    // Has to be last: the sum covers every byte before it, including those that this function left
    // as they were.
    put_le16(sector, checksum_at, words_xor(sector));
}

Fault check_vtoc(const Vtoc& vtoc, std::uint64_t partition_sectors)
{
    if (vtoc.slice_count > slice_limit || vtoc.sector_size != label_sector_size ||
        vtoc.volume.size() > volume_name_limit)
        return Fault::bad_label;
    // Slots past slice_count are checked as well, since encode_vtoc stores them all.
    for (const auto& slice : vtoc.slices) {
        // Larger values would be cut to 32 bits when stored, and the slice would point elsewhere.
        if (slice.first > max_field || slice.count > max_field)
            return Fault::too_large;
        if (!slice_fits(slice, partition_sectors))
            return Fault::slice_past_end;
    }
    return Fault::none;
}

} // namespace velmora::host
