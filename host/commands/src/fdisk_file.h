// The fdisk table file: what `fdisk -F FILE` reads and `fdisk -W FILE` writes. Lines that begin
// with "*" are comments; every other line that is not empty is one entry of ten numbers:
//
//   Id  Act  Bhead  Bsect  Bcyl  Ehead  Esect  Ecyl  Rsect  Numsect
//
// The first four entries are the primary slots p1 to p4 (an entry of Id 0 leaves its slot
// empty); each entry after them is a logical partition, p5 and up, inside the extended entry.
// Act is the boot indicator, 128 for the active partition.
#pragma once

#include "velmora/host/label/geometry.h"
#include "velmora/host/label/partition_table.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace velmora::commands {

struct FileEntry {
    std::uint64_t id = 0;
    std::uint64_t active = 0;
    std::uint64_t first_head = 0, first_sector = 0, first_cylinder = 0;
    std::uint64_t last_head = 0, last_sector = 0, last_cylinder = 0;
    std::uint64_t first = 0; // Rsect
    std::uint64_t count = 0; // Numsect
};

// Why a file or its table was refused: the line, or 0 for the table as a whole.
struct FileFault {
    int line = 0;
    std::string reason;
};

std::variant<std::vector<FileEntry>, FileFault> parse_fdisk_file(std::string_view text);

// The table that the entries ask for. An entry that names an existing partition by type, first
// sector and size is that partition, its bytes kept, and its chain record too unless the new
// table puts another partition over it; any other gets its CHS addresses from the geometry,
// since the file's may be zero or stale.
std::variant<host::PartitionTable, FileFault>
table_from_entries(const std::vector<FileEntry>& entries, const host::PartitionTable* existing,
                   host::Geometry geometry);

// The file for a table (or for none: four empty slots), headed by comments that name the device
// and the geometry.
std::string format_fdisk_file(const host::PartitionTable* table, std::string_view device,
                              host::Geometry geometry, std::uint64_t disk_sectors);

} // namespace velmora::commands
