// Laying out an edited table: tables in, tables out, to the sector.
#include "support.h"

#include <gmock/gmock.h>

namespace maestral_test {
namespace {

using ::testing::ElementsAreArray;
using namespace velmora::maestral;

// Hands proposed partition tables to om_validate_and_resize_disk_partitions and compares what
// comes back, or its refusal, to the sector. An entry counts as changed when it differs from the
// discovered table, so every layout needs its disk added and discovery finished first. Most
// layouts are rows of one data table walked by a single loop. The tests after it cover the MiB
// fields, the whole-disk flag, a gap in the order and bad arguments, and lastly
// om_finalize_fdisk_info_for_TI, which applies the layout by location to the committed table.
constexpr std::uint64_t four_tib = 8589934592;

// One layout: what is on the disk, the edited table, how to walk it, and the table expected back.
// An empty laid_out stands for a null result with OM_INVALID_DISK_PARTITION, so no row can expect
// an empty table. The disk size comes last and has a default, which lets rows leave it out; only
// the one about 2 TiB sets it.
struct LayoutCase {
    const char* what;
    std::optional<Entries> discovered;
    Entries proposed;
    partition_resize_mode mode;
    Entries laid_out; // empty: refused
    std::uint64_t sectors = disk_sectors;
};

// Slot 5 ends at 2064128 and slot 6 starts 63 sectors later, so slot 5 cannot grow at all. That is
// why one row uses this table both as the disk's and as the expected one. It must be defined
// before layout_cases, which copies it during initialization.
const Entries extended_with_two = {"p1 05 16065+40960000", "p5 83 16128+2048000",
                                   "p6 83 2064191+409600"};

// By order, a changed first primary moves to 16065 and loses the 7 whole MiB that fit in a
// cylinder, 14336 sectors: 2048000 becomes 2033664. By location, a created partition that touches
// the first cylinder is pushed on by 16065 and loses exactly that: 63+4096000 becomes
// 16128+4079935, so its end stays put. Logical partitions lose 63 instead: 1024000 becomes
// 1023937, ending at 1040065, and the next starts at 1040128. Above 2 TiB a primary ends at 16065
// + 4294951230 = 4294967295, the largest 32-bit number.
const LayoutCase layout_cases[] = {
    {"a changed first primary starts at the second cylinder, one cylinder's whole MiB smaller",
     std::nullopt,
     {"p1 BF 0+2048000"},
     OM_RESIZE_BY_ORDER,
     {"p1 BF 16065+2033664"}},
    {"a changed primary ends at the start of an unchanged successor",
     Entries{"p1 07 16065+2048000", "p2 83 4096000+409600"},
     {"p1 07 16065+4096000", "p2 83 4096000+409600"},
     OM_RESIZE_BY_ORDER,
     {"p1 07 16065+4079935", "p2 83 4096000+409600"}},
    {"a changed logical partition ends 63 sectors before an unchanged successor",
     extended_with_two,
     {"p1 05 16065+40960000", "p5 83 16128+3072000", "p6 83 2064191+409600"},
     OM_RESIZE_BY_ORDER,
     extended_with_two},
    {"a logical partition that would end inside its successor's chain record is cut before it",
     Entries{"p1 05 16065+40960000", "p5 83 16128+1024000", "p6 83 2064075+409600"},
     {"p1 05 16065+40960000", "p5 83 16128+2048000", "p6 83 2064075+409600"},
     OM_RESIZE_BY_ORDER,
     {"p1 05 16065+40960000", "p5 83 16128+2047884", "p6 83 2064075+409600"}},
    {"changed primaries follow each other without a cut",
     Entries{"p1 07 16065+2048000", "p2 83 2064065+2048000"},
     {"p1 07 16065+1024000", "p2 83 2064065+6144000"},
     OM_RESIZE_BY_ORDER,
     {"p1 07 16065+1009664", "p2 83 1025729+6144000"}},
    {"changed logical partitions each keep 63 sectors for their chain record",
     Entries{"p1 05 16065+40960000", "p5 83 16128+2048000", "p6 83 2064191+2048000"},
     {"p1 05 16065+40960000", "p5 83 16128+1024000", "p6 83 2064191+4096000"},
     OM_RESIZE_BY_ORDER,
     {"p1 05 16065+40960000", "p5 83 16128+1023937", "p6 83 1040128+4095937"}},
    {"the last primary is trimmed to the end of the disk",
     std::nullopt,
     {"p1 07 0+209715200"},
     OM_RESIZE_BY_ORDER,
     {"p1 07 16065+209699135"}},
    {"the last logical partition is trimmed to the end of the extended partition",
     Entries{"p1 05 16065+2048000"},
     {"p1 05 16065+2048000", "p5 83 0+2050048"},
     OM_RESIZE_BY_ORDER,
     {"p1 05 16065+2048000", "p5 83 16128+2047937"}},
    {"without an extended partition the logical slots are left as given",
     Entries{"p1 07 16065+2048000"},
     {"p1 07 16065+1024000", "p5 83 5+10"},
     OM_RESIZE_BY_ORDER,
     {"p1 07 16065+1009664", "p5 83 5+10"}},
    {"on a disk above 2 TiB a primary ends where a table entry can still address it",
     std::nullopt,
     {"p1 07 0+6144000000"},
     OM_RESIZE_BY_ORDER,
     {"p1 07 16065+4294951230"},
     four_tib},
    {"an unchanged table comes back as given, starts and all",
     Entries{"p1 07 16065+2048000"},
     {"p1 07 999+2048000"},
     OM_RESIZE_BY_ORDER,
     {"p1 07 999+2048000"}},
    {"by location, created partitions leave the boot record and the chain record",
     Entries{"p1 07 100000000+2048000", "p3 05 120000000+20480000"},
     {"p1 07 100000000+2048000", "p2 BF 63+4096000", "p3 05 120000000+20480000",
      "p5 83 120000000+2048000"},
     OM_RESIZE_BY_LOCATION,
     {"p1 07 100000000+2048000", "p2 BF 16128+4079935", "p3 05 120000000+20480000",
      "p5 83 120000063+2047937"}},
    {"by location, a deleted partition loses its place",
     Entries{"p1 07 16065+2048000", "p2 83 2064065+409600"},
     {"p1 07 16065+2048000", "p2 00 2064065+0"},
     OM_RESIZE_BY_LOCATION,
     {"p1 07 16065+2048000"}},
    // The layouts below cannot be written; the walk alone would hand them out.
    {"a shrunk extended partition that leaves a logical one outside is refused",
     Entries{"p1 05 16065+40960000", "p5 83 16128+2048000", "p6 83 20000000+2048000"},
     {"p1 05 16065+20480000", "p5 83 16128+2048000", "p6 83 20000000+2048000"},
     OM_RESIZE_BY_ORDER,
     {}},
    {"a changed partition larger than the disk, before another changed one, is refused",
     Entries{"p1 07 16065+2048000", "p2 83 2064065+2048000"},
     {"p1 07 16065+409600000", "p2 83 2064065+4096000"},
     OM_RESIZE_BY_ORDER,
     {}},
    {"an unchanged successor by order that lies before the changed partition is refused",
     Entries{"p1 07 100000000+2048000", "p2 83 16065+2048000"},
     {"p1 07 100000000+3072000", "p2 83 16065+2048000"},
     OM_RESIZE_BY_ORDER,
     {}},
    {"a created partition moved onto its neighbour is refused",
     Entries{"p1 07 16065+2048000"},
     {"p1 07 16065+2048000", "p2 BF 0+4096000"},
     OM_RESIZE_BY_LOCATION,
     {}},
};

// Every used entry, and any unused one that still holds a place.
Entries places_of(const disk_partition_info& table)
{
    // entries_of leaves out unused slots, so a deleted partition that kept its old start would go
    // unnoticed. Such leftovers are added here with type 00, after the used entries, and then fail
    // the comparison with laid_out.
    Entries places = entries_of(table);
    for (int slot = 0; slot < OM_NUMPART; ++slot) {
        const auto& entry = table.pinfo[slot];
        // Either field alone is enough: a start without a length is still a place that the slot
        // should have given up.
        if (!is_used_partition(entry) && (entry.partition_offset_sec || entry.partition_size_sec))
            places.push_back("p" + std::to_string(slot + 1) + " 00 " +
                             std::to_string(entry.partition_offset_sec) + "+" +
                             std::to_string(entry.partition_size_sec));
    }
    return places;
}

class Layouts : public Orchestrator {};

TEST_F(Layouts, EditedTablesAreLaidOutToTheSector)
{
    for (const auto& row : layout_cases) {
        SCOPED_TRACE(row.what);
        // The framework calls SetUp once for the whole test, but every row adds its own c0d0 and
        // needs to begin without the disk of the row before.
        SetUp();
        add_disk("c0d0", row.discovered, row.sectors);
        finish_discovery();
        const PartitionTable proposed = partition_table("c0d0", row.proposed);
        // Taken before the call, because the layout must be worked out on a copy; the caller still
        // owns the proposed table and may use it again, also after a refusal.
        const Entries before = entries_of(*proposed);
        // The returned table belongs to the caller. Wrapping it at once frees it on each way out
        // of the round, the continue below included.
        const PartitionTable result{
            om_validate_and_resize_disk_partitions(0, proposed.get(), row.mode)};
        EXPECT_EQ(entries_of(*proposed), before) << "the caller's table changed";
        if (row.laid_out.empty()) {
            // The text after the comparison is evaluated only when the comparison fails, which is
            // when there is a table, so the null of a proper refusal is never dereferenced.
            EXPECT_EQ(result, nullptr) << ::testing::PrintToString(entries_of(*result));
            EXPECT_EQ(om_get_error(), OM_INVALID_DISK_PARTITION);
            continue;
        }
        // A missing table ends the whole walk here, since the lines below dereference it.
        ASSERT_NE(result, nullptr) << om_get_error();
        EXPECT_THAT(places_of(*result), ElementsAreArray(row.laid_out));
        // This holds even for the row that gives a partition of type 07 all 209715200 sectors. A
        // BF partition of that length raises the flag, as AWholeDiskTableComesBackAsGivenAndSaysSo
        // shows.
        EXPECT_EQ(install_target().whole_disk, 0);
    }
}

TEST_F(Layouts, ReLaidEntriesKeepTheirMiBFieldsInStep)
{
    // The extended partition is on the disk already and stays unchanged, so only slots 1 and 5 are
    // laid out anew, one by the cylinder rule and one by the chain record rule.
    add_disk("c0d0", Entries{"p2 05 4096000+40960000"});
    finish_discovery();
    const PartitionTable proposed =
        partition_table("c0d0", {"p1 BF 0+2048000", "p2 05 4096000+40960000", "p5 83 0+204800"});
    const PartitionTable result{
        om_validate_and_resize_disk_partitions(0, proposed.get(), OM_RESIZE_BY_ORDER)};
    ASSERT_NE(result, nullptr);
    const partition_info& first = result->pinfo[0];
    EXPECT_EQ(first.partition_offset_sec, 16065U);
    // The MiB start is rounded down: 16065 / 2048 is 7.8. The same 7 come off the size, 1000 - 7 =
    // 993 MiB, and 993 * 2048 gives the 2033664 sectors below.
    EXPECT_EQ(first.partition_offset, 7U);
    EXPECT_EQ(first.partition_size, 993U);
    EXPECT_EQ(first.partition_size_sec, 2033664U);
    // The chain record's room costs no whole MiB.
    const partition_info& logical = result->pinfo[4];
    EXPECT_EQ(logical.partition_offset_sec, 4096063U);
    EXPECT_EQ(logical.partition_size_sec, 204737U);
    // 204800 - 63 = 204737 sectors are a little less than 100 MiB, and the MiB field still says
    // 100. Working it out again from the sectors by rounding down would give 99.
    EXPECT_EQ(logical.partition_size, 100U);
    EXPECT_EQ(logical.partition_offset, 2000U);
    EXPECT_TRUE(was_written("D4 [4] (83) is the first logical partition\n"));
}

TEST_F(Layouts, AWholeDiskTableComesBackAsGivenAndSaysSo)
{
    add_disk("c0d0", Entries{"p1 07 16065+2048000"});
    finish_discovery();
    // The partition is as long as the disk and starts at sector 5, so it would run past the end. A
    // whole-disk table is neither moved nor trimmed, and even that start comes back.
    const PartitionTable proposed = partition_table("c0d0", {"p1 BF 5+209715200"});
    const PartitionTable result{
        om_validate_and_resize_disk_partitions(0, proposed.get(), OM_RESIZE_BY_ORDER)};
    ASSERT_NE(result, nullptr);
    EXPECT_THAT(entries_of(*result), ElementsAreArray(Entries{"p1 BF 5+209715200"}));
    EXPECT_EQ(install_target().whole_disk, 1);
}

TEST_F(Layouts, AnOrderWithoutPredecessorIsRefused)
{
    add_disk("c0d0", std::nullopt);
    finish_discovery();
    PartitionTable proposed = partition_table("c0d0", {"p1 07 0+2048000", "p2 83 0+2048000"});
    // With order 3 given to the second partition no entry has order 2, so the walk by order has
    // nothing to place it after. The call refuses instead of guessing a position.
    proposed->pinfo[1].partition_order = 3;
    EXPECT_EQ(om_validate_and_resize_disk_partitions(0, proposed.get(), OM_RESIZE_BY_ORDER),
              nullptr);
    EXPECT_EQ(om_get_error(), OM_INVALID_DISK_PARTITION);
}

TEST_F(Layouts, ArgumentsAreCheckedBeforeAnything)
{
    // No disk has been added yet, so the null table has to be caught before any disk is looked up.
    EXPECT_EQ(om_validate_and_resize_disk_partitions(0, nullptr, OM_RESIZE_BY_ORDER), nullptr);
    EXPECT_EQ(om_get_error(), OM_INVALID_DISK_PARTITION);
    add_disk("c0d0", std::nullopt);
    finish_discovery();
    // The table itself is fine; its disk was never discovered, which gives OM_BAD_DISK_NAME and
    // not the code for an invalid layout.
    const PartitionTable elsewhere = partition_table("c9d9", {"p1 BF 0+2048000"});
    EXPECT_EQ(om_validate_and_resize_disk_partitions(0, elsewhere.get(), OM_RESIZE_BY_ORDER),
              nullptr);
    EXPECT_EQ(om_get_error(), OM_BAD_DISK_NAME);
}

TEST_F(Layouts, FinalizingReplacesTheCommittedTableByItsLayoutByLocation)
{
    EXPECT_EQ(om_finalize_fdisk_info_for_TI(), 0) << "nothing is committed yet";
    add_disk("c0d0", Entries{"p1 07 100000000+2048000"});
    finish_discovery();
    commit("c0d0", {"p1 07 100000000+2048000", "p2 BF 0+4096000"});
    // The created partition moves from 0 to 16065 and loses those sectors, 4096000 - 16065 =
    // 4079935, so it still ends at 4096000. The existing partition does not move.
    EXPECT_EQ(om_finalize_fdisk_info_for_TI(), 1);
    EXPECT_THAT(committed(),
                ElementsAreArray(Entries{"p1 07 100000000+2048000", "p2 BF 16065+4079935"}));
    // Both partitions start at sector 100000000, so the layout is refused. The committed table
    // must then stay as it was, since it is replaced only by a layout that succeeded.
    commit("c0d0", {"p1 07 100000000+2048000", "p2 BF 100000000+4096000"});
    EXPECT_EQ(om_finalize_fdisk_info_for_TI(), 0);
    EXPECT_TRUE(was_written("D2 Partition information is invalid\n"));
    EXPECT_THAT(committed(),
                ElementsAreArray(Entries{"p1 07 100000000+2048000", "p2 BF 100000000+4096000"}));
}

} // namespace
} // namespace maestral_test
