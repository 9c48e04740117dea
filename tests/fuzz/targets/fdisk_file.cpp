// The table file that fdisk reads: parsed, made into a table beside the disk's own, and written
// onto a disk. A table that writes must read back as written, and its dump must parse back into
// the same entries.
#include "fdisk_file.h"
#include "expect.h"
#include "sparse_disk.h"

#include "velmora/host/label/partition_table.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <variant>

namespace {

using namespace velmora::host;
using namespace velmora::commands;
using velmora::fuzz::SparseDisk;

constexpr Geometry geometry{255, 63};
// Larger than 2 TiB, so that values past 32 bits are refused by the write, not by the disk.
constexpr std::uint64_t disk_sectors = std::uint64_t{5} << 32;

// What the file says of a partition, which a write and a read must keep.
bool same_partition(const Partition& a, const Partition& b)
{
    return a.type == b.type && a.boot == b.boot && a.first == b.first && a.count == b.count;
}

bool same_partitions(const PartitionTable& a, const PartitionTable& b)
{
    for (std::size_t slot = 0; slot < primary_slots; ++slot) {
        if (a.primary[slot].used() != b.primary[slot].used() ||
            (a.primary[slot].used() && !same_partition(a.primary[slot], b.primary[slot])))
            return false;
    }
    if (a.logical.size() != b.logical.size())
        return false;
    for (std::size_t at = 0; at < a.logical.size(); ++at) {
        if (!same_partition(a.logical[at], b.logical[at]))
            return false;
    }
    return true;
}

void check_dump(const PartitionTable& table)
{
    const auto dump = format_fdisk_file(&table, "/dev/rdsk/c0t0d0p0", geometry, disk_sectors);
    const auto parsed = parse_fdisk_file(dump);
    const auto* entries = std::get_if<std::vector<FileEntry>>(&parsed);
    FUZZ_EXPECT(entries != nullptr);
    const auto again = table_from_entries(*entries, &table, geometry);
    const auto* table_again = std::get_if<PartitionTable>(&again);
    FUZZ_EXPECT(table_again != nullptr && same_partitions(*table_again, table));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto parsed = parse_fdisk_file({reinterpret_cast<const char*>(data), size});
    const auto* entries = std::get_if<std::vector<FileEntry>>(&parsed);
    if (entries == nullptr)
        return 0;
    const auto made = table_from_entries(*entries, nullptr, geometry);
    const auto* table = std::get_if<PartitionTable>(&made);
    if (table == nullptr)
        return 0;
    SparseDisk disk{disk_sectors};
    if (write_table(disk, *table, geometry) != Fault::none)
        return 0;
    const auto read = read_table(disk);
    FUZZ_EXPECT(read.table && !read.partial() && same_partitions(*read.table, *table));
    check_dump(*read.table);
    return 0;
}
