// The host's label: its bytes as partx reads them, the default label, damage, and refusals.
#include "disk_images.h"
#include "velmora/host/label/vtoc.h"

#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <tuple>

namespace velmora::host::testing {
namespace {

// Start and size of p2 in the script below; the label's place and the expected slices are worked
// out from them, so they change together.
constexpr std::uint64_t host_start = 20480;
constexpr std::uint64_t host_sectors = 81920;
// The label is in the second sector of its partition: 20481 * 512 = byte 10486272 of the disk.
constexpr std::uint64_t label_at = (host_start + 1) * sector;
constexpr std::uint64_t cylinder = 255 * 63;

// A Linux partition, then the host's partition of the older type, which partx also reads
// labels in.
const char* const legacy_script = "label: dos\n"
                                  "p1 : start=2048, size=18432, type=83\n"
                                  "p2 : start=20480, size=81920, type=82\n";

// A label that is valid in the 81920 sectors of the host's partition. Tests compare against a
// fresh copy, or change one thing in it.
Vtoc sample_vtoc()
{
    Vtoc vtoc;
    vtoc.volume = "rpool";
    vtoc.slices[0] = {tag_root, 0, cylinder, 3 * cylinder};
    vtoc.slices[1] = {tag_swap, flag_unmountable, 4 * cylinder, cylinder};
    // Five cylinders, 80325 sectors. The default label for this partition would have three, so the
    // two cannot be mistaken for each other.
    vtoc.slices[backup_slice] = {tag_backup, flag_unmountable, 0, 3 * cylinder + 2 * cylinder};
    vtoc.slices[8] = {tag_boot, flag_unmountable, 0, cylinder};
    // Ends exactly at the partition's last sector, 80000 + 1920 = 81920, and has the highest index
    // that partx lists.
    vtoc.slices[14] = {7, 0, 80000, 1920};
    return vtoc;
}

using SliceRow = std::tuple<std::uint64_t, std::uint64_t, unsigned>; // start, sectors, tag

// What partx reads as the host partition's slices: the rows of the nested scheme. It leaves out
// the backup slice, which covers the others, and never lists the sixteenth slice.
std::set<SliceRow> partx_slices(const std::string& image)
{
    const auto listed =
        shell(Command{"partx --show --noheadings --output START,SECTORS,TYPE,SCHEME %s", image});
    EXPECT_EQ(listed.status, 0);
    std::set<SliceRow> rows;
    std::istringstream lines{listed.out};
    std::uint64_t start = 0;
    std::uint64_t sectors = 0;
    std::string type;
    std::string scheme;
    // Takes four words at a time, so every column must be filled in each row: an empty one would
    // shift all that follow.
    while (lines >> start >> sectors >> type >> scheme) {
        // Rows of the "dos" scheme are the disk's own partitions. stoul in base 16 accepts a type
        // with or without 0x.
        if (scheme != "dos")
            rows.emplace(start, sectors, std::stoul(type, nullptr, 16));
    }
    return rows;
}

// Turns the label's slices into disk sectors as partx gives them: slice 0 becomes 20480 + 16065 =
// 36545. The backup slice is left out by its tag, not its index. For the sample label four rows
// remain.
std::set<SliceRow> expected_slices(const Vtoc& vtoc)
{
    std::set<SliceRow> rows;
    for (const auto& slice : vtoc.slices) {
        if (slice.count != 0 && slice.tag != tag_backup)
            rows.emplace(host_start + slice.first, slice.count, slice.tag);
    }
    return rows;
}

class VtocTest : public DiskTest {
protected:
    // The image is closed when this returns, so tests may open it or run tools on it at once. It
    // uses EXPECT because ASSERT needs a function that returns void.
    std::string labelled_image()
    {
        auto image = make_image("disk.img", "64M");
        sfdisk(image, legacy_script);
        auto disk = open_image(image);
        EXPECT_EQ(write_host_label(disk, sample_vtoc()), Fault::none);
        return image;
    }
};

TEST_F(VtocTest, WrittenLabelIsReadByPartxAndReadsBack)
{
    const auto image = labelled_image();
    EXPECT_EQ(partx_slices(image), expected_slices(sample_vtoc()));

    const auto label = read_host_label(open_image(image), Geometry{});
    ASSERT_TRUE(label);
    // `stored` tells a label read from the disk from a default one made up for the partition.
    EXPECT_TRUE(label->stored);
    EXPECT_EQ(label->partition.first, host_start);
    EXPECT_EQ(label->vtoc, sample_vtoc());

    // The fields that partx does not look at: the second magic number, and a checksum that
    // makes the XOR of all 256 words zero.
    const auto bytes = bytes_at(image, label_at, sector);
    EXPECT_EQ(bytes[508] | bytes[509] << 8, 0xDABE);
    unsigned sum = 0;
    for (std::size_t at = 0; at < sector; at += 2)
        sum ^= bytes[at] | bytes[at + 1] << 8;
    EXPECT_EQ(sum, 0u);
}

TEST_F(VtocTest, RewriteKeepsTheBytesTheLabelDoesNotName)
{
    const auto image = labelled_image();
    // Pairs of equal words leave the checksum right: boot information, then time stamps.
    const std::uint8_t boot_info[] = {'a', 'b', 'a', 'b', 'c', 'd', 'c', 'd'};
    // The words must cancel out. With a wrong checksum the label would count as damaged, and the
    // rewrite would have nothing to keep.
    const std::uint8_t stamps[] = {1, 2, 3, 4, 1, 2, 3, 4};
    patch(image, label_at, boot_info);
    patch(image, label_at + 264, stamps);

    auto changed = sample_vtoc();
    // A real change, from three cylinders to two, so that keeping the old bytes cannot be had by
    // writing nothing.
    changed.slices[0].count = 2 * cylinder;
    {
        auto disk = open_image(image);
        ASSERT_EQ(write_host_label(disk, changed), Fault::none);
    }
    EXPECT_EQ(bytes_at(image, label_at, sizeof boot_info),
              std::vector<std::uint8_t>(std::begin(boot_info), std::end(boot_info)));
    EXPECT_EQ(bytes_at(image, label_at + 264, sizeof stamps),
              std::vector<std::uint8_t>(std::begin(stamps), std::end(stamps)));
    EXPECT_EQ(partx_slices(image), expected_slices(changed));
}

TEST_F(VtocTest, LabelOverOtherBytesStartsFromZero)
{
    const auto image = make_image("disk.img", "64M");
    sfdisk(image, legacy_script);
    // The checksum does not give this junk away: 256 equal words XOR to zero. It has to be told
    // from a label by other fields, such as the magic numbers.
    const std::vector<std::uint8_t> junk(sector, 0x5A);
    patch(image, label_at, junk);
    {
        auto disk = open_image(image);
        ASSERT_EQ(write_host_label(disk, sample_vtoc()), Fault::none);
    }
    // The bytes before the first magic number, and those between the slice table and the second
    // one. Junk left in either would show that the old sector was taken for a label.
    EXPECT_TRUE(all_zero(image, label_at, 12));
    EXPECT_TRUE(all_zero(image, label_at + 264, 508 - 264));
}

struct DefaultCase {
    const char* name;
    std::uint64_t partition_sectors;
    Geometry geometry;
    std::uint64_t backup_sectors; // 0: no label at all
};

// Whole cylinders less two: 129024 / 16065 gives 8, so 6 remain; with 1008 sectors to a cylinder
// it gives 128, so 126 remain. The odd 100 sectors of the third case are dropped. One sector short
// of three cylinders leaves two, so no data cylinder and no label.
const DefaultCase default_cases[] = {
    {"eight_cylinders", 129024, Geometry{}, 6 * cylinder},
    {"machine_geometry", 129024, Geometry{16, 63}, 126 * 16 * 63},
    {"three_cylinders", 3 * cylinder + 100, Geometry{}, cylinder},
    {"no_data_cylinder", 3 * cylinder - 1, Geometry{}, 0},
};

class DefaultVtocTest : public DiskTest, public ::testing::WithParamInterface<DefaultCase> {};

TEST_P(DefaultVtocTest, BackupSliceOverTheDataCylinders)
{
    const auto& given = GetParam();
    const auto image = make_image("disk.img", "64M");
    sfdisk(image, "label: dos\nstart=2048, size=" + std::to_string(given.partition_sectors) +
                      ", type=bf\n");
    const auto label = read_host_label(open_image(image), given.geometry);
    ASSERT_EQ(label.has_value(), given.backup_sectors != 0);
    if (!label)
        return;
    // The label is worked out from the partition's size, as sfdisk wrote none.
    EXPECT_FALSE(label->stored);
    Vtoc expected;
    expected.slices[backup_slice] = {tag_backup, flag_unmountable, 0, given.backup_sectors};
    EXPECT_EQ(label->vtoc, expected);
}

INSTANTIATE_TEST_SUITE_P(Partitions, DefaultVtocTest, ::testing::ValuesIn(default_cases),
                         CaseName{});

struct DamagedLabelCase {
    const char* name;
    std::uint64_t offset; // within the label's sector
    std::uint16_t value;
    bool checksum_follows = true; // the checksum is mended, so that only the field is wrong
};

// Each case breaks a single check. The changed slice is still plausible in itself, so only the
// checksum can reveal it.
const DamagedLabelCase damaged_label_cases[] = {
    {"checksum", 510, 0x1234},   {"slice_changed_under_the_checksum", 72 + 4, 1, false},
    {"first_magic", 12, 0xEEEF}, {"second_magic", 508, 0xDABF},
    {"version", 16, 2},          {"seventeen_slices", 30, 17},
};

std::uint16_t word_at(const std::string& image, std::uint64_t offset)
{
    const auto bytes = bytes_at(image, offset, 2);
    return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

// Changes one word; when the checksum follows, it changes by the same bits, so that the XOR of
// all words stays zero.
void patch_label_word(const std::string& image, const DamagedLabelCase& damage)
{
    const auto offset = label_at + damage.offset;
    const auto checksum_offset = label_at + 510;
    // Taken before the patch, while the old word is still there. For the second magic number,
    // 0xDABE ^ 0xDABF is 1, so the checksum changes in its lowest bit.
    const auto flipped = static_cast<std::uint16_t>(word_at(image, offset) ^ damage.value);
    patch_le16(image, offset, damage.value);
    // When the damaged word is the checksum itself, mending it would flip the same bits back and
    // undo the damage.
    if (damage.checksum_follows && damage.offset != 510)
        patch_le16(image, checksum_offset,
                   static_cast<std::uint16_t>(word_at(image, checksum_offset) ^ flipped));
}

class DamagedLabelTest : public VtocTest, public ::testing::WithParamInterface<DamagedLabelCase> {};

TEST_P(DamagedLabelTest, ReadsAsTheDefaultLabel)
{
    const auto image = labelled_image();
    patch_label_word(image, GetParam());
    const auto label = read_host_label(open_image(image), Geometry{});
    ASSERT_TRUE(label);
    EXPECT_FALSE(label->stored);
    // 81920 sectors hold five whole cylinders, so the default backup slice has three. None of the
    // sample's slices or its volume name may show through.
    EXPECT_EQ(label->vtoc, *default_vtoc(host_sectors, Geometry{}));
}

INSTANTIATE_TEST_SUITE_P(Labels, DamagedLabelTest, ::testing::ValuesIn(damaged_label_cases),
                         CaseName{});

struct HostPartitionCase {
    const char* name;
    const char* script;
    bool swap_in_p2;
    // Nothing when no partition counts as the host's, and then no label is expected either.
    std::optional<std::uint64_t> host_start;
};

// Type bf wins over 82 even when the 82 comes earlier on the disk, and 82 counts only when it
// holds no Linux swap. Among partitions of type bf a primary goes before a logical: p2 at 20480 is
// chosen although p5 lies at 4096.
const HostPartitionCase host_partition_cases[] = {
    {"legacy_type_without_swap", legacy_script, false, 20480},
    {"legacy_type_holding_linux_swap", legacy_script, true, std::nullopt},
    {"current_type_first",
     "label: dos\np1 : start=2048, size=18432, type=82\n"
     "p2 : start=20480, size=81920, type=bf\n",
     false, 20480},
    {"no_host_type", "label: dos\np1 : start=2048, size=18432, type=83\n", false, std::nullopt},
    {"logical",
     "label: dos\np1 : start=2048, size=18432, type=83\n"
     "p2 : start=20480, size=110000, type=5\np5 : start=22528, size=20480, type=83\n"
     "p6 : start=45056, size=81920, type=bf\n",
     false, 45056},
    {"primary_before_logical",
     "label: dos\np1 : start=2048, size=18432, type=5\np2 : start=20480, size=81920, type=bf\n"
     "p5 : start=4096, size=10000, type=bf\n",
     false, 20480},
};

class HostPartitionTest : public DiskTest,
                          public ::testing::WithParamInterface<HostPartitionCase> {};

TEST_P(HostPartitionTest, IsTheFirstOfTheHostsTypes)
{
    const auto& given = GetParam();
    const auto image = make_image("disk.img", "64M");
    sfdisk(image, given.script);
    if (given.swap_in_p2) {
        const auto swap = make_image("swap.img", "1M");
        ASSERT_EQ(shell(Command{"mkswap --quiet %s >/dev/null", swap}).status, 0);
        // seek counts blocks of 512 bytes, so host_start serves as it is. Without notrunc, dd
        // would cut the disk image off after the copied swap area.
        ASSERT_EQ(shell(Command{"dd if=%s of=%s bs=512 seek=%d conv=notrunc status=none", swap,
                                image, host_start})
                      .status,
                  0);
    }
    const auto label = read_host_label(open_image(image), Geometry{});
    ASSERT_EQ(label.has_value(), given.host_start.has_value());
    if (label) {
        EXPECT_EQ(label->partition.first, *given.host_start);
    }
}

INSTANTIATE_TEST_SUITE_P(Tables, HostPartitionTest, ::testing::ValuesIn(host_partition_cases),
                         CaseName{});

struct RefusedLabelCase {
    const char* name;
    const char* script;
    // Spoils a sound sample label, so that a refusal can only come from this change or from the
    // disk's table.
    std::function<void(Vtoc&)> change;
    Fault fault;
};

// The slice past 32 bits has no length, so starts are checked in unused slices too, and the
// expected fault is the size of the number rather than the partition's end.
const RefusedLabelCase refused_label_cases[] = {
    {"slice_past_the_partition", legacy_script,
     [](Vtoc& v) {
         // One sector too many: 81910 + 11 = 81921.
         v.slices[3] = {tag_root, 0, host_sectors - 10, 11};
     },
     Fault::slice_past_end},
    {"slice_past_32_bits", legacy_script, [](Vtoc& v) { v.slices[4].first = 1ULL << 32; },
     Fault::too_large},
    {"volume_name_of_nine_bytes", legacy_script, [](Vtoc& v) { v.volume = "ninebytes"; },
     Fault::bad_label},
    {"seventeen_slices", legacy_script, [](Vtoc& v) { v.slice_count = 17; }, Fault::bad_label},
    {"other_sector_size", legacy_script, [](Vtoc& v) { v.sector_size = 4096; }, Fault::bad_label},
    {"no_host_partition", "label: dos\np1 : start=2048, size=18432, type=83\n", [](Vtoc&) {},
     Fault::no_host_partition},
    {"blank_disk", "", [](Vtoc&) {}, Fault::no_host_partition},
};

class RefusedLabelTest : public DiskTest, public ::testing::WithParamInterface<RefusedLabelCase> {};

TEST_P(RefusedLabelTest, LeavesTheImageAsItWas)
{
    const auto& given = GetParam();
    const auto image = make_image("disk.img", "64M");
    // An empty script leaves the disk blank, without a table.
    if (*given.script)
        sfdisk(image, given.script);
    // Taken after partitioning, so that only the refused write can make a difference.
    const auto before = sha256(image);
    auto vtoc = sample_vtoc();
    given.change(vtoc);
    {
        auto disk = open_image(image);
        // EXPECT lets the test go on to compare the image even when the fault is not the expected
        // one.
        EXPECT_EQ(write_host_label(disk, vtoc), given.fault);
    }
    // The hash covers the whole file, so a stray write outside the label's sector would show as
    // well.
    EXPECT_EQ(sha256(image), before);
}

INSTANTIATE_TEST_SUITE_P(Labels, RefusedLabelTest, ::testing::ValuesIn(refused_label_cases),
                         CaseName{});

} // namespace
} // namespace velmora::host::testing
