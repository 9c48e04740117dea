// The device set of a disk: partitions as sfdisk reads them, slices as partx reads them.
#include "disk_images.h"
#include "velmora/host/label/disk_layout.h"
#include "velmora/host/label/vtoc.h"

#include <algorithm>
#include <filesystem>
#include <string>

namespace velmora::host::testing {
namespace {

constexpr std::uint64_t megabyte = 1 << 20;
// 16065 sectors, a cylinder of the default geometry.
constexpr std::uint64_t cylinder = 255 * 63;
// Where p2 starts in the first test's script. A label counts its slices from the start of its
// partition, so this is added to get disk sectors.
constexpr std::uint64_t host_start = 20480;

// Leaves out p0, which stands for the whole disk and not for a partition. The order of the devices
// is kept, so the comparisons also check it.
std::vector<Device> partition_devices(const std::vector<Device>& devices)
{
    std::vector<Device> partitions;
    std::copy_if(devices.begin(), devices.end(), std::back_inserter(partitions),
                 [](const Device& d) { return d.suffix[0] == 'p' && d.suffix != "p0"; });
    return partitions;
}

std::vector<Device> slice_devices(const std::vector<Device>& devices)
{
    std::vector<Device> slices;
    std::copy_if(devices.begin(), devices.end(), std::back_inserter(slices),
                 [](const Device& d) { return d.suffix[0] == 's'; });
    return slices;
}

// The slices of a disk without a label: all sixteen are still listed, at byte 0 with no length.
std::vector<Device> empty_slices()
{
    std::vector<Device> slices;
    for (unsigned index = 0; index < slice_limit; ++index)
        slices.push_back({"s" + std::to_string(index), 0, 0});
    return slices;
}

class DiskLayoutTest : public DiskTest {};

TEST_F(DiskLayoutTest, PartitionsAsSfdiskReadsThemAndSlicesOfTheLabel)
{
    const auto image = make_image("disk.img", "64M");
    sfdisk(image, "label: dos\n"
                  "p1 : start=2048, size=18432, type=83\n"
                  "p2 : start=20480, size=81920, type=82\n"
                  "p4 : start=102400, type=5\n"
                  "p5 : size=4096, type=83\n"
                  "p6 : size=4096, type=7\n");
    Vtoc vtoc;
    vtoc.slices[0] = {tag_root, 0, cylinder, 3 * cylinder};
    vtoc.slices[backup_slice] = {tag_backup, flag_unmountable, 0, 5 * cylinder};
    vtoc.slices[7] = {tag_swap, flag_unmountable, 4 * cylinder, cylinder};
    {
        // The inner block closes the image before image_layout opens it again by path.
        auto disk = open_image(image);
        ASSERT_EQ(write_host_label(disk, vtoc), Fault::none);
    }

    const auto devices = image_layout(image);
    ASSERT_TRUE(devices);
    // The extended partition p4 is a device as well, which makes five partitions.
    ASSERT_EQ(devices->size(), 1 + 5 + 16);
    EXPECT_EQ(devices->front(), (Device{"p0", 0, 64 * megabyte}));

    const auto dump = sfdisk_dump(image);
    ASSERT_TRUE(dump);
    std::vector<Device> expected;
    // The script gives no start for p5 and p6, so the expected places come from sfdisk's dump and
    // not from numbers written here.
    for (const auto& row : dump->rows)
        expected.push_back(
            {"p" + std::to_string(row.number), row.start * sector, row.size * sector});
    EXPECT_EQ(partition_devices(*devices), expected);

    auto slices = empty_slices();
    for (unsigned index = 0; index < slice_limit; ++index) {
        const auto& slice = vtoc.slices[index];
        // Once there is a label, an unused slice starts where the partition does: first is 0, so
        // it lies at host_start * 512 with no length.
        slices[index] = {"s" + std::to_string(index), (host_start + slice.first) * sector,
                         slice.count * sector};
    }
    EXPECT_EQ(slice_devices(*devices), slices);
}

TEST_F(DiskLayoutTest, SliceIsCutAtTheEndOfAShrunkPartition)
{
    const auto image = make_image("disk.img", "64M");
    sfdisk(image, "label: dos\np1 : start=2048, size=81920, type=bf\n");
    Vtoc vtoc;
    // Reaches exactly to the end of the partition: 16065 + 65855 = 81920.
    vtoc.slices[0] = {tag_root, 0, cylinder, 81920 - cylinder};
    {
        auto disk = open_image(image);
        ASSERT_EQ(write_host_label(disk, vtoc), Fault::none);
    }
    // Halves the partition and keeps its start, so the label inside still describes the old size.
    // The slice must now end at sector 40960 of the partition, which leaves 40960 - 16065 = 24895
    // sectors.
    EXPECT_EQ(shell(Command{"echo size=40960 | sfdisk --quiet -N 1 %s", image}).status, 0);

    const auto devices = image_layout(image);
    ASSERT_TRUE(devices);
    const auto slices = slice_devices(*devices);
    EXPECT_EQ(slices[0], (Device{"s0", (2048 + cylinder) * sector, (40960 - cylinder) * sector}));
}

TEST_F(DiskLayoutTest, WholeDiskTableShowsTheDefaultLabelOfTheMachinesGeometry)
{
    const auto image = make_image("disk.img", "64M");
    // A cylinder has 16 * 63 = 1008 sectors here. The layout below is given the same geometry, as
    // the size of the default backup slice depends on it.
    const Geometry machine{16, 63};
    {
        auto disk = open_image(image);
        ASSERT_EQ(write_whole_disk_table(disk, machine), Fault::none);
    }
    const auto devices = image_layout(image, machine);
    ASSERT_TRUE(devices);
    const auto partition_sectors = 64 * megabyte / sector - 2048;
    // The default label keeps two cylinders out of the backup slice: 131072 - 2048 = 129024
    // sectors make 128 cylinders, of which 126 hold data.
    const auto data_cylinders = partition_sectors / (16 * 63) - 2;
    auto slices = empty_slices();
    // As with a stored label, the empty slices start at the partition and not at byte 0.
    for (unsigned index = 0; index < slice_limit; ++index)
        slices[index].first_byte = 2048 * sector;
    slices[backup_slice].bytes = data_cylinders * 16 * 63 * sector;
    EXPECT_EQ(partition_devices(*devices),
              (std::vector<Device>{{"p1", 2048 * sector, partition_sectors * sector}}));
    EXPECT_EQ(slice_devices(*devices), slices);
}

struct BareCase {
    const char* name;
    const char* size;
};

// The last two are smaller than a sector, so there is not even a table sector to read.
const BareCase bare_cases[] = {{"blank", "64M"}, {"empty", "0"}, {"one_byte", "1"}};

class BareDiskTest : public DiskTest, public ::testing::WithParamInterface<BareCase> {};

// A disk without a table is still a valid layout. p0 has the file's exact size in bytes, not
// rounded to sectors, so the one-byte image gives a p0 of one byte.
TEST_P(BareDiskTest, HasTheWholeDiskAndEmptySlices)
{
    const auto image = make_image("disk.img", GetParam().size);
    const auto devices = image_layout(image);
    ASSERT_TRUE(devices);
    std::vector<Device> expected{{"p0", 0, std::filesystem::file_size(image)}};
    const auto slices = empty_slices();
    expected.insert(expected.end(), slices.begin(), slices.end());
    EXPECT_EQ(*devices, expected);
}

INSTANTIATE_TEST_SUITE_P(Disks, BareDiskTest, ::testing::ValuesIn(bare_cases), CaseName{});

TEST_F(DiskLayoutTest, OnlyRegularFilesAreImages)
{
    EXPECT_FALSE(image_layout(path("missing.img")));
    // An empty name gives the scratch folder itself, so this is the case of a directory.
    EXPECT_FALSE(image_layout(path("")));
    // A device that exists and can be opened, but is no regular file.
    EXPECT_FALSE(image_layout("/dev/null"));
}

} // namespace
} // namespace velmora::host::testing
