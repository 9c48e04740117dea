// The fdisk target list made from the committed table.
#include "support.h"

#include "ti_api.h"
#include "velmora/attrs.h"

#include <gmock/gmock.h>

#include <vector>

namespace maestral_test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using namespace velmora;
using namespace velmora::maestral;

// Fills an attribute list through om_set_fdisk_target_attrs and reads it back key by key, next to
// the committed table, the log and the install target's flags. The cases add their disks, close
// discovery, and only then commit a table, because the result rests on comparing the committed
// table with the discovered one. Entries are written as slot, hexadecimal type and start+length in
// sectors, so "p2 BF 2064065+20480000" is the second primary slot. The arrays that come back are
// indexed by slot, with zeros for an unused one.
class FdiskTarget : public Orchestrator {
protected:
    AttrList list = *AttrList::make();

    // Gives 0 on success and -1 on failure, with the reason left in om_get_error. The list is a
    // member, so each test starts with a new one, but two calls within one test fill the same
    // list.
    int make() { return om_set_fdisk_target_attrs(list.get(), "c0d0"); }

    template <typename T>
    std::vector<T> array(std::optional<std::span<const T>> values)
    {
        // This check does not stop the test, so the next line still has to handle a missing array;
        // it then yields an empty vector and the matcher fails as well.
        EXPECT_TRUE(values.has_value());
        return values ? std::vector<T>(values->begin(), values->end()) : std::vector<T>{};
    }
    std::vector<bool> preserve()
    {
        // The flags arrive as boolean_t and are turned into bool, so that the expectations can be
        // written with true and false.
        const auto values = list.view().boolean_array(TI_ATTR_FDISK_PART_PRESERVE);
        EXPECT_TRUE(values.has_value());
        std::vector<bool> flags;
        if (values)
            for (const boolean_t value : *values)
                flags.push_back(value == B_TRUE);
        return flags;
    }
};

// With no table committed, the call commits the discovered one itself, and type 82 turns into BF
// on the way while start and length stay the same.
TEST_F(FdiskTarget, ALegacyPartitionIsCommittedAndConvertedWhenNothingWasCommitted)
{
    add_disk("c0d0",
             Entries{"p1 07 16065+2048000", "p2 82 2064065+20480000", "p3 83 22544065+409600"});
    finish_discovery();
    ASSERT_EQ(make(), 0);
    EXPECT_THAT(committed(),
                ElementsAreArray(Entries{"p1 07 16065+2048000", "p2 BF 2064065+20480000",
                                         "p3 83 22544065+409600"}));
    const AttrView view = list.view();
    EXPECT_EQ(view.uint32(TI_ATTR_TARGET_TYPE), TI_TARGET_TYPE_FDISK);
    EXPECT_EQ(view.string(TI_ATTR_FDISK_DISK_NAME), "c0d0");
    EXPECT_EQ(view.boolean(TI_ATTR_FDISK_WDISK_FL), false);
    // Three partitions are in use, yet the count is 4: the arrays cover the four primary slots,
    // and the unused last one is sent as zeros.
    EXPECT_EQ(view.uint16(TI_ATTR_FDISK_PART_NUM), 4);
    EXPECT_THAT(array(view.uint8_array(TI_ATTR_FDISK_PART_IDS)), ElementsAre(0x07, 0xBF, 0x83, 0));
    EXPECT_THAT(array(view.uint64_array(TI_ATTR_FDISK_PART_RSECTS)),
                ElementsAre(16065, 2064065, 22544065, 0));
    EXPECT_THAT(array(view.uint64_array(TI_ATTR_FDISK_PART_NUMSECTS)),
                ElementsAre(2048000, 20480000, 409600, 0));
    EXPECT_THAT(array(view.uint8_array(TI_ATTR_FDISK_PART_ACTIVE)), ElementsAre(0, 0, 0, 0));
    // Slot 2 keeps its sectors but not its type, 82 on the disk against BF in the table, so it is
    // not preserved. The empty slot 4 is false too.
    EXPECT_THAT(preserve(), ElementsAre(true, false, true, false));
    EXPECT_TRUE(was_written(
        "L Disk contains legacy Brenvik partition. It will be converted to Brenvik2\n"));
}

TEST_F(FdiskTarget, AnUntouchedDiskIsKeptWhole)
{
    add_disk("c0d0", Entries{"p1 07 16065+2048000", "p2 BF 2064065+20480000"});
    finish_discovery();
    ASSERT_EQ(make(), 0);
    // A disk that already has a BF primary needs no conversion, so the call succeeds without
    // committing anything.
    EXPECT_EQ(committed_target(), nullptr);
    EXPECT_EQ(list.view().uint16(TI_ATTR_FDISK_PART_NUM), 4);
    // Here even the two empty slots are true, unlike in a list made from a committed table:
    // keeping the disk whole means keeping every slot, and the type array is left out.
    EXPECT_THAT(preserve(), ElementsAre(true, true, true, true));
    EXPECT_FALSE(list.view().has(TI_ATTR_FDISK_PART_IDS));
    EXPECT_TRUE(was_written("L No changes will be done to the partition table\n"));
}

TEST_F(FdiskTarget, OnlyPrimariesAreSearchedForTheInstallPartitionOfAnUntouchedDisk)
{
    // The only BF partition is logical, in slot 5, inside the extended one of slot 1. A search
    // that went on past slot 4 would find it and the call would succeed.
    add_disk("c0d0", Entries{"p1 05 16065+40960000", "p5 BF 16128+2048000"});
    finish_discovery();
    EXPECT_EQ(make(), -1);
    EXPECT_EQ(om_get_error(), OM_NO_PARTITION_FOUND);
    EXPECT_TRUE(was_written("L Disk doesn't contain valid Brenvik partition\n"));
}

TEST_F(FdiskTarget, AWholeDiskTableNeedsNoArrays)
{
    add_disk("c0d0", std::nullopt);
    finish_discovery();
    commit("c0d0", {"p1 BF 0+209715200"});
    // The flag is set by hand, since no layout is run here; om_validate_and_resize_disk_partitions
    // is what raises it for a table such as this one.
    install_target().whole_disk = 1;
    ASSERT_EQ(make(), 0);
    std::vector<std::string> keys;
    // Passing null yields the first pair and each pair yields the next, until null ends the walk.
    // Comparing the complete key list shows that neither a partition count nor an array was added.
    for (nvpair_t* pair = nvlist_next_nvpair(list.get(), nullptr); pair;
         pair = nvlist_next_nvpair(list.get(), pair))
        keys.emplace_back(nvpair_name(pair));
    EXPECT_THAT(keys,
                ElementsAre(TI_ATTR_TARGET_TYPE, TI_ATTR_FDISK_DISK_NAME, TI_ATTR_FDISK_WDISK_FL));
    EXPECT_EQ(list.view().boolean(TI_ATTR_FDISK_WDISK_FL), true);
}

TEST_F(FdiskTarget, SwapAndDumpNeedTheRecommendedSizeLessOneGiB)
{
    // The default image and no swap recommend 12646 MiB.
    add_disk("c0d0", std::nullopt);
    finish_discovery();
    // The limit is 12646 - 1024 = 11622 MiB. A partition of exactly that size gets swap and dump,
    // one MiB less does not.
    const std::pair<std::uint64_t, int> cases[] = {{11622, 1}, {11621, 0}};
    for (const auto& [mib, verdict] : cases) {
        commit("c0d0", {"p1 BF 16065+" + std::to_string(mib * 2048)});
        // A new list for each round keeps the keys of the round before out of this one.
        AttrList fresh = *AttrList::make();
        ASSERT_EQ(om_set_fdisk_target_attrs(fresh.get(), "c0d0"), 0);
        EXPECT_EQ(install_target().create_swap_and_dump, verdict) << mib;
    }
}

// A partition under one MiB is a partition all the same, and an entry is kept on the disk only
// when it is the same partition there, sector for sector.
TEST_F(FdiskTarget, EveryPartitionIsSentAndOnlyIdenticalOnesArePreserved)
{
    // Slot 1 has 1985 sectors, fewer than the 2048 of one MiB, so its size in whole MiB is 0; a
    // test for use that relied on that size would lose it.
    add_disk("c0d0", Entries{"p1 42 63+1985", "p2 07 2048+2048000", "p3 83 2050048+409600",
                             "p4 83 2459648+409600"});
    finish_discovery();
    // Slot 2 only moves, from 2048 to 4096, with type and length unchanged, and that alone costs
    // it its preserve flag. Slot 3 changes in type and place, slots 1 and 4 in nothing.
    commit("c0d0", {"p1 42 63+1985", "p2 07 4096+2048000", "p3 BF 2869248+40960000",
                    "p4 83 2459648+409600"});
    ASSERT_EQ(make(), 0);
    const AttrView view = list.view();
    EXPECT_THAT(array(view.uint8_array(TI_ATTR_FDISK_PART_IDS)),
                ElementsAre(0x42, 0x07, 0xBF, 0x83));
    EXPECT_THAT(array(view.uint64_array(TI_ATTR_FDISK_PART_RSECTS)),
                ElementsAre(63, 4096, 2869248, 2459648));
    EXPECT_THAT(array(view.uint64_array(TI_ATTR_FDISK_PART_NUMSECTS)),
                ElementsAre(1985, 2048000, 40960000, 409600));
    EXPECT_THAT(preserve(), ElementsAre(true, false, false, true));
}

TEST_F(FdiskTarget, TheCommittedTableMustBeForThatDisk)
{
    add_disk("c0d0", Entries{"p1 BF 16065+2048000"});
    add_disk("c1d0", Entries{"p1 BF 16065+2048000"});
    finish_discovery();
    // Both disks hold the same partition, so nothing but the disk name can make the next call
    // fail.
    commit("c1d0", {"p1 BF 16065+2048000"});
    EXPECT_EQ(make(), -1);
    // This disk was never discovered, and the error code and log line checked below belong to this
    // second call.
    EXPECT_EQ(om_set_fdisk_target_attrs(list.get(), "c9d9"), -1);
    EXPECT_EQ(om_get_error(), OM_BAD_DISK_NAME);
    EXPECT_TRUE(was_written("L Bad target disk name\n"));
}

} // namespace
} // namespace maestral_test
