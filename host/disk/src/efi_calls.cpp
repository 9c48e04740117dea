// efi_alloc_and_read: the GPT of a disk, read with the care that outside bytes need. A header
// is taken only when its signature, size and checksum are right and its entries lie on the
// disk; a damaged primary header gives way to the backup in the last sector.
#include "host/efi.h"
#include "host/vtoc.h"

#include "velmora/host/disks.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace velmora::hostdisk {
namespace {

constexpr std::uint64_t sector = 512;
constexpr std::uint64_t primary_header = 1;
constexpr std::size_t min_header_size = 92;
constexpr std::size_t min_entry_size = 128;
constexpr std::uint32_t max_entries = 1024;
constexpr std::size_t name_units = 36; // UTF-16 code units of an entry's name

// Built byte by byte, so alignment and the machine's byte order do not matter. The top byte is
// widened to unsigned first, because shifting a set high bit into an int's sign bit would make
// le64 extend it over the upper half.
std::uint32_t le32(const std::uint8_t* at)
{
    return at[0] | (at[1] << 8) | (at[2] << 16) | (std::uint32_t{at[3]} << 24);
}

std::uint64_t le64(const std::uint8_t* at)
{
    return le32(at) | (std::uint64_t{le32(at + 4)} << 32);
}

// The usual reflected CRC-32, bit by bit without a table. The mask 0 - (crc & 1) is all ones when
// the low bit is set and zero otherwise, so the polynomial is applied only then. The text
// "123456789" gives 0xCBF43926.
std::uint32_t crc32(std::span<const std::uint8_t> bytes)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const auto byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

struct Header {
    std::array<std::uint8_t, sector> bytes{};
    std::uint64_t entries_at = 0;
    std::uint32_t entry_count = 0;
    std::uint32_t entry_size = 0;
};

// A header comes back only once its own checksum and the place of its entries have been checked;
// read_entries and decode rely on those limits.
std::optional<Header> read_header(const host::ImageFile& disk, std::uint64_t number)
{
    Header header;
    const auto sectors = disk.size() / sector;
    if (number >= sectors || !disk.read(number * sector, header.bytes))
        return std::nullopt;
    const auto* b = header.bytes.data();
    if (std::memcmp(b, "EFI PART", 8) != 0)
        return std::nullopt;
    // The header states its own length, so it has to be limited to the one sector in the buffer
    // before it sets the span for the checksum.
    const auto size = le32(b + 12);
    if (size < min_header_size || size > sector)
        return std::nullopt;
    // The checksum is defined with its own field as zero. A copy is cleared so that the stored
    // value can still be read for the comparison.
    auto copy = header.bytes;
    std::memset(copy.data() + 16, 0, 4);
    if (crc32(std::span(copy.data(), size)) != le32(b + 16))
        return std::nullopt;
    header.entries_at = le64(b + 72);
    header.entry_count = le32(b + 80);
    header.entry_size = le32(b + 84);
    // The product is taken in 64 bits, where two 32-bit numbers cannot overflow. 128 entries of
    // 128 bytes make 16384 bytes, or 32 sectors. entries_at is compared with sectors before the
    // subtraction, which would otherwise wrap.
    const auto bytes = std::uint64_t{header.entry_count} * header.entry_size;
    if (header.entry_count > max_entries || header.entry_size < min_entry_size ||
        header.entry_size % 8 != 0 || header.entries_at >= sectors ||
        (bytes + sector - 1) / sector > sectors - header.entries_at)
        return std::nullopt;
    return header;
}

// The name as UTF-8, of the code units below 0x80 only; others become '?'.
void copy_name(const std::uint8_t* units, char* name)
{
    // Stops at a zero unit, after 36 units or at EFI_PART_NAME_LEN characters. The terminator can
    // land at index EFI_PART_NAME_LEN, so the buffer needs one byte more than that.
    std::size_t length = 0;
    for (std::size_t unit = 0; unit < name_units && length < EFI_PART_NAME_LEN; ++unit) {
        const unsigned code = units[2 * unit] | (units[2 * unit + 1] << 8);
        if (code == 0)
            break;
        name[length++] = code < 0x80 ? static_cast<char>(code) : '?';
    }
    name[length] = '\0';
}

struct LabelDeleter {
    void operator()(dk_gpt* label) const { efi_free(label); }
};

// Entries must hold entry_count times entry_size bytes, as read_entries returns them. The label
// stays in a unique_ptr until it is complete, so an exception from the second allocation frees it.
std::unique_ptr<dk_gpt, LabelDeleter> decode(const Header& header,
                                             std::span<const std::uint8_t> entries)
{
    std::unique_ptr<dk_gpt, LabelDeleter> label(new dk_gpt{});
    const auto* b = header.bytes.data();
    label->efi_version = le32(b + 8);
    label->efi_lbasize = sector;
    label->efi_last_lba = le64(b + 32);
    label->efi_first_u_lba = le64(b + 40);
    label->efi_last_u_lba = le64(b + 48);
    std::memcpy(label->efi_disk_guid, b + 56, sizeof label->efi_disk_guid);
    label->efi_nparts = header.entry_count;
    label->efi_parts = new dk_part[header.entry_count]{};
    for (std::uint32_t index = 0; index < header.entry_count; ++index) {
        // Steps by the size the header states, which may exceed 128; the fields used all lie in
        // the first 128 bytes.
        const auto* entry = entries.data() + std::size_t{index} * header.entry_size;
        auto& part = label->efi_parts[index];
        std::memcpy(part.p_guid, entry, sizeof part.p_guid);
        const auto first = le64(entry + 32);
        const auto last = le64(entry + 40);
        // A type GUID of zeros marks an unused entry.
        const bool used = std::any_of(entry, entry + 16, [](std::uint8_t x) { return x != 0; });
        // The last sector is inclusive: 2048 to 4095 is 2048 sectors. An unused or reversed entry
        // keeps start and size 0 but still holds its place, so an index remains the entry's number
        // on disk.
        if (used && last >= first) {
            part.p_start = first;
            part.p_size = last - first + 1;
        }
        part.p_flag = le64(entry + 48);
        copy_name(entry + 56, part.p_name);
    }
    return label;
}

std::optional<std::vector<std::uint8_t>> read_entries(const host::ImageFile& disk,
                                                      const Header& header)
{
    std::vector<std::uint8_t> entries(std::size_t{header.entry_count} * header.entry_size);
    if (!disk.read(header.entries_at * sector, entries))
        return std::nullopt;
    // The entries have a checksum of their own, stored in the header at byte 88.
    if (crc32(entries) != le32(header.bytes.data() + 88))
        return std::nullopt;
    return entries;
}

} // namespace
} // namespace velmora::hostdisk

using namespace velmora::hostdisk;

extern "C" int efi_alloc_and_read(int fd, struct dk_gpt** label)
{
    if (label == nullptr)
        return VT_ERROR;
    *label = nullptr;
    const auto device = device_of_fd(fd);
    if (!device)
        return VT_ERROR;
    if (device->optical())
        return VT_EINVAL;
    const auto image = open_image(device->disk, velmora::host::ImageFile::Access::read);
    if (!image)
        return VT_EIO;
    // This is the number of whole sectors; the backup header is at one less. A 1 GiB image has
    // 2097152 sectors and its backup in sector 2097151. An image below one sector gives 0, which
    // read_header refuses.
    const auto last = image->size() / sector;
    for (const auto number : {primary_header, last > 0 ? last - 1 : 0}) {
        const auto header = read_header(*image, number);
        if (!header)
            continue;
        const auto entries = read_entries(*image, *header);
        // Damaged entries also lead on to the backup, even when the primary header itself was
        // good.
        if (!entries)
            continue;
        *label = decode(*header, *entries).release();
        return 0;
    }
    return VT_EINVAL;
}

// Releases what decode allocated, the entries before the label that points at them. Null is
// accepted.
extern "C" void efi_free(struct dk_gpt* label)
{
    if (label == nullptr)
        return;
    delete[] label->efi_parts;
    delete label;
}
