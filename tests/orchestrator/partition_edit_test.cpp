// Copies of partition tables, and editing the committed one.
#include "partition_types.h"
#include "support.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cstring>

namespace maestral_test {
namespace {

using ::testing::ElementsAreArray;
using namespace velmora::maestral;

// Edits the committed partition table through om_create_partition, om_delete_partition and
// om_create_target_partition_info_if_absent, and compares the table afterwards entry by entry. The
// fixture supplies one discovered disk of 209715200 sectors without partitions; commit then sets
// the table a case starts from, and a later commit replaces it. Creating and deleting return 1
// when done and 0 when refused, with the reason in om_get_error and often in the log. Most cases
// leave the place to the library, so the expected start sectors show how it searches.
class Editing : public Orchestrator {
protected:
    // The base set-up has to come first, and discovery must be finished before a test commits a
    // table for this disk. No table is committed here, which
    // NothingIsEditedBeforeATableIsCommitted relies on.
    void SetUp() override
    {
        Orchestrator::SetUp();
        add_disk("c0d0", std::nullopt);
        finish_discovery();
    }
    static int create(std::uint8_t type, std::uint64_t size, bool logical)
    {
        // OM_FIND_PLACE stands where a start sector would go and makes the library search for a
        // free region. A size of 0 asks for the largest one; other sizes are in sectors.
        return om_create_partition(type, OM_FIND_PLACE, size, false, logical);
    }
};

TEST_F(Editing, ACopyIsATableOfItsOwn)
{
    // Slot 5 lies at sector 1 with 2 sectors, outside any extended partition: a copy is taken as
    // it is, without a check of the layout.
    const PartitionTable table = partition_table("c0d0", {"p1 07 16065+2048000", "p5 83 1+2"});
    disk_partition_info* copy = om_duplicate_disk_partition_info(0, table.get());
    ASSERT_NE(copy, nullptr);
    // The name must be a string of the copy's own, because the copy is freed below while the
    // original is still read.
    EXPECT_NE(copy->disk_name, table->disk_name);
    EXPECT_STREQ(copy->disk_name, "c0d0");
    EXPECT_EQ(entries_of(*copy), entries_of(*table));
    // Entries shared between copy and original would be gone after this call, and the comparison
    // that follows would show it.
    om_free_disk_partition_info(0, copy);
    EXPECT_THAT(entries_of(*table), ElementsAreArray(Entries{"p1 07 16065+2048000", "p5 83 1+2"}));
}

TEST_F(Editing, OnlyTheListedTypesAreCreated)
{
    const std::uint8_t listed[] = {0x01, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B,
                                   0x0C, 0x0E, 0x0F, 0x12, 0x41, 0x43, 0x83, 0x42, 0x52,
                                   0x56, 0x62, 0x63, 0x65, 0x77, 0x78, 0x79, 0x86, 0x87,
                                   0xA5, 0xA7, 0xB7, 0xB8, 0x82, 0xBF};
    // The loop runs through all 256 values, so a type accepted without being listed fails too. The
    // counter is an int because an 8-bit one would wrap at 255 and never end the loop.
    for (int id = 0; id < 256; ++id) {
        const bool expected =
            std::find(std::begin(listed), std::end(listed), id) != std::end(listed);
        EXPECT_EQ(creatable_type(static_cast<std::uint8_t>(id)).has_value(), expected) << id;
    }
    EXPECT_EQ(creatable_type(0x82)->content_type, OM_CONTENT_BRENVIK);
    EXPECT_STREQ(creatable_type(0x42)->word, "Linux swap ");

    commit("c0d0", {"p1 07 16065+2048000"});
    // A refused type must leave the table untouched. The log writes it in decimal, so 0xC0 appears
    // there as 192.
    for (const std::uint8_t refused : {0x0D, 0x00, 0xC0}) {
        EXPECT_EQ(create(refused, 2048, false), 0);
        EXPECT_THAT(committed(), ElementsAreArray(Entries{"p1 07 16065+2048000"}));
    }
    EXPECT_TRUE(was_written("D2 Unsupported partition type 192 requested.\n"));
}

TEST_F(Editing, ALogicalPartitionOfMaximumSizeFillsTheExtendedOneAfterItsChainRecord)
{
    commit("c0d0", {"p1 05 16065+2048000"});
    // The extended partition ends at 16065 + 2048000 = 2064065. The new one starts 63 sectors into
    // it, at 16128, which leaves 2064065 - 16128 = 2047937 sectors.
    EXPECT_EQ(create(0x83, 0, true), 1);
    EXPECT_THAT(committed(),
                ElementsAreArray(Entries{"p1 05 16065+2048000", "p5 83 16128+2047937"}));
}

// One search for a place: the label printed on failure, the table committed beforehand, the size
// asked for in sectors with 0 for the maximum, whether a logical partition is wanted, and the
// entry that must then be in the table.
struct FitCase {
    const char* what;
    Entries table;
    std::uint64_t size;
    bool logical;
    const char* created;
};

// Each logical partition needs 63 sectors ahead of it, so a gap between two of them loses 126: 63
// for the new record and 63 for the successor's. In the third row the gaps are 1166, 1146 and 1136
// sectors, which leaves 1040, 1020 and 1010 for a need of 1000. The last is the tightest; it opens
// at 3018440, so the partition starts at 3018503. In the primary rows the last partition runs to
// sector 209715200, so no room at the end of the disk competes.
const FitCase fit_cases[] = {
    {"of regions 100 and 60, a need of 60 takes the first: a later one must be larger than it",
     {"p1 07 0+1000000", "p2 07 1000100+1000000", "p3 07 2000160+207715040"},
     60,
     false,
     "p4 83 1000000+60"},
    {"of regions 60 and 100, a need of 60 takes the one that fits exactly",
     {"p1 07 0+1000000", "p2 07 1000060+1000000", "p3 07 2000160+207715040"},
     60,
     false,
     "p4 83 1000000+60"},
    {"of regions need+40, need+20 and need+10, the smallest that fits wins",
     {"p1 05 16065+4003511", "p5 07 16128+1000000", "p6 07 1017294+1000000",
      "p7 07 2018440+1000000", "p8 07 3019576+1000000"},
     1000,
     true,
     "p9 83 3018503+1000"},
    // The record of a logical partition lies in the 63 sectors ahead of it.
    {"a logical partition found before another ends where that one's chain record begins",
     {"p1 05 16065+4003322", "p5 07 16128+1000000", "p6 07 3000000+1019387"},
     0,
     true,
     "p7 83 1016191+1983746"},
    {"a logical partition found ahead of the first one leaves that one's chain record free",
     {"p1 05 16065+4003322", "p5 07 1016128+1000000", "p6 07 2016191+2003196"},
     0,
     true,
     "p7 83 16128+999937"},
};

TEST_F(Editing, AFoundPlaceIsTheBestFittingFreeRegion)
{
    for (const auto& row : fit_cases) {
        SCOPED_TRACE(row.what);
        commit("c0d0", row.table);
        ASSERT_EQ(create(0x83, row.size, row.logical), 1);
        const Entries made = committed();
        // Looking for the one entry is enough, since it carries slot, type, start and length
        // together; the complete table is printed only when it is missing.
        EXPECT_NE(std::find(made.begin(), made.end(), row.created), made.end())
            << ::testing::PrintToString(made);
    }
}

TEST_F(Editing, ARegionThatHoldsOnlyAChainRecordTakesNoLogicalPartition)
{
    // Slot 5 ends at 2064028 and the extended partition at 2064065. The 37 sectors between them
    // cannot even hold the 63 that a further logical partition needs ahead of it.
    commit("c0d0", {"p1 05 16065+2048000", "p5 07 16128+2047900"});
    EXPECT_EQ(create(0x83, 0, true), 0);
    EXPECT_EQ(om_get_error(), OM_CREATE_REFUSED);
    EXPECT_TRUE(was_written("D2 failure to find unused region of size MAXIMUM SIZE\n"));
}

TEST_F(Editing, SlotsRunOut)
{
    // The four partitions take 2048 sectors each and leave nearly all of the disk free, so the
    // refusal is about slots and not about space. It also has its own code, unlike a search that
    // finds no region.
    commit("c0d0",
           {"p1 07 16065+2048", "p2 07 32768+2048", "p3 07 65536+2048", "p4 07 98304+2048"});
    EXPECT_EQ(create(0x83, 2048, false), 0);
    EXPECT_EQ(om_get_error(), OM_NULL_ARGUMENT);
    EXPECT_TRUE(
        was_written("D2 No more primary partitions may be created until some are deleted.\n"));

    Entries full = {"p1 05 16065+100000000"};
    // Slots 5 to OM_NUMPART are all filled. They start 100000 sectors apart and hold 4096 each, so
    // there is room between them and again only the slots are used up.
    for (int id = 5; id <= OM_NUMPART; ++id)
        full.push_back("p" + std::to_string(id) + " 83 " + std::to_string(id * 100000) + "+4096");
    commit("c0d0", full);
    EXPECT_EQ(create(0x83, 2048, true), 0);
    EXPECT_EQ(om_get_error(), OM_NULL_ARGUMENT);
    EXPECT_TRUE(was_written("D2 The maximum number of logical partitions (32) already exist\n"));
    EXPECT_TRUE(
        was_written("D2 No more logical partitions may be created until some are deleted.\n"));
}

TEST_F(Editing, RequestsThatCannotBeMetAreRefused)
{
    commit("c0d0", {"p1 05 16065+2048000"});
    // Sector 100000000 is free, but the table already has an extended partition in slot 1 and
    // cannot take a second one.
    EXPECT_EQ(om_create_partition(0x0F, 100000000, 2048, false, false), 0);
    EXPECT_EQ(om_get_error(), OM_CREATE_REFUSED);
    // This request has only the start sector in common with the partition in slot 1; type and
    // length differ.
    EXPECT_EQ(om_create_partition(0x07, 16065, 2048, false, false), 0);
    EXPECT_EQ(om_get_error(), OM_CREATE_REFUSED);
    EXPECT_TRUE(was_written("D2 Attempting to create partition that already exists\n"));
    EXPECT_THAT(committed(), ElementsAreArray(Entries{"p1 05 16065+2048000"}));
}

TEST_F(Editing, DeletingTheExtendedPartitionTakesItsLogicalOnes)
{
    commit("c0d0", {"p1 05 16065+40960000", "p2 07 40976065+2048000", "p5 83 16128+2048000",
                    "p6 83 2064191+409600"});
    // The partition is named by its number, counted from 1, while the log counts slots from 0 and
    // writes types in decimal: slots 5 and 6 appear as index 4 and 5 with type 131, which is 0x83.
    EXPECT_EQ(om_delete_partition(1, 0, 0), 1);
    EXPECT_THAT(committed(), ElementsAreArray(Entries{"p2 07 40976065+2048000"}));
    EXPECT_TRUE(was_written("D4 marking partition with index 4 (0-35) for deletion-type=131\n"));
    EXPECT_TRUE(was_written("D4 marking partition with index 5 (0-35) for deletion-type=131\n"));
    EXPECT_TRUE(was_written("D4 marking partition with index 0 (0-35) for deletion-type=5\n"));
    EXPECT_TRUE(was_written("L partition ID=1 marked for deletion\n"));

    // Deleting a partition that is not there counts as done, so a caller may repeat a deletion
    // without getting an error.
    EXPECT_EQ(om_delete_partition(3, 0, 0), 1);
    EXPECT_TRUE(was_written("D2 Could not find partition 3 to delete. Assumed deleted\n"));
    // With number 0 the partition is looked up by its start sector. A size other than 0 must match
    // as well, and 4096 is not 2048000; the size 0 in the call below lets the start alone decide.
    EXPECT_EQ(om_delete_partition(0, 40976065, 4096), 0);
    EXPECT_EQ(om_get_error(), OM_NULL_ARGUMENT);
    EXPECT_EQ(om_delete_partition(0, 40976065, 0), 1);
    EXPECT_THAT(committed(), ElementsAreArray(Entries{}));
}

TEST_F(Editing, AnEmptyTableBecomesOneBrenvik2PartitionOverTheDisk)
{
    commit("c0d0", {});
    // Only a table without any used entry is filled. The second half has slot 1 free but slot 2 in
    // use, and there nothing is added.
    om_create_target_partition_info_if_absent();
    EXPECT_THAT(committed(), ElementsAreArray(Entries{"p1 BF 0+209715200"}));
    // The MiB field has to agree with the sectors: 209715200 / 2048 = 102400.
    EXPECT_EQ(committed_target()->dparts->pinfo[0].partition_size, 102400U);
    commit("c0d0", {"p2 07 16065+2048"});
    om_create_target_partition_info_if_absent();
    EXPECT_THAT(committed(), ElementsAreArray(Entries{"p2 07 16065+2048"}));
}

TEST_F(Editing, NothingIsEditedBeforeATableIsCommitted)
{
    EXPECT_EQ(create(0x83, 2048, false), 0);
    EXPECT_EQ(om_get_error(), OM_NULL_ARGUMENT);
    EXPECT_EQ(om_delete_partition(1, 0, 0), 0);
    // This call fills an empty committed table but does not make a table where there is none.
    om_create_target_partition_info_if_absent();
    EXPECT_EQ(committed_target(), nullptr);
}

} // namespace
} // namespace maestral_test
