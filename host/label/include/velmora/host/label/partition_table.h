// The fdisk table of a disk: four primary entries in sector 0, and behind the first extended
// entry the chain of logical partitions, one record per logical, numbered p5 and up.
//
// Reading. A careful reader trusts the primary entries only as a whole: a first sector without
// the signature, an entry that covers sector 0, reaches past the end of the disk or overlaps
// another gives no table at all. The chain is read as far as it is sound: a record without the
// signature, a link outside the extended partition, a loop, more than 128 records, a logical
// outside the extended partition or overlapping an earlier logical or record ends the walk
// there, and the table keeps the logicals found before (a partial table, with the fault that
// ended it). A record without a logical is passed through and numbers nothing. Only types 5 and
// 15 are extended; any other type, FAT32's type 12 among them, is never followed. Only the first
// extended entry holds logicals; another one is a plain primary entry. A disk with a GPT shows
// its protective entry (type 238); the GPT itself is looked for by find_gpt.
//
// Disks above 2 TiB. Every first sector and count in the table is 32-bit. Reading takes them as
// they are. A write refuses a value that does not fit, and the whole-disk partition ends at
// sector 2^32 - 1, the last that a 32-bit sector number can name, leaving the rest of a larger
// disk unused.
//
// Writing. A write takes the whole table: a logical that the table does not list is dropped. It
// changes only the sixteen-byte entries and the signature of sector 0, so that the boot code
// and the disk id stay as they were, and an entry given as it was read keeps its bytes. The
// chain records are written only when the extended partition or its logicals change. A table
// that cannot be stored as given is refused before a single byte is written.
#pragma once

#include "velmora/host/label/byte_source.h"
#include "velmora/host/label/fault.h"
#include "velmora/host/label/geometry.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace velmora::host {

inline constexpr std::uint8_t type_unused = 0;
inline constexpr std::uint8_t type_extended = 5;
inline constexpr std::uint8_t type_extended_lba = 15;
// Linux swap uses this type too; the host's partition of that type is told apart by the swap
// signature.
inline constexpr std::uint8_t type_host_legacy = 130;
inline constexpr std::uint8_t type_host = 191;
inline constexpr std::uint8_t type_gpt_protective = 238;
inline constexpr std::uint8_t boot_active = 0x80;

inline constexpr std::size_t primary_slots = 4;
inline constexpr unsigned first_logical_number = 5;

struct Partition {
    std::uint8_t boot = 0; // boot_active marks the active partition; other values stay as read
    std::uint8_t type = type_unused;
    Chs first_chs{};
    Chs last_chs{};
    std::uint64_t first = 0; // first sector, counted from the disk's start
    std::uint64_t count = 0; // sectors
    // A logical's chain record, counted from the disk's start. On a write, 0 places it: the
    // first logical's at the extended partition's first sector, any other's in the sector just
    // before the logical. When the first logical's record is elsewhere, an empty record at the
    // extended partition's first sector links to it, as a chain read from disk may have it.
    std::uint64_t record = 0;

    bool used() const { return type != type_unused && count != 0; }
    bool extended() const { return type == type_extended || type == type_extended_lba; }
    bool active() const { return boot == boot_active; }
    std::uint64_t end() const { return first + count; } // one past the last sector

    bool operator==(const Partition&) const = default;
};

// A partition over [first, first + count), with its CHS addresses worked out from the geometry.
Partition make_partition(std::uint8_t type, std::uint64_t first, std::uint64_t count,
                         Geometry geometry);

struct PartitionTable {
    std::array<Partition, primary_slots> primary{}; // p1 to p4; a slot not used() is empty
    std::vector<Partition> logical;                 // in chain order: p5, p6, ...

    // The first used extended entry, the one that holds the logicals.
    const Partition* extended() const;

    bool operator==(const PartitionTable&) const = default;
};

struct TableRead {
    std::optional<PartitionTable> table; // nothing: no table
    Fault fault = Fault::none;           // with a table: what cut the chain short

    bool partial() const { return table && fault != Fault::none; }
};

TableRead read_table(const ByteSource& disk);

// Writes the table. The geometry gives the CHS addresses of the chain's links. Refused
// (Fault other than none, disk unchanged) when an entry covers sector 0, reaches past the end,
// overlaps another, does not fit its fields, when a logical has an extended type, or when a
// chain record would lie inside a partition or outside the extended one.
Fault write_table(ByteDevice& disk, const PartitionTable& table, Geometry geometry);

// One active partition of the host's type from the first MiB to the end of the disk (at most
// through sector 2^32 - 1). Before it writes the table it removes both copies of a GPT, so that no
// tool reads the disk as GPT any more. Refused, disk unchanged, when the disk has no room past the
// first MiB.
Fault write_whole_disk_table(ByteDevice& disk, Geometry geometry);

} // namespace velmora::host
