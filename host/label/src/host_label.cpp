/*
 * Reads and writes the label in sector 1 of the host's partition. Reading finds the partition
 * through the table, then takes the stored label, or works out a default from the partition's size
 * and the geometry. Writing finds the partition the same way, checks the new label against its
 * size, and only then changes that one sector and flushes the device.
 */
#include "host_partition.h"
#include "sector.h"
#include "velmora/host/label/vtoc.h"
#include "vtoc_record.h"

namespace velmora::host {
namespace {

// The label's place in its partition; sector 0 is left to a boot loader.
constexpr std::uint64_t label_sector = 1;

std::optional<Vtoc> stored_vtoc(const ByteSource& disk, const Partition& partition)
{
    // A partition of one sector has no label sector; reading on would take a sector that lies
    // beyond the partition.
    if (partition.count <= label_sector)
        return std::nullopt;
    const auto sector = read_sector(disk, partition.first + label_sector);
    return sector ? decode_vtoc(*sector) : std::nullopt;
}

} // namespace

std::optional<Vtoc> default_vtoc(std::uint64_t partition_sectors, Geometry geometry)
{
    const auto cylinders = partition_geometry(partition_sectors, geometry);
    if (!cylinders)
        return std::nullopt;
    Vtoc vtoc;
    auto& backup = vtoc.slices[backup_slice];
    backup.tag = tag_backup;
    backup.flags = flag_unmountable;
    // The slice starts at the partition's first sector. With 255 heads and 63 sectors, a partition
    // of 1000000 sectors has 60 data cylinders, so the count is 60 * 16065 = 963900.
    backup.count = std::uint64_t{cylinders->data_cylinders} * cylinders->cylinder_sectors();
    return vtoc;
}

// Takes a table that was already read, so that disk_layout need not read it twice. The geometry
// matters only when no stored label is found; a label sector that cannot be read also leads to the
// default.
std::optional<HostLabel> host_label_in(const ByteSource& disk, const PartitionTable& table,
                                       Geometry geometry)
{
    const auto partition = host_partition(disk, table);
    if (!partition)
        return std::nullopt;
    if (auto stored = stored_vtoc(disk, *partition))
        return HostLabel{*partition, std::move(*stored), true};
    auto fallback = default_vtoc(partition->count, geometry);
    if (!fallback)
        return std::nullopt;
    return HostLabel{*partition, std::move(*fallback), false};
}

std::optional<HostLabel> read_host_label(const ByteSource& disk, Geometry geometry)
{
    const auto read = read_table(disk);
    return read.table ? host_label_in(disk, *read.table, geometry) : std::nullopt;
}

Fault write_host_label(ByteDevice& disk, const Vtoc& vtoc)
{
    const auto read = read_table(disk);
    const auto partition = read.table ? host_partition(disk, *read.table) : std::nullopt;
    // A disk without a table ends here too, with the same fault.
    if (!partition)
        return Fault::no_host_partition;
    if (partition->count <= label_sector)
        return Fault::short_disk;
    // The check comes before the sector is touched, so a refused label leaves the disk as it was.
    if (const auto fault = check_vtoc(vtoc, partition->count); fault != Fault::none)
        return fault;
    auto sector = read_sector(disk, partition->first + label_sector);
    if (!sector)
        return Fault::unreadable;
    // Bytes that the label does not name are kept from a label, never from whatever else was
    // there before.
    if (!decode_vtoc(*sector))
        sector->fill(0);
    encode_vtoc(*sector, vtoc);
    // A failed flush counts as a failed write, though the sector may already have changed by then.
    if (!write_sector(disk, partition->first + label_sector, *sector) || !disk.flush())
        return Fault::unwritable;
    return Fault::none;
}

} // namespace velmora::host
