// The committed slice table: its edits, its settling around the install slice, the VTOC target
// list, and the swap slice of a machine with little memory.
#include "support.h"

#include "ti_api.h"
#include "velmora/attrs.h"

#include <gmock/gmock.h>

namespace maestral_test {
namespace {

using ::testing::ElementsAre;
using namespace velmora;
using namespace velmora::maestral;

// The install partition's slice area, two alternate cylinders short of the partition.
constexpr std::uint64_t area = 209699135 - 2 * cylinder;

// One disk whose BF partition starts at the second cylinder and runs to the end, 16065 + 209699135
// = 209715200, discovered and committed alike. Slices are written as number, tag and start+length,
// with starts counted from the beginning of the partition; tag 2 is root and 3 is swap. A test
// commits a slice table, edits it through the library, settles it with om_finalize_vtoc_for_TI and
// then reads the table or the attribute list. No slice table is committed during set-up, because
// some tests need it absent.
class Slices : public Orchestrator {
protected:
    void SetUp() override
    {
        Orchestrator::SetUp();
        add_disk("c0d0", Entries{"p1 BF 16065+209699135"});
        finish_discovery();
        commit("c0d0", {"p1 BF 16065+209699135"});
    }
    void commit_slices(const Entries& slices)
    {
        const SliceTable table = slice_table("c0d0", slices);
        ASSERT_EQ(om_set_slice_info(0, table.get()), 0);
    }
    // Needs a committed slice table. The slices come in the table's own order, not by number: new
    // ones stand at the end, so slice 0 may follow slice 8.
    static Entries slices() { return slices_of(*committed_target()->dslices); }
    // Makes a new list on every call, so a key seen in one list cannot come from an earlier one.
    static AttrList vtoc_list()
    {
        AttrList list = *AttrList::make();
        EXPECT_EQ(om_set_vtoc_target_attrs(list.get(), "c0d0"), 0);
        return list;
    }
};

TEST_F(Slices, WithoutSliceCallsTheDefaultLayoutHoldsTheRootPoolOnSlice0)
{
    // 99 is no slice number, so the 0 expected below must have been written by the call.
    std::uint8_t slice = 99;
    char* disk = nullptr;
    EXPECT_EQ(om_get_device_target_info(&slice, &disk), 0);
    EXPECT_EQ(slice, 0);
    EXPECT_STREQ(disk, "c0d0");
    const AttrList list = vtoc_list();
    EXPECT_EQ(list.view().uint32(TI_ATTR_TARGET_TYPE), TI_TARGET_TYPE_VTOC);
    EXPECT_EQ(list.view().string(TI_ATTR_SLICE_DISK_NAME), "c0d0");
    EXPECT_EQ(list.view().boolean(TI_ATTR_SLICE_DEFAULT_LAYOUT), true);
    EXPECT_FALSE(list.view().has(TI_ATTR_CREATE_SWAP_SLICE));

    // The swap key appears only once the machine needs its swap on a slice, and no slice table has
    // to be committed for it.
    need_swap(1488, true);
    EXPECT_EQ(vtoc_list().view().boolean(TI_ATTR_CREATE_SWAP_SLICE), true);
    EXPECT_TRUE(swap_slice_in_use());
}

TEST_F(Slices, ReservedPreservedAndUnknownSlicesAreRefused)
{
    commit_slices({"s3 0 0+1000"});
    ASSERT_EQ(om_preserve_slice(3), 1);
    // 2, 8 and 9 are reserved even though this table does not contain them, and 3 is preserved, so
    // the overwrite option helps none of them. 16 is past the last slice number and gets a
    // different code.
    const std::pair<std::uint8_t, std::uint16_t> cases[] = {{2, OM_SLICE_PROTECTED},
                                                            {8, OM_SLICE_PROTECTED},
                                                            {9, OM_SLICE_PROTECTED},
                                                            {3, OM_SLICE_PROTECTED},
                                                            {16, OM_NULL_ARGUMENT}};
    for (const auto& [id, code] : cases) {
        EXPECT_EQ(om_create_slice(id, 0, 0, OM_ON_EXISTS_OVERWRITE), 0) << int{id};
        EXPECT_EQ(om_get_error(), code) << int{id};
    }
    EXPECT_EQ(om_delete_slice(8), 0);
    EXPECT_EQ(om_delete_slice(3), 0);
    EXPECT_EQ(om_get_error(), OM_SLICE_PROTECTED);
    EXPECT_EQ(om_preserve_slice(16), 0);
    EXPECT_THAT(slices(), ElementsAre("s3 0 0+1000"));
}

TEST_F(Slices, AnExistingSliceIsReplacedOnlyWhenAskedTo)
{
    commit_slices({"s4 0 0+1000"});
    EXPECT_EQ(om_create_slice(4, 2000, 0, OM_ON_EXISTS_REFUSE), 0);
    EXPECT_EQ(om_get_error(), OM_CREATE_REFUSED);
    // 5 is none of the known options. It is treated like a refusal, with one more line in the log,
    // and the slice stays as it was.
    EXPECT_EQ(om_create_slice(4, 2000, 0, 5), 0);
    EXPECT_EQ(om_get_error(), OM_CREATE_REFUSED);
    EXPECT_TRUE(was_written(
        "D2 unrecognized \"on exists\" option while attempting to create slice 4 when it it "
        "already exists in the VTOC. Specify \"overwrite\" or take the default.\n"));
    EXPECT_THAT(slices(), ElementsAre("s4 0 0+1000"));
    EXPECT_EQ(om_create_slice(4, 2000, 0, OM_ON_EXISTS_OVERWRITE), 1);
    EXPECT_THAT(slices(), ElementsAre("s4 0 0+2000"));
}

TEST_F(Slices, ASizedSliceNeedsOneCylinderLessThanItGets)
{
    const std::uint64_t size = 1000000;
    // Slice 0 is sized to leave 1000000 - 16065 = 983935 sectors free, one cylinder short of the
    // request.
    const std::uint64_t taken = area - (size - cylinder);
    commit_slices({"s0 2 0+" + std::to_string(taken)});
    // The slice still gets its full 1000000 sectors. It ends 16065 past the area, within the two
    // alternate cylinders that the area leaves out, and after that not even a single sector can be
    // had.
    EXPECT_EQ(om_create_slice(3, size, 0, OM_ON_EXISTS_REFUSE), 1);
    EXPECT_THAT(slices(), ElementsAre("s0 2 0+" + std::to_string(taken),
                                      "s3 0 " + std::to_string(taken) + "+1000000"));
    EXPECT_EQ(om_create_slice(4, 1, 0, OM_ON_EXISTS_REFUSE), 0);
    EXPECT_TRUE(was_written("D2 failure to find unused region of size 1\n"));
}

TEST_F(Slices, SettlingKeepsOnlyPreservedAndNewSlicesOnceOneIsPreserved)
{
    commit_slices({"s0 2 0+1000000", "s1 0 1000000+1000000", "s2 5 0+209667005",
                   "s3 0 2000000+1000000", "s8 1 0+16065"});
    ASSERT_EQ(om_preserve_slice(3), 1);
    ASSERT_EQ(om_finalize_vtoc_for_TI(0), 1);
    // Slices 0 and 1 were in the committed table and are neither preserved nor new, so they go,
    // while the reserved 2 and 8 stay. Slice 0 is then made again as the install slice in the
    // largest free region: from the end of slice 3 at 3000000 to 209667005, which is 206667005
    // sectors.
    EXPECT_THAT(slices(), ElementsAre("s2 5 0+209667005", "s3 0 2000000+1000000", "s8 1 0+16065",
                                      "s0 2 3000000+206667005"));
    std::uint8_t slice = 99;
    char* disk = nullptr;
    EXPECT_EQ(om_get_device_target_info(&slice, &disk), 0);
    EXPECT_EQ(slice, 0);
    const AttrList list = vtoc_list();
    EXPECT_FALSE(list.view().has(TI_ATTR_SLICE_DEFAULT_LAYOUT));
    const auto parts = list.view().uint16_array(TI_ATTR_SLICE_PARTS);
    ASSERT_TRUE(parts);
    // The parts follow the order of the table, so the install slice that was made last also comes
    // last here.
    EXPECT_THAT(std::vector<std::uint16_t>(parts->begin(), parts->end()), ElementsAre(2, 3, 8, 0));
}

TEST_F(Slices, SettlingTheDefaultLayoutCreatesNothing)
{
    commit_slices({});
    // An empty slice table means the default layout. Settling succeeds but adds no slice 0, and
    // the flag checked below tells vtoc_list's call to announce that layout instead.
    EXPECT_EQ(om_finalize_vtoc_for_TI(0), 1);
    EXPECT_THAT(slices(), ElementsAre());
    EXPECT_TRUE(slice_edits().use_whole_partition_for_slice_0);
}

TEST_F(Slices, AReservedInstallSliceIsRefused)
{
    commit_slices({"s8 1 0+16065"});
    // Settling accepts the reserved number; it is om_get_device_target_info that turns it down,
    // with 1 where success is 0.
    ASSERT_EQ(om_finalize_vtoc_for_TI(8), 1);
    std::uint8_t slice = 99;
    char* disk = nullptr;
    EXPECT_EQ(om_get_device_target_info(&slice, &disk), 1);
    EXPECT_TRUE(was_written("D2 A reserved slice (8) was specified as the install slice.\n"));
}

TEST_F(Slices, OverlappingSlicesAreNotSettled)
{
    // Slice 0 covers sectors 0 to 1000000 and slice 1 starts at 1000000, so they share exactly one
    // sector. A length of 1000000 would only make them touch.
    commit_slices({"s0 2 0+1000001", "s1 3 1000000+1000"});
    EXPECT_EQ(om_finalize_vtoc_for_TI(0), 0);
    EXPECT_EQ(om_get_error(), OM_OVERLAPPING_SLICES);
}

TEST_F(Slices, DeletingTheInstallPartitionVoidsTheSliceTable)
{
    commit_slices({"s0 2 0+1000"});
    // The slices belonged to this partition, so slice 0 must not turn up again in the table that
    // the next call starts.
    ASSERT_EQ(om_delete_partition(1, 0, 0), 1);
    ASSERT_EQ(om_create_slice(4, 0, 0, OM_ON_EXISTS_REFUSE), 1);
    // Without the partition the area is the disk less its alternate cylinders.
    EXPECT_THAT(slices(), ElementsAre("s4 0 0+" + std::to_string(disk_sectors - 2 * cylinder)));
}

TEST_F(Slices, ASmallMachineGetsSlice1AsSwapOnce)
{
    need_swap(1488, true);
    commit_slices({});
    // This first creation also looks after swap: slice 1 is put at the front with 1488 * 2048 =
    // 3047424 sectors, and the root slice, asked for with size 0, gets what is left of the area.
    ASSERT_EQ(om_create_slice(0, 0, 2, OM_ON_EXISTS_REFUSE), 1);
    const std::string swap = "s1 3 0+" + std::to_string(1488 * 2048);
    const std::string root = "s0 2 3047424+" + std::to_string(area - 1488 * 2048);
    EXPECT_THAT(slices(), ElementsAre(swap, root));
    EXPECT_TRUE(swap_slice_in_use());
    EXPECT_EQ(vtoc_list().view().boolean(TI_ATTR_CREATE_SWAP_SLICE), true);
    // The check has done its work: a removed swap slice stays removed.
    ASSERT_EQ(om_delete_slice(1), 1);
    // Slice 1 now comes back with the tag asked for, 0, in the gap that the swap slice left. If
    // the check ran again here, the user could never get rid of the swap slice.
    EXPECT_EQ(om_create_slice(1, 0, 0, OM_ON_EXISTS_REFUSE), 1);
    EXPECT_THAT(slices(), ElementsAre(root, "s1 0 0+3047424"));
}

// The swap slice that the library made is one of the new slices that settling keeps, so the
// swap that the VTOC list announces is there.
TEST_F(Slices, SettlingAroundAPreservedSliceKeepsTheNewSwapSlice)
{
    need_swap(1488, true);
    commit_slices({"s3 0 0+1000000"});
    ASSERT_EQ(om_preserve_slice(3), 1);
    ASSERT_EQ(om_create_slice(0, 0, 2, OM_ON_EXISTS_REFUSE), 1);
    // Slice 3 is preserved, so settling drops slices that are neither preserved nor new. Slice 1
    // was made by the library and not asked for by the caller, and has to count as new all the
    // same.
    ASSERT_EQ(om_finalize_vtoc_for_TI(0), 1);
    const std::uint64_t swap_end = 1000000 + 1488 * 2048;
    EXPECT_THAT(slices(), ElementsAre("s3 0 0+1000000", "s1 3 1000000+3047424",
                                      "s0 2 " + std::to_string(swap_end) + "+" +
                                          std::to_string(area - swap_end)));
    EXPECT_EQ(vtoc_list().view().boolean(TI_ATTR_CREATE_SWAP_SLICE), true);
}

// Asking for the sizes first (as the disk screen does) decides that swap lives on slice 1; the
// slice still has to be looked at before it is given to swap.
TEST_F(Slices, APreservedSlice1WithDataNeverBecomesSwap)
{
    need_swap(1488, true);
    commit_slices({"s1 0 0+1000000"});
    ASSERT_EQ(om_preserve_slice(1), 1);
    // Slice 1 has tag 0, so it is taken to hold data. The root slice is still created, and the
    // trouble is reported only through the flag and the log, not through the return value.
    ASSERT_EQ(om_create_slice(0, 0, 2, OM_ON_EXISTS_REFUSE), 1);
    EXPECT_TRUE(slice_edits().swap_slice_1_failure);
    EXPECT_TRUE(was_written(
        "D2 Slice 1 contains user data and cannot be used as swap. Installation may fail.\n"));
    ASSERT_EQ(om_finalize_vtoc_for_TI(0), 1);
    EXPECT_THAT(slices(),
                ElementsAre("s1 0 0+1000000", "s0 2 1000000+" + std::to_string(area - 1000000)));
    // No swap may be announced here, because the list would then promise a slice that still holds
    // the user's data.
    EXPECT_FALSE(vtoc_list().view().has(TI_ATTR_CREATE_SWAP_SLICE));
    EXPECT_FALSE(swap_slice_in_use());
}

TEST_F(Slices, ASwapSlice1IsUsedAsItIs)
{
    need_swap(1488, true);
    // The slice has 1000000 sectors, about 488 MiB, against the 1488 MiB needed. Its swap tag is
    // enough: it is neither enlarged nor replaced, and settling places slice 0 behind it.
    commit_slices({"s1 3 0+1000000"});
    ASSERT_EQ(om_finalize_vtoc_for_TI(0), 1);
    EXPECT_FALSE(slice_edits().swap_slice_1_failure);
    EXPECT_TRUE(was_written("D4 Slice 1 exists and defined as swap.  Slice 1 will be used as the "
                            "swap volume for the installation.\n"));
    EXPECT_THAT(slices(),
                ElementsAre("s1 3 0+1000000", "s0 2 1000000+" + std::to_string(area - 1000000)));
    EXPECT_TRUE(swap_slice_in_use());
}

TEST_F(Slices, NothingIsEditedBeforeASliceTableIsCommitted)
{
    EXPECT_EQ(om_create_slice(0, 0, 2, OM_ON_EXISTS_REFUSE), 0);
    EXPECT_EQ(om_get_error(), OM_NULL_ARGUMENT);
    EXPECT_EQ(om_finalize_vtoc_for_TI(0), 0);
    AttrList list = *AttrList::make();
    // With this flag left on, the call would describe the default layout and succeed without any
    // slice table, as the first test of this fixture shows.
    slice_edits().use_whole_partition_for_slice_0 = false;
    EXPECT_EQ(om_set_vtoc_target_attrs(list.get(), "c0d0"), OM_TARGET_INSTANTIATION_FAILED);
}

} // namespace
} // namespace maestral_test
