// The whole-disk table: one host partition, and no GPT left for any tool to find.
#include "disk_images.h"
#include "velmora/host/label/gpt.h"
#include "velmora/host/label/partition_table.h"

#include <algorithm>
#include <string>

namespace velmora::host::testing {
namespace {

constexpr std::uint64_t first_sector = 2048;
// An entry in a DOS table holds 32-bit sector numbers, so the expected partition never runs past
// this sector, which is 2 TiB with 512-byte sectors. Of the cases here only the 3T image is
// larger.
constexpr std::uint64_t addressable = 1ULL << 32;

struct WholeDiskCase {
    const char* name;
    const char* size;
    const char* script;
};

const WholeDiskCase whole_disk_cases[] = {
    {"blank", "64M", ""},
    {"over_gpt", "64M", "label: gpt\nsize=10M\nsize=10M\n"},
    {"over_gpt_three_tib", "3T", "label: gpt\nsize=10M\n"},
    {"over_logicals", "64M",
     "label: dos\np1 : start=2048, type=5\np5 : size=8192, type=83\np6 : size=8192, type=7\n"},
};

class WholeDiskTest : public DiskTest, public ::testing::WithParamInterface<WholeDiskCase> {};

TEST_P(WholeDiskTest, LeavesOneHostPartitionAndNoGpt)
{
    const auto& given = GetParam();
    const auto image = make_image("disk.img", given.size);
    // An empty script leaves the image blank, so there may be no table to dump; had_gpt therefore
    // tests `before` first.
    if (*given.script)
        sfdisk(image, given.script);
    const auto before = sfdisk_dump(image);
    const bool had_gpt = before && before->label == "gpt";
    std::uint64_t sectors = 0;
    {
        // The inner scope ends the disk object's life before sfdisk, blkid and wipefs look at the
        // image.
        auto disk = open_image(image);
        sectors = disk.size() / sector;
        EXPECT_EQ(find_gpt(disk).any(), had_gpt);
        ASSERT_EQ(write_whole_disk_table(disk, Geometry{}), Fault::none);
    }

    const auto dump = sfdisk_dump(image);
    ASSERT_TRUE(dump);
    EXPECT_EQ(dump->label, "dos");
    // A 64M image has 131072 sectors, so the count is 131072 - 2048 = 129024. On 3T the end is cut
    // to 2^32, and the count of 4294965248 still fits in 32 bits.
    const auto end = std::min(sectors, addressable);
    // Comparing the whole list makes a leftover row fail too, such as an old logical partition.
    EXPECT_EQ(dump->rows,
              (std::vector<TableRow>{{1, first_sector, end - first_sector, 0xbf, true}}));

    const auto probe = shell(Command{"blkid -p -o export %s", image});
    EXPECT_NE(probe.out.find("PTTYPE=dos"), std::string::npos) << probe.out;
    // wipefs looks for a GPT even without a protective MBR, and tries the backup too.
    const auto signatures = shell(Command{"wipefs --no-act --noheadings --output TYPE %s", image});
    EXPECT_EQ(signatures.status, 0);
    EXPECT_EQ(signatures.out.find("gpt"), std::string::npos) << signatures.out;
    if (had_gpt) {
        // Both headers and both entry arrays lie outside what sfdisk let partitions use.
        EXPECT_TRUE(all_zero(image, 1 * sector, (before->first_lba - 1) * sector));
        // With a last_lba of 131038 on 131072 sectors, this covers the last 33.
        EXPECT_TRUE(all_zero(image, (before->last_lba + 1) * sector,
                             (sectors - before->last_lba - 1) * sector));
    }
}

INSTANTIATE_TEST_SUITE_P(Disks, WholeDiskTest, ::testing::ValuesIn(whole_disk_cases), CaseName{});

class WholeDiskRefusedTest : public DiskTest {};

TEST_F(WholeDiskRefusedTest, DiskWithoutRoomKeepsItsGpt)
{
    // 1 MiB is 2048 sectors, so the partition's first sector would already be the end of the disk.
    const auto image = make_image("disk.img", "1M");
    sfdisk(image, "label: gpt\n");
    const auto before = sha256(image);
    {
        auto disk = open_image(image);
        EXPECT_EQ(write_whole_disk_table(disk, Geometry{}), Fault::no_room);
        // This disk has no room either, so the geometry has to be judged first.
        EXPECT_EQ(write_whole_disk_table(disk, Geometry{255, 0}), Fault::bad_geometry);
    }
    EXPECT_EQ(sha256(image), before);
}

} // namespace
} // namespace velmora::host::testing
