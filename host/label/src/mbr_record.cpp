/*
 * Translates between the bytes of a table record and RecordEntry values, one slot at a time.
 * Entries are decoded and encoded as they stand: nothing here judges their values or adds the base
 * that their sector numbers count from, which is left to the callers. The put functions change
 * just their own bytes, so a caller can read sector 0, replace its entries and write it back with
 * the rest kept.
 */
#include "mbr_record.h"

#include "little_endian.h"

namespace velmora::host {
namespace {

constexpr std::size_t entries_at = 446;
constexpr std::size_t entry_bytes = 16;
constexpr std::size_t signature_at = 510;
constexpr std::uint16_t signature = 0xAA55; // the bytes 55 AA, read as a little-endian word

// Within an entry.
constexpr std::size_t boot_at = 0;
constexpr std::size_t first_chs_at = 1;
constexpr std::size_t type_at = 4;
constexpr std::size_t last_chs_at = 5;
constexpr std::size_t first_at = 8;
constexpr std::size_t count_at = 12;

// A CHS address packs the cylinder's two high bits above the six bits of the sector.
constexpr unsigned chs_sector_bits = 6;
constexpr std::uint8_t chs_sector_mask = 0x3F;
constexpr std::uint16_t chs_cylinder_low_mask = 0xFF;
constexpr unsigned chs_cylinder_high_shift = 8;

std::size_t entry_at(std::size_t slot)
{
    // Slot 3 starts at 446 + 3 * 16 = 494 and ends at 510, right where the signature begins.
    return entries_at + slot * entry_bytes;
}

Chs get_chs(std::span<const std::uint8_t> bytes)
{
    // The bytes FE FF FF give head 254, sector 0xFF & 0x3F = 63 and cylinder 3 << 8 | 0xFF = 1023.
    const auto cylinder_high = static_cast<std::uint16_t>(bytes[1] >> chs_sector_bits);
    return {bytes[0], static_cast<std::uint8_t>(bytes[1] & chs_sector_mask),
            static_cast<std::uint16_t>(cylinder_high << chs_cylinder_high_shift | bytes[2])};
}

void put_chs(std::span<std::uint8_t> bytes, Chs chs)
{
    const auto cylinder_high = static_cast<std::uint8_t>(chs.cylinder >> chs_cylinder_high_shift);
    bytes[0] = chs.head;
    // Cylinder 1023 has the high bits 3, which land as 0xC0 above the sector. A cylinder over 1023
    // would lose its upper bits here, so check_table refuses it before a write.
    bytes[1] = static_cast<std::uint8_t>((chs.sector & chs_sector_mask) | cylinder_high
                                                                              << chs_sector_bits);
    bytes[2] = static_cast<std::uint8_t>(chs.cylinder & chs_cylinder_low_mask);
}

} // namespace

RecordEntry get_entry(const Sector& record, std::size_t slot)
{
    const auto entry = std::span<const std::uint8_t>{record}.subspan(entry_at(slot), entry_bytes);
    return {entry[boot_at],
            entry[type_at],
            get_chs(entry.subspan(first_chs_at)),
            get_chs(entry.subspan(last_chs_at)),
            get_le32(entry, first_at),
            get_le32(entry, count_at)};
}

void put_entry(Sector& record, std::size_t slot, const RecordEntry& value)
{
    const auto entry = std::span<std::uint8_t>{record}.subspan(entry_at(slot), entry_bytes);
    entry[boot_at] = value.boot;
    entry[type_at] = value.type;
    put_chs(entry.subspan(first_chs_at), value.first_chs);
    put_chs(entry.subspan(last_chs_at), value.last_chs);
    put_le32(entry, first_at, value.first);
    put_le32(entry, count_at, value.count);
}

bool has_signature(const Sector& record)
{
    return get_le16(record, signature_at) == signature;
}

void put_signature(Sector& record)
{
    put_le16(record, signature_at, signature);
}

} // namespace velmora::host
