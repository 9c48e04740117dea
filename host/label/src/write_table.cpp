#include "gpt_removal.h"
#include "logical_chain.h"
#include "mbr_record.h"
#include "sector.h"
#include "table_rules.h"
#include "velmora/host/label/partition_table.h"

#include <algorithm>
#include <limits>

namespace velmora::host {
namespace {

// The first MiB stays free, as every current tool leaves it: room for the boot loader, and the
// partition starts aligned for any sector size a disk may have inside.
constexpr std::uint64_t whole_disk_first_sector = 2048;
// The whole-disk partition ends where a 32-bit sector number ends.
constexpr std::uint64_t addressable_sectors = std::uint64_t{1} << 32;

PartitionTable with_records_placed(PartitionTable table)
{
    const auto* extended = table.extended();
    for (std::size_t at = 0; at < table.logical.size(); ++at) {
        auto& logical = table.logical[at];
        if (logical.record != 0)
            continue;
        if (at == 0)
            logical.record = extended ? extended->first : 0;
        else
            logical.record = logical.first > 0 ? logical.first - 1 : 0;
    }
    return table;
}

// Chain records are rewritten only when the chain changes, so that an extended partition kept
// as it was keeps its records byte for byte.
bool chain_changes(const TableRead& current, const PartitionTable& table)
{
    const auto* extended = table.extended();
    if (!extended)
        return false;
    if (!current.table)
        return true;
    const auto* old = current.table->extended();
    return !old || old->first != extended->first || old->count != extended->count ||
           current.table->logical != table.logical;
}

RecordEntry stored_entry(const Partition& entry)
{
    return {entry.boot,
            entry.type,
            entry.first_chs,
            entry.last_chs,
            static_cast<std::uint32_t>(entry.first),
            static_cast<std::uint32_t>(entry.count)};
}

void put_primaries(Sector& mbr, const PartitionTable& table)
{
    for (std::size_t slot = 0; slot < primary_slots; ++slot)
        put_entry(mbr, slot, stored_entry(table.primary[slot]));
    put_signature(mbr);
}

std::optional<PartitionTable> whole_disk_table(std::uint64_t disk_sectors, Geometry geometry)
{
    const auto end = std::min(disk_sectors, addressable_sectors);
    if (end <= whole_disk_first_sector)
        return std::nullopt;
    PartitionTable table;
    table.primary[0] =
        make_partition(type_host, whole_disk_first_sector, end - whole_disk_first_sector, geometry);
    table.primary[0].boot = boot_active;
    return table;
}

} // namespace

Fault write_table(ByteDevice& disk, const PartitionTable& wanted, Geometry geometry)
{
    if (!geometry.valid())
        return Fault::bad_geometry;
    if (disk.size() < sector_bytes)
        return Fault::short_disk;
    const auto table = with_records_placed(wanted);
    if (const auto fault = check_table(table, sector_count(disk)); fault != Fault::none)
        return fault;
    auto mbr = read_sector(disk, 0);
    if (!mbr)
        return Fault::unreadable;

    // The chain goes first: until sector 0 changes, the disk still reads as the old table.
    if (chain_changes(read_table(disk), table) && !write_chain(disk, table, geometry))
        return Fault::unwritable;
    put_primaries(*mbr, table);
    if (!write_sector(disk, 0, *mbr) || !disk.flush())
        return Fault::unwritable;
    return Fault::none;
}

Fault write_whole_disk_table(ByteDevice& disk, Geometry geometry)
{
    if (!geometry.valid())
        return Fault::bad_geometry;
    const auto table = whole_disk_table(sector_count(disk), geometry);
    if (!table)
        return Fault::no_room;
    if (const auto fault = check_table(*table, sector_count(disk)); fault != Fault::none)
        return fault;
    if (!remove_gpt(disk))
        return Fault::unwritable;
    return write_table(disk, *table, geometry);
}

} // namespace velmora::host
