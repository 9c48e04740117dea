// The table reader against sfdisk, which reads the same disks by its own code.
#include "disk_images.h"
#include "velmora/host/label/gpt.h"
#include "velmora/host/label/partition_table.h"

#include <string>

namespace velmora::host::testing {
namespace {

std::string many_logicals()
{
    std::string script = "label: dos\n"
                         "p1 : start=2048, size=8192, type=83\n"
                         "p3 : start=10240, size=8192, type=7, bootable\n"
                         "p4 : start=20480, type=5\n";
    // Fourteen logicals of assorted types and sizes, with sfdisk's own gaps between them.
    const char* types[] = {"83", "82", "7", "bf", "c", "fd"};
    for (unsigned at = 0; at < 14; ++at)
        script += "p" + std::to_string(at + 5) + " : size=" + std::to_string(2048 + at * 512) +
                  ", type=" + types[at % 6] + "\n";
    return script;
}

struct ReadCase {
    const char* name;
    const char* size;
    std::string script;
    bool protective = false; // compare with the protective MBR of a GPT disk
    void (*damage)(const std::string& image) = nullptr;
};

// A chain record at the start of a FAT32 partition, which a reader that took type 12 for an
// extended partition would follow.
void plant_chain_in_fat32(const std::string& image)
{
    constexpr std::uint64_t fat32_start = 2048;
    patch_entry(image, fat32_start, 0, 0x83, 2048, 4096);
    patch_signature(image, fat32_start);
}

const ReadCase read_cases[] = {
    {"blank", "64M", ""},
    {"whole_disk", "64M", "label: dos\nstart=2048, type=bf, bootable\n"},
    {"primaries_gap_and_many_logicals", "128M", many_logicals()},
    {"lba_extended", "64M",
     "label: dos\np1 : start=2048, type=f\np5 : size=4096, type=83\np6 : size=4096, type=bf\n"},
    {"fat32_is_not_extended", "64M", "label: dos\nstart=2048, size=16384, type=c\n", false,
     plant_chain_in_fat32},
    {"three_tib", "3T",
     "label: dos\nstart=2048, size=2147483648, type=83\nstart=2147485696, type=bf\n"},
    {"gpt", "64M", "label: gpt\nsize=10M\nsize=10M\n", true},
    {"gpt_three_tib", "3T", "label: gpt\nsize=10M\n", true},
};

class ReadTableTest : public DiskTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ReadTableTest, AgreesWithSfdiskToTheSector)
{
    const auto& given = GetParam();
    const auto image = make_image("disk.img", given.size);
    if (!given.script.empty())
        sfdisk(image, given.script);
    if (given.damage)
        given.damage(image);

    const auto dump = sfdisk_dump(image, given.protective);
    const auto read = read_table(open_image(image));
    ASSERT_EQ(read.table.has_value(), dump.has_value()) << describe(read.fault);
    if (!dump) {
        EXPECT_EQ(read.fault, Fault::no_signature);
        return;
    }
    EXPECT_EQ(read.fault, Fault::none) << describe(read.fault);
    EXPECT_EQ(rows_of(*read.table), dump->rows);
    EXPECT_FALSE(dump->rows.empty());
}

INSTANTIATE_TEST_SUITE_P(Disks, ReadTableTest, ::testing::ValuesIn(read_cases), CaseName{});

class FindGptTest : public DiskTest {};

TEST_F(FindGptTest, SeesEachCopyOnItsOwn)
{
    const auto image = make_image("disk.img", "64M");
    EXPECT_FALSE(find_gpt(open_image(image)).any());
    sfdisk(image, "label: gpt\nsize=10M\n");
    const auto both = find_gpt(open_image(image));
    EXPECT_TRUE(both.primary && both.backup);

    patch_le32(image, 1 * sector, 0); // the primary header's signature
    const auto backup_only = find_gpt(open_image(image));
    EXPECT_FALSE(backup_only.primary);
    EXPECT_TRUE(backup_only.backup);
}

} // namespace
} // namespace velmora::host::testing
