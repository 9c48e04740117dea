/*
 * Builds the list of devices shown for a disk: the whole disk, its partitions, then sixteen
 * slices. disk_layout reads the table once and hands that copy to both the partition step and the
 * label lookup, so the two agree. Without a table the partition step is skipped and the slices
 * come out empty. image_layout does the same for an image file opened for reading.
 */
#include "velmora/host/label/disk_layout.h"

#include "host_partition.h"
#include "sector.h"
#include "velmora/host/label/image_file.h"
#include "velmora/host/label/partition_table.h"

#include <algorithm>
#include <string>

namespace velmora::host {
namespace {

Device partition_device(unsigned number, const Partition& partition)
{
    return {"p" + std::to_string(number), partition.first * sector_bytes,
            partition.count * sector_bytes};
}

void add_partitions(std::vector<Device>& devices, const PartitionTable& table)
{
    // The number comes from the slot, so an empty slot leaves a gap: entries in slots 1 and 3 give
    // p1 and p3.
    for (std::size_t slot = 0; slot < primary_slots; ++slot) {
        if (table.primary[slot].used())
            devices.push_back(
                partition_device(static_cast<unsigned>(slot + 1), table.primary[slot]));
    }
    auto number = first_logical_number;
    for (const auto& logical : table.logical)
        devices.push_back(partition_device(number++, logical));
}

// The part of the slice that lies inside its partition.
Device slice_device(std::size_t index, const HostLabel& label)
{
    const auto& partition = label.partition;
    const auto& slice = label.vtoc.slices[index];
    // The start is compared first because the unsigned subtraction would wrap for a slice that
    // begins past the end. In a partition of 1000 sectors, a slice of 300 from sector 900 keeps
    // 100, and one from sector 1000 keeps 0.
    const auto inside =
        slice.first < partition.count ? std::min(slice.count, partition.count - slice.first) : 0;
    return {"s" + std::to_string(index), (partition.first + slice.first) * sector_bytes,
            inside * sector_bytes};
}

void add_slices(std::vector<Device>& devices, const std::optional<HostLabel>& label)
{
    for (std::size_t index = 0; index < slice_limit; ++index) {
        // Slices from slice_count on are shown empty, whatever their entries in the array hold.
        if (label && index < label->vtoc.slice_count)
            devices.push_back(slice_device(index, *label));
        else
            devices.push_back({"s" + std::to_string(index), 0, 0});
    }
}

} // namespace

std::vector<Device> disk_layout(const ByteSource& disk, Geometry geometry)
{
    std::vector<Device> devices{{"p0", 0, disk.size()}};
    const auto read = read_table(disk);
    if (read.table)
        add_partitions(devices, *read.table);
    add_slices(devices, read.table ? host_label_in(disk, *read.table, geometry) : std::nullopt);
    return devices;
}

std::optional<std::vector<Device>> image_layout(const std::string& path, Geometry geometry)
{
    const auto image = ImageFile::open(path, ImageFile::Access::read);
    if (!image)
        return std::nullopt;
    return disk_layout(*image, geometry);
}

} // namespace velmora::host
