// The editor's rules one at a time: the block-order picture of a table, the checks before the
// orchestrator is asked, what may be typed into a size, and the debug tables.
#include "wizard_driver.h"

#include "partitions/rules/debug_dumps.h"
#include "partitions/rules/default_layout.h"
#include "partitions/rules/editor_log.h"
#include "partitions/rules/part_types.h"
#include "partitions/rules/size_text.h"
#include "partitions/rules/sizes.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cstring>

namespace partitions_test {
namespace {

using namespace velmora::partitions;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::Not;

// 100 GB in MiB. The expected gaps count from it: a partition at 1+1000 ends at 1001, so the gap
// behind it has 102400 - 1001 = 101399 MiB.
constexpr std::uint32_t disk_mib = 102400;

// Both size fields get the same MiB value. The sector count stays 0 unless a test passes one; it
// is not derived from the MiB.
disk_info a_disk_of(std::uint32_t mib, std::uint64_t sectors = 0)
{
    disk_info disk{};
    // The name points at a string literal, so it must not be written to or freed through this
    // record.
    disk.disk_name = const_cast<char*>("c0d0");
    disk.disk_size = mib;
    disk.disk_size_total = mib;
    disk.disk_size_sec = sectors;
    return disk;
}

// Entries "id type offset+size" in MiB, in disk order; sectors follow at 2048 a MiB.
Table table_of(const std::vector<std::string>& entries)
{
    Table table = make_table("c0d0");
    int primary = 1;
    // Primary and logical entries are numbered separately, each in the order of the list.
    int logical = first_logical_order;
    for (const auto& text : entries) {
        unsigned id = 0;
        unsigned type = 0;
        unsigned offset = 0;
        unsigned size = 0;
        // The type is read as hex and the other three numbers as decimal, so "1 0C 1+50000" has
        // type 12.
        std::sscanf(text.c_str(), "%u %x %u+%u", &id, &type, &offset, &size);
        // The id picks the slot, not the place in the list, so ids start at 1. With "4 07 1+20000"
        // listed before "1 83 60000+40000", slot 3 gets order 1 and slot 0 gets order 2.
        partition_info& entry = table->pinfo[id - 1];
        entry.partition_id = static_cast<std::uint8_t>(id);
        entry.partition_type = static_cast<std::uint8_t>(type);
        entry.partition_offset = offset;
        entry.partition_size = size;
        // Widened to 64 bits before the multiplication, as sector counts of large disks do not fit
        // in 32 bits.
        entry.partition_offset_sec = std::uint64_t{offset} * 2048;
        entry.partition_size_sec = std::uint64_t{size} * 2048;
        // Ids above FD_NUMPART are logical partitions and take the next logical order.
        entry.partition_order = static_cast<std::uint8_t>(id > FD_NUMPART ? logical++ : primary++);
    }
    return table;
}

// Blocks as "id:size@offset", gaps with id 0.
std::vector<std::string> blocks_of(const BlockList& list)
{
    std::vector<std::string> blocks;
    for (const auto& block : list)
        blocks.push_back(std::to_string(block.partinfo.partition_id) + ":" +
                         std::to_string(block.partinfo.partition_size) + "@" +
                         std::to_string(block.partinfo.partition_offset));
    return blocks;
}

// The entries go through table_of; the two expected lists are in the text form of blocks_of, in
// disk order.
struct LayoutCase {
    const char* what;
    std::vector<std::string> entries;
    std::vector<std::string> primary;
    std::vector<std::string> logical;
};

// A gap is listed one MiB behind the end of the block before it, but its size counts from that end
// when it runs to the end of the disk or container. Logical offsets count from the start of the
// disk: with an extended partition at 1+50000, the end is 50001, and after a logical one at
// 2105+1000 there remain 50001 - 3105 = 46896 MiB at 3106.
const LayoutCase layout_cases[] = {
    {"an empty table is one gap over the disk", {}, {"0:102400@0"}, {}},
    {"a partition at 1 MiB has no gap before it",
     {"1 07 1+1000"},
     {"1:1000@1", "0:101399@1002"},
     {}},
    {"a partition at 2 MiB has a gap of 2 MiB before it",
     {"1 07 2+1000"},
     {"0:2@0", "1:1000@2", "0:101398@1003"},
     {}},
    {"a partition right behind another has no gap, one a MiB further a gap of 1 MiB",
     {"1 07 1+1000", "2 83 1002+1000", "3 83 2004+1000"},
     {"1:1000@1", "2:1000@1002", "0:1@2003", "3:1000@2004", "0:99396@3005"},
     {}},
    {"inside an extended partition a gap of 51 MiB has no block, one of 52 MiB has",
     {"1 05 1+50000", "5 83 1+1000", "6 83 1052+1000", "7 83 2105+1000"},
     {"1:50000@1", "0:52399@50002"},
     {"5:1000@1", "6:1000@1052", "0:52@2053", "7:1000@2105", "0:46896@3106"}},
    {"a logical partition too small to show a tenth of a GB has its block all the same",
     {"1 05 1+50000", "5 83 2+40", "6 07 100+1000"},
     {"1:50000@1", "0:52399@50002"},
     {"5:40@2", "0:57@43", "6:1000@100", "0:48901@1101"}},
    {"type 12 is a file system, not a container",
     {"1 0C 1+50000", "5 07 2+1000"},
     {"1:50000@1", "0:52399@50002"},
     {}},
};

class BlockLayout : public ::testing::TestWithParam<LayoutCase> {};

// The match is exact in count and order, so a gap too many fails as much as a missing one. The
// logical list is checked for each row too, and has to be empty where there is no container.
TEST_P(BlockLayout, FollowsTheDisk)
{
    const disk_info disk = a_disk_of(disk_mib);
    const Table table = table_of(GetParam().entries);
    const BlockLists lists = installationdisk_get_blkorder_layout(disk, *table);
    EXPECT_THAT(blocks_of(lists.primary), ElementsAreArray(GetParam().primary));
    EXPECT_THAT(blocks_of(lists.logical), ElementsAreArray(GetParam().logical));
}

INSTANTIATE_TEST_SUITE_P(Tables, BlockLayout, ::testing::ValuesIn(layout_cases));

// The partition in slot 3 ends at 20001 and the next starts at 60000, which leaves 39998 MiB
// between them; behind 60000+40000 there are 2400 MiB up to 102400. The two gaps take the free ids
// 2 and 3 in disk order.
TEST(Placeholders, TurnFreeSpaceIntoUnusedEntriesInDiskOrder)
{
    const disk_info disk = a_disk_of(disk_mib);
    // Slots out of disk order: the partition at the end of the disk is in the first slot.
    Table table = table_of({"4 07 1+20000", "1 83 60000+40000"});
    BlockLists lists = installationdisk_get_blkorder_layout(disk, *table);
    initialize_default_partition_layout(*table, lists);
    std::vector<std::string> orders;
    for (int order = 1; order <= FD_NUMPART; ++order) {
        const partition_info* entry = part_by_order(*table, order);
        // Stops the test before a missing order is dereferenced.
        ASSERT_NE(entry, nullptr);
        // The entries themselves have been sorted: order 1 is now in slot 0, though its id is
        // still 4. Id and slot therefore no longer go together after this call.
        EXPECT_EQ(slot_of(*table, *entry), order - 1) << "order " << order;
        orders.push_back(std::to_string(entry->partition_id) + ":" +
                         std::to_string(entry->partition_type) + ":" +
                         std::to_string(entry->partition_size));
    }
    EXPECT_THAT(orders, ElementsAre("4:7:20000", "2:0:39998", "1:131:40000", "3:0:2400"));
}

// The single gap of 102400 MiB takes the first order. The other three orders still have entries,
// with size 0, so a lookup by order finds something for each primary row.
TEST(Placeholders, AnEmptyDiskIsOneUnusedEntryAndThreeEmptyOnes)
{
    const disk_info disk = a_disk_of(disk_mib);
    Table table = make_table("c0d0");
    BlockLists lists = installationdisk_get_blkorder_layout(disk, *table);
    initialize_default_partition_layout(*table, lists);
    std::vector<std::uint32_t> sizes;
    for (int order = 1; order <= FD_NUMPART; ++order)
        sizes.push_back(part_by_order(*table, order)->partition_size);
    EXPECT_THAT(sizes, ElementsAre(disk_mib, 0, 0, 0));
}

TEST(TypeNames, NameTypesAsTheRowsShowThem)
{
    partition_info entry{};
    // These types are decimal, while the entry texts elsewhere are hex: 191 is BF, 130 is 82 and
    // 12 is 0C. A type without a name of its own gives "Unknown", as 0 and 42 do.
    const std::pair<int, const char*> names[] = {
        {7, "IFS: NTFS"}, {12, "Ext Win95"}, {101, "Netware 3.x+"}, {191, "Brenvik2"},
        {130, "Brenvik"}, {239, "EFI"},      {0, "Unknown"},        {42, "Unknown"}};
    for (const auto& [type, name] : names) {
        entry.partition_type = static_cast<std::uint8_t>(type);
        EXPECT_STREQ(installationdisk_parttype_to_string(entry), name) << type;
    }
    entry.partition_type = OM_PTYPE_BRENVIK;
    // The content type decides here, not the partition type alone: with Linux swap inside, the
    // same type is shown as "Linux" and no longer counts as an install partition.
    entry.content_type = OM_CONTENT_LINUXSWAP;
    EXPECT_STREQ(installationdisk_parttype_to_string(entry), "Linux");
    EXPECT_FALSE(is_brenvik(entry));
}

struct CheckCase {
    const char* what;
    std::vector<std::string> entries; // MiB, as for the block layouts
    // False in each row of the table; the whole-disk mode has its own test below.
    bool whole_disk;
    const char* refusal; // none: passes
};

// Minimum 8150 MiB (7.96 GB), recommended 12288 MiB (12 GB).
const CheckCase check_cases[] = {
    {"no install partition, even with Linux swap in the legacy type",
     {"1 07 1+20000"},
     false,
     "The selected disk contains no Brenvik partitions."},
    {"two install partitions",
     {"1 82 1+20000", "2 BF 20001+20000"},
     false,
     "There must be only one Brenvik partition."},
    {"primaries 102 MiB over the disk are absorbed",
     {"1 07 0+50000", "2 BF 50000+52502"},
     false,
     nullptr},
    {"primaries 103 MiB over the disk are over allocated",
     {"1 07 0+50000", "2 BF 50000+52503"},
     false,
     "The disk space has been over allocated."},
    {"7.96 GB rounds to 8.0 GB, above a minimum of 7.96 GB",
     {"1 BF 1+8151"},
     false,
     "The selected partition is smaller than the recommended minimum size."},
    {"7.9 GB is too small",
     {"1 BF 1+8090"},
     false,
     "The Brenvik partition is too small for installation."},
    {"a recommended size on a large disk passes", {"1 BF 1+20000"}, false, nullptr},
};

class Checks : public ::testing::TestWithParam<CheckCase> {};

// The tables are filled by hand, so no orchestrator is needed. The allocation rows sit on both
// sides of the tolerance: 50000 + 52502 is 102 MiB over the disk and passes, one MiB more is
// refused. The size rows turn on rounding to a tenth of a GB: 8151 MiB becomes 8.0 and clears the
// minimum of 7.96, while 8090 MiB becomes 7.9 and does not.
TEST_P(Checks, RefuseWithTheFirstFailingCheck)
{
    const disk_info disk = a_disk_of(disk_mib);
    DiskTables tables;
    // Only a pointer is kept, so the disk has to outlive the tables.
    tables.disk = &disk;
    tables.status = velmora::disk::DISK_STATUS_OK;
    tables.modified = table_of(GetParam().entries);
    tables.defaults = installationdisk_default_table(disk);
    tables.whole_disk = GetParam().whole_disk;
    const InstallSizes sizes{8150, 8150.0F / 1024, 12288, 12};
    const auto refusal = check_proposed(&tables, sizes);
    // EXPECT_STREQ takes two null pointers as equal, so a row with a null refusal passes only when
    // no check refused.
    EXPECT_STREQ(refusal ? refusal->primary : nullptr, GetParam().refusal);
}

INSTANTIATE_TEST_SUITE_P(Tables, Checks, ::testing::ValuesIn(check_cases));

// A disk of 10240 MiB is 10 GB, between the minimum of 7.96 GB and the recommended 12 GB, so it
// gives the warning and not the error. The same tables are checked twice with just the mode
// switched, which changes the text from the disk to the partition.
TEST(Checks, WarnAboutASmallDiskInWholeDiskModeOnly)
{
    const disk_info disk = a_disk_of(10240);
    DiskTables tables;
    tables.disk = &disk;
    tables.defaults = installationdisk_default_table(disk);
    tables.modified = copy_table(*tables.defaults);
    const InstallSizes sizes{8150, 8150.0F / 1024, 12288, 12};
    tables.whole_disk = true;
    EXPECT_STREQ(check_proposed(&tables, sizes)->primary,
                 "The selected disk is smaller than the recommended minimum size.");
    tables.whole_disk = false;
    EXPECT_STREQ(check_proposed(&tables, sizes)->primary,
                 "The selected partition is smaller than the recommended minimum size.");
    // Null tables stand for no selection and are answered with a refusal.
    EXPECT_STREQ(check_proposed(nullptr, sizes)->primary,
                 "No disk has been selected for Velmora installation.");
}

TEST(OrchestratorCodes, HaveTheirFixedNames)
{
    EXPECT_STREQ(layout_error_name(OM_INVALID_DISK_PARTITION), "OM_INVALID_DISK_PARTITION");
    EXPECT_STREQ(layout_error_name(OM_UNSUPPORTED_CONFIG), "OM_UNSUPPORTED_CONFIG");
    EXPECT_TRUE(is_unsupported_config(OM_UNSUPPORTED_CONFIG));
    // A code without a name gives null, so a caller has to test the result before printing it.
    EXPECT_EQ(layout_error_name(104), nullptr);
}

TEST(SizeText, TakesOneDecimalUpToTheUpperBound)
{
    // The bound of 12.3 is inclusive, and a comma counts as a decimal point. "12." and the empty
    // text have to pass, since the user goes through them while typing. "1x" passes as well: this
    // check is about decimals and the bound, not about letters.
    const std::pair<const char*, bool> texts[] = {{"12", true},     {"12.3", true}, {"12,3", true},
                                                  {"12.34", false}, {"13", false},  {"12.", true},
                                                  {"1x", true},     {"", true}};
    for (const auto& [text, accepted] : texts)
        EXPECT_EQ(size_text_acceptable(text, 12.3), accepted) << text;
}

class Dumps : public ::testing::Test {
protected:
    std::vector<std::string> lines;
    void SetUp() override
    {
        // The sink holds a pointer to this fixture, so TearDown has to remove it before the
        // fixture is destroyed.
        set_log_sink([this](LogLevel, const std::string& line) { lines.push_back(line); });
    }
    void TearDown() override { set_log_sink(nullptr); }
};

// Only the used slot gets a row, but the logical header is printed even with nothing under it. The
// sector columns are the MiB values times 2048: 20000 gives 40960000 and 1 gives 2048. Blank lines
// and trailing spaces are part of the match.
TEST_F(Dumps, PrintOnlyUsedEntriesUnderTheirHeaders)
{
    const disk_info disk = a_disk_of(disk_mib);
    const Table table = table_of({"1 BF 1+20000"});
    print_partinfos(-1, &disk, *table);
    EXPECT_THAT(lines, ElementsAre("", "Disk Name : c0d0", "", "Primary Partitions :",
                                   "idx id   size offset order         type content active   "
                                   "size_sec offset_sec",
                                   "=== == ====== ====== ===== ============ ======= ====== "
                                   "========== ==========",
                                   "  0  1  20000      1     1     Brenvik2 UNKNOWN      0   "
                                   "40960000       2048",
                                   "", "Logical Partitions : ", "\n"));
}

TEST_F(Dumps, CompareEveryPairAndCountTheDifferences)
{
    const disk_info disk = a_disk_of(disk_mib);
    const Table table = table_of({"1 BF 1+20000"});
    print_orig_vs_modified(&disk, *table, *table);
    EXPECT_EQ(lines.back(), "Compare DONE (0 diffs found)\n");
    Table changed = copy_table(*table);
    // Only the MiB size changes and the sector count stays, so exactly one difference is counted.
    changed->pinfo[0].partition_size = 1;
    // Without this the index 5 below would point into the first comparison.
    lines.clear();
    print_orig_vs_modified(&disk, *table, *changed);
    EXPECT_EQ(lines.back(), "Compare DONE (1 diffs found)\n");
    EXPECT_THAT(lines[5], HasSubstr(" *"));
}

// The count is above the 32-bit limit of 4294967295; cut to 32 bits it would read 2147483648. The
// MiB size does not match it on purpose of the check: 2097151 MiB would be 4294965248 sectors, so
// the printed number can come only from the sector field.
TEST_F(Dumps, ShowTheWholeSectorCountOfALargeDisk)
{
    const disk_info disk = a_disk_of(2097151, 6442450944);
    print_blkorder(disk, nullptr, nullptr);
    EXPECT_THAT(lines, ::testing::Contains("  SecSize : 6442450944"));
}

// The log follows a size change from its row to the table the orchestrator is handed.
class TraceLines : public DiskScreen {
protected:
    std::vector<std::string> lines;
    void SetUp() override
    {
        // The base is set up before the sink goes in, so its own log lines are not collected.
        DiskScreen::SetUp();
        set_log_sink([this](LogLevel, const std::string& line) { lines.push_back(line); });
    }
    void TearDown() override
    {
        // Removed before the base is torn down, for the same reason in reverse, and because the
        // sink points at this fixture.
        set_log_sink(nullptr);
        DiskScreen::TearDown();
    }
    // Where the first line with this text is; past the end when there is none.
    std::ptrdiff_t at(const std::string& text) const
    {
        return std::find(lines.begin(), lines.end(), text) - lines.begin();
    }
    bool has_row_starting(const std::string& start) const
    {
        // Only the start is compared, which leaves the columns behind it open.
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& line) { return line.starts_with(start); });
    }
};

TEST_F(TraceLines, ShowTheSizeChangeAndWhatTheOrchestratorIsAsked)
{
    // In sectors, the first partition ends at 125829120, where the second begins with 83886080, or
    // 40 GB. The step below cuts that to 30 GB, which is the 30720 MiB in the logged row; the log
    // counts rows from 0, so row 2 appears as 1.
    disk("c0d0", Entries{"p1 07 2048+125827072*", "p2 BF 125829120+83886080"});
    finish_discovery();
    Wizard wizard;
    run_steps(wizard, "2=30.0");
    EXPECT_TRUE(has_row_starting("  Primary :   1 :   30720 :   30.00 :   30.00 : "));
    // Drops the lines of the edit, so that the order checked below is that of Next alone.
    lines.clear();
    EXPECT_EQ(run_steps(wizard, "Next"), Left::moved_on);
    const auto dump = at("Partinfos before om_validate");
    // A title that is not found gives the size of the log and fails here, before the index is
    // used. The disk name comes two lines below the title because the dump opens with a blank
    // line.
    ASSERT_LT(dump + 2, static_cast<std::ptrdiff_t>(lines.size()));
    EXPECT_EQ(lines[static_cast<std::size_t>(dump) + 2], "Disk Name : c0d0");
    EXPECT_LT(at("Original partitioning on device c0d0:"),
              at("Before attempting to collapse partitioning on device c0d0:"));
    EXPECT_LT(at("After attempting to collapse partitioning on device c0d0:"), dump);
    EXPECT_LT(dump, at("Comparing Orig to Modified Partitions : (only changes output)"));
    EXPECT_LT(at("Comparing Orig to Modified Partitions : (only changes output)"),
              at("Comparing partitioning requisition....."));
    EXPECT_LT(at("Comparing partitioning requisition....."),
              at("Proposed partitions, after adjustment by OM:"));
    EXPECT_THAT(lines, Contains(HasSubstr("Compare DONE (")));
    // The partition was shrunk, so no comparison made during Next may come out equal.
    EXPECT_THAT(lines, Not(Contains("Compare DONE (0 diffs found)\n")));
}

// Growing into the free row before it moves the partition to the first slot and row.
TEST_F(TraceLines, FollowALogicalPartitionThatMovedUp)
{
    disk("c0d0",
         Entries{"p1 07 2048+20971520", "p2 05 20973568+62914560", "p5 07 41947136+20971520"});
    finish_discovery();
    Wizard wizard;
    // The three rows are the free space before the partition, the partition and the free space
    // behind it.
    ASSERT_EQ(wizard.editor.rows[1].logicals.size(), 3U);
    // The container has 62914560 sectors, which is 30720 MiB or 30 GB. Growing to that size uses
    // up both free rows, so one row is left, and the log shows it in slot 4, the first logical
    // one.
    run_steps(wizard, "L2:BF, L2=30.0");
    ASSERT_EQ(wizard.editor.rows[1].logicals.size(), 1U);
    EXPECT_TRUE(has_row_starting("  Logical :   4 :   30720 :   30.00 :   30.00 : "));
}

// A refusal by the orchestrator leaves the table as the rows show it, so that editing goes on.
class Refusals : public DiskScreen {};

TEST_F(Refusals, LeaveTheEditorAsItWas)
{
    disk("c0d0", Entries{"p1 07 2048+125827072*", "p2 BF 125829120+83886080"});
    finish_discovery();
    Wizard wizard;
    run_steps(wizard, "2=30.0");
    disk_partition_info& edited = *wizard.tables().modified;
    char* name = edited.disk_name;
    // Discovery found no disk of this name, which makes the commit fail after the checks have
    // passed. The table's own string is kept aside and put back below, and only the copy is freed.
    edited.disk_name = strdup("c9d9");
    partition_info before[OM_NUMPART];
    // All slots are saved as raw bytes, so a change to any field of any entry shows up.
    std::memcpy(before, edited.pinfo, sizeof before);
    EXPECT_EQ(wizard.next(), Left::stayed);
    EXPECT_THAT(wizard.dialogs, ElementsAre("Internal partitioning error. 110"));
    EXPECT_EQ(std::memcmp(before, edited.pinfo, sizeof before), 0);
    std::free(edited.disk_name);
    edited.disk_name = name;
    // The same wizard goes on after the refusal. 35 GB are 35 * 2097152 = 73400320 sectors, and
    // the start has not moved.
    EXPECT_EQ(run_steps(wizard, "2=35.0, Next"), Left::moved_on);
    EXPECT_THAT(wizard.written(), ElementsAre("p1 07 2048+125827072*", "p2 BF 125829120+73400320"));
}

// A foreign type's own combo row goes once another type is chosen: choosing it again cannot show
// the old name over the new type.
class ForeignRows : public DiskScreen {};

TEST_F(ForeignRows, GoForGoodOnceAnotherTypeIsChosen)
{
    // The logical partition starts 2048 sectors, or 1 MiB, into the container, so no free row
    // comes before it. The two logical rows are the partition and the space behind it.
    disk("c0d0",
         Entries{"p1 07 2048+20971520", "p2 05 20973568+62914560", "p5 07 20975616+20971520"});
    finish_discovery();
    Wizard wizard;
    const PrimaryRow& ntfs = wizard.editor.rows[0];
    const PrimaryRow& extended = wizard.editor.rows[1];
    ASSERT_EQ(extended.logicals.size(), 2U);
    EXPECT_STREQ(ntfs.extra_name, "IFS: NTFS");
    EXPECT_STREQ(extended.logicals[0].extra_name, "IFS: NTFS");
    run_steps(wizard, "1:BF, L1:BF");
    EXPECT_EQ(ntfs.extra_name, nullptr);
    EXPECT_EQ(extended.logicals[0].extra_name, nullptr);
    EXPECT_EQ(extended.logicals[0].combo, combo_brenvik2);
    EXPECT_TRUE(extended.logicals[0].warns());
    // The table has to follow the combo row, so the entry is looked up by its id and not through
    // the editor.
    EXPECT_EQ(part_by_id(*wizard.tables().modified, 5)->partition_type, OM_PTYPE_BRENVIK2);
}

} // namespace
} // namespace partitions_test
