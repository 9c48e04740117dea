// The disk's table, its chain of logical partitions, the host's label and the devices they make,
// read from any bytes. A table or label that reads cleanly must also write back unchanged.
#include "expect.h"
#include "sparse_disk.h"

#include "velmora/host/label/disk_layout.h"
#include "velmora/host/label/gpt.h"
#include "velmora/host/label/partition_table.h"
#include "velmora/host/label/vtoc.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace {

using namespace velmora::host;
using velmora::fuzz::SparseDisk;

// The machine's usual geometry, and one whose cylinders are small enough to end anywhere.
constexpr std::array<Geometry, 2> geometries{{{255, 63}, {2, 3}}};

void check_layout(const SparseDisk& disk, Geometry geometry)
{
    const auto devices = disk_layout(disk, geometry);
    FUZZ_EXPECT(!devices.empty() && devices.front() == (Device{"p0", 0, disk.size()}));
    std::size_t slices = 0;
    for (const auto& device : devices) {
        FUZZ_EXPECT(device.bytes == 0 || (device.first_byte <= disk.size() &&
                                          device.bytes <= disk.size() - device.first_byte));
        slices += device.suffix.starts_with('s') ? 1 : 0;
    }
    FUZZ_EXPECT(slices == slice_limit);
}

// Reading a table needs no geometry; writing one back does.
void check_table_round_trip(const SparseDisk& disk, const TableRead& read, Geometry geometry)
{
    if (!read.table || read.partial())
        return;
    SparseDisk copy = disk;
    if (write_table(copy, *read.table, geometry) != Fault::none)
        return;
    const auto again = read_table(copy);
    FUZZ_EXPECT(again.table && !again.partial() && *again.table == *read.table);
}

void check_label_round_trip(const SparseDisk& disk, Geometry geometry)
{
    const auto label = read_host_label(disk, geometry);
    if (!label)
        return;
    SparseDisk copy = disk;
    if (write_host_label(copy, label->vtoc) != Fault::none)
        return;
    const auto again = read_host_label(copy, geometry);
    FUZZ_EXPECT(again && again->stored && again->vtoc == label->vtoc);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto disk = SparseDisk::from_input({data, size});
    find_gpt(disk);
    const auto read = read_table(disk);
    for (const auto geometry : geometries) {
        check_layout(disk, geometry);
        check_table_round_trip(disk, read, geometry);
        check_label_round_trip(disk, geometry);
    }
    return 0;
}
