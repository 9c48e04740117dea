/*
 * Checks the functions that search, claim and fill entries of a disk's partition table. table_of()
 * builds a table from a few Entry rows, a finder or lookup runs on it, and the result is compared
 * by address, so the tests prove which slot was chosen as well as what it holds. Log messages are
 * part of the expected behaviour: out-of-range arguments log a critical, and a table with no id
 * left logs a warning. Position, id and order are separate numbers throughout, and the order
 * passed to a function is one less than the order stored.
 */
#include "frame/wrappers.h"
#include "log_capture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

// An array and not a literal, because the table's field is a plain char pointer. It is at
// namespace scope because the tables keep pointing to it after table_of() returns.
char disk_name[] = "c0t0d0";

// One table row. index is the position in pinfo from 0, while order is the stored value, which
// counts from 1; an order and type of 0 describe an entry that is free to claim.
struct Entry {
    int index;
    uint8_t id;
    uint8_t order;
    uint8_t type;
    int content = OM_CONTENT_BRENVIK;
};

disk_partition_info table_of(const std::vector<Entry>& entries)
{
    // Slots that no row names stay all zero and so count as free.
    disk_partition_info table{};
    table.disk_name = disk_name;
    for (const Entry& entry : entries) {
        partition_info& slot = table.pinfo[entry.index];
        slot.partition_id = entry.id;
        slot.partition_order = entry.order;
        slot.partition_type = entry.type;
        slot.content_type = entry.content;
        // Listed rows get a size even when their order and type are 0, so a nonzero size does not
        // make an entry taken.
        slot.partition_size = 1000;
    }
    return table;
}

TEST(PrimaryFinder, ClaimsTheFreeEntryWithTheLowestFreeId)
{
    // Ids 1, 2 and 4 are carried and slot 2 is empty, so the claim gets id 3. The order passed is
    // 3 and the order stored is 4.
    disk_partition_info table = table_of({{0, 1, 1, 0x07}, {1, 2, 2, 0x0C}, {3, 4, 3, 0x83}});
    LogCapture log;
    partition_info* claimed = orchestrator_om_find_unused_primary_partition(&table, 0xBF, 3);
    ASSERT_EQ(claimed, &table.pinfo[2]);
    EXPECT_EQ(claimed->partition_id, 3);
    EXPECT_EQ(claimed->partition_order, 4);
    EXPECT_EQ(claimed->partition_type, 0xBF);
    // The message mixes the numberings: "partition 2" is the index, "order=3" the argument and
    // "slot=3" the new id.
    EXPECT_THAT(log.texts(G_LOG_LEVEL_DEBUG),
                ElementsAre("Free position found for partition 2: order=3, slot=3"));
}

TEST(PrimaryFinder, AllIdsCarriedWarnsAndClaimsWithIdZero)
{
    // An entry of id 3 that holds no block: the ids are all carried, one entry is still free.
    disk_partition_info table =
        table_of({{0, 1, 1, 0x07}, {1, 2, 2, 0x0C}, {2, 3, 0, 0}, {3, 4, 3, 0x83}});
    LogCapture log;
    partition_info* claimed = orchestrator_om_find_unused_primary_partition(&table, 0xBF, 3);
    ASSERT_EQ(claimed, &table.pinfo[2]);
    // The stale id 3 still counts as carried, although its own entry is the one being claimed.
    // With no id left the claim succeeds with id 0, so a result that is not null does not promise
    // a usable id.
    EXPECT_EQ(claimed->partition_id, 0);
    EXPECT_THAT(log.texts(G_LOG_LEVEL_WARNING),
                ElementsAre("Device c0t0d0 already has all 4 primary partitions in use"));
}

TEST(PrimaryFinder, RefusesAnOrderPastThePrimariesAndChangesNothing)
{
    disk_partition_info table = table_of({{0, 1, 1, 0x07}});
    // A copy of the whole record, so that a write to any entry would show and not just one to the
    // expected slot.
    const disk_partition_info before = table;
    LogCapture log;
    EXPECT_EQ(orchestrator_om_find_unused_primary_partition(&table, 0xBF, 4), nullptr);
    EXPECT_EQ(std::memcmp(&table, &before, sizeof table), 0);
    EXPECT_THAT(log.texts(G_LOG_LEVEL_CRITICAL),
                ElementsAre(HasSubstr("orchestrator_om_find_unused_primary_partition: assertion "
                                      "'(order >= 0) && (order < FD_NUMPART)' failed")));
}

TEST(PrimaryFinder, NoFreeEntryWritesNothing)
{
    // Id 4 is unused because the last row has id 0, yet all four slots hold a block. A free id
    // without a free slot gives null.
    disk_partition_info table =
        table_of({{0, 1, 1, 0x07}, {1, 2, 2, 0x0C}, {2, 3, 3, 0x0C}, {3, 0, 4, 0x83}});
    const disk_partition_info before = table;
    EXPECT_EQ(orchestrator_om_find_unused_primary_partition(&table, 0xBF, 0), nullptr);
    EXPECT_EQ(std::memcmp(&table, &before, sizeof table), 0);
}

TEST(LogicalFinder, CountsTheEntryFromTheTableStartAndIdsFromFive)
{
    // Logical entries start at pinfo[4] with id 5. Slot 4 is taken, so the claim is pinfo[5] with
    // the next id, 6; the order argument 5 is stored as 6.
    disk_partition_info table = table_of({{0, 1, 1, 0x05}, {4, 5, 5, 0x83}});
    LogCapture log;
    partition_info* claimed = orchestrator_om_find_unused_logical_partition(&table, 0xBF, 5);
    ASSERT_EQ(claimed, &table.pinfo[5]);
    EXPECT_EQ(claimed->partition_id, 6);
    EXPECT_EQ(claimed->partition_order, 6);
    EXPECT_THAT(log.texts(G_LOG_LEVEL_DEBUG),
                ElementsAre("Free position found for partition 5: order=5, slot=6"));
}

TEST(LogicalFinder, AllLogicalIdsCarriedNamesThirtyTwo)
{
    std::vector<Entry> entries;
    // Fills the logical slots 4 to 35 with ids 5 to 36. The last one has an id but no order or
    // type, so all 32 ids are carried while one slot can still be claimed.
    for (int index = 4; index < OM_NUMPART; ++index)
        entries.push_back({index, static_cast<uint8_t>(index + 1),
                           static_cast<uint8_t>(index == 35 ? 0 : index + 1),
                           static_cast<uint8_t>(index == 35 ? 0 : 0x83)});
    disk_partition_info table = table_of(entries);
    LogCapture log;
    partition_info* claimed = orchestrator_om_find_unused_logical_partition(&table, 0xBF, 35);
    ASSERT_EQ(claimed, &table.pinfo[35]);
    EXPECT_EQ(claimed->partition_id, 0);
    EXPECT_THAT(log.texts(G_LOG_LEVEL_WARNING),
                ElementsAre("Device c0t0d0 already has all 32 logical partitions in use"));
    // 35 is the highest order accepted; 36 is refused before any search.
    EXPECT_EQ(orchestrator_om_find_unused_logical_partition(&table, 0xBF, 36), nullptr);
}

TEST(TableLookups, FindEntriesByIdAndBlockOrderWithinTheirRanges)
{
    // The first two ids are swapped against their positions, so a lookup that used the id as an
    // index would fail here.
    disk_partition_info table =
        table_of({{0, 2, 1, 0x07}, {1, 1, 2, 0x05}, {4, 5, 5, 0x83}, {5, 40, 6, 0x83}});
    LogCapture log;
    EXPECT_EQ(orchestrator_om_get_part_by_partition_id(&table, 1), &table.pinfo[1]);
    // Id 3 is within range but absent, which gives null without a message. Ids 0 and 37 and order
    // 36 are out of range, which accounts for the three criticals below.
    EXPECT_EQ(orchestrator_om_get_part_by_partition_id(&table, 3), nullptr);
    EXPECT_EQ(orchestrator_om_get_part_by_partition_id(&table, 0), nullptr);
    EXPECT_EQ(orchestrator_om_get_part_by_partition_id(&table, 37), nullptr);
    EXPECT_EQ(orchestrator_om_get_part_by_blkorder(&table, 0), &table.pinfo[0]);
    EXPECT_EQ(orchestrator_om_get_part_by_blkorder(&table, 4), &table.pinfo[2 + 2]);
    EXPECT_EQ(orchestrator_om_get_part_by_blkorder(&table, 36), nullptr);
    EXPECT_THAT(log.texts(G_LOG_LEVEL_CRITICAL),
                ElementsAre(HasSubstr("'((partid > (guint)0) && (partid <= OM_NUMPART))'"),
                            HasSubstr("'((partid > (guint)0) && (partid <= OM_NUMPART))'"),
                            HasSubstr("'((order >= (guint)0) && (order < OM_NUMPART))'")));
    // Ids beyond the table's range do not count as the highest.
    EXPECT_EQ(orchestrator_om_get_max_partition_id(&table), 5);
    // Despite its name this gives the index after the logical entries in use: slots 4 and 5 are
    // taken, so 6.
    EXPECT_EQ(orchestrator_om_get_last_logical_index(&table), 6);
    const disk_partition_info empty = table_of({});
    // The function takes a pointer to a non-const table, hence the cast. A table without ids gives
    // 0, which is not a valid id.
    EXPECT_EQ(orchestrator_om_get_max_partition_id(const_cast<disk_partition_info*>(&empty)), 0);
}

TEST(TableLookups, LastLogicalIndexIsPastTheEndWhenAllOrdersAreTaken)
{
    std::vector<Entry> entries;
    for (int index = 4; index < OM_NUMPART; ++index)
        entries.push_back(
            {index, static_cast<uint8_t>(index + 1), static_cast<uint8_t>(index + 1), 0x83});
    disk_partition_info table = table_of(entries);
    // The slots end at 35, so a caller must check this result before using it as an index into
    // pinfo.
    EXPECT_EQ(orchestrator_om_get_last_logical_index(&table), 36);
}

TEST(TableLookups, LinuxSwapDoesNotCountAsTheLegacyType)
{
    // Two entries have type 0x82 and one of them is marked as Linux swap by its content, so the
    // count is 1: the type byte alone does not decide.
    disk_partition_info table = table_of({{0, 1, 1, 0x82, OM_CONTENT_LINUXSWAP},
                                          {1, 2, 2, 0x82, OM_CONTENT_BRENVIK},
                                          {4, 5, 5, 0x83},
                                          {5, 6, 6, 0x83}});
    EXPECT_EQ(orchestrator_om_get_numparts_of_type(&table, 0x82), 1);
    EXPECT_EQ(orchestrator_om_get_numparts_of_type(&table, 0x83), 2);
}

TEST(PartitionEntry, SetInfoWritesSizesAndClearsTheRest)
{
    disk_partition_info table = table_of({{0, 1, 1, 0x07}});
    table.pinfo[0].active = 1;
    // The arguments are size and offset in MiB, then size and offset in sectors. At 2048 sectors
    // of 512 bytes to a MiB, 2048 MiB is 4194304 sectors and 1 MiB is 2048.
    orchestrator_om_set_partition_info(&table.pinfo[0], 2048, 1, 4194304, 2048);
    const partition_info& entry = table.pinfo[0];
    EXPECT_EQ(entry.partition_size, 2048u);
    EXPECT_EQ(entry.partition_offset, 1u);
    EXPECT_EQ(entry.partition_size_sec, 4194304u);
    EXPECT_EQ(entry.partition_offset_sec, 2048u);
    // Id, order, type, content and the active flag are all reset, so a caller that wants to keep
    // or set them must do so after this call.
    EXPECT_EQ(entry.partition_id + entry.partition_order + entry.partition_type +
                  entry.content_type + entry.active,
              0);
}

TEST(GuardedAccessors, NullRecordsAnswerTheirNoneValueWithThePrecondition)
{
    // The getters answer null for a pointer and -1 for a number, each with a critical message. Six
    // calls give five messages, because the setter ignores a null partition silently.
    LogCapture log;
    EXPECT_EQ(orchestrator_om_get_disk_devicename(nullptr), nullptr);
    EXPECT_EQ(orchestrator_om_get_disk_sizemb(nullptr), -1);
    EXPECT_EQ(orchestrator_om_get_total_disk_sizegb(nullptr), -1.0f);
    EXPECT_EQ(orchestrator_om_get_partition_type(nullptr), -1);
    EXPECT_EQ(orchestrator_om_get_partition_sizegb(nullptr), -1.0f);
    orchestrator_om_set_partition_sizemb(nullptr, 5);
    // GLib puts the text of the checked expression into the message, so renaming a parameter such
    // as diskinfo or dinfo changes these strings.
    EXPECT_THAT(log.texts(G_LOG_LEVEL_CRITICAL),
                ElementsAre("orchestrator_om_get_disk_devicename: assertion 'diskinfo != NULL' "
                            "failed",
                            "orchestrator_om_get_disk_sizemb: assertion 'dinfo != NULL' failed",
                            "orchestrator_om_get_total_disk_sizegb: assertion 'dinfo != NULL' "
                            "failed",
                            "orchestrator_om_get_partition_type: assertion 'partition' failed",
                            "orchestrator_om_get_partition_sizegb: assertion 'partition != "
                            "NULL' failed"));
}

} // namespace
