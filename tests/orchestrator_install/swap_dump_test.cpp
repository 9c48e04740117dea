// How the space beside the software is shared by the swap and dump volumes.
#include "install_state.h"
#include "support.h"

#include "ti_api.h"
#include "velmora/attrs.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace maestral_test {
namespace {

using ::testing::ElementsAreArray;
using namespace velmora;
using namespace velmora::maestral;

// One request and its outcome, with sizes in MiB. In the requests, 0 leaves a volume out, while -1
// leaves its size open, so that a minimum for it is counted beside the other volume.
struct Row {
    std::int32_t swap;
    std::int32_t dump;
    std::uint64_t available;
    bool required_only;
    // The volumes made, "name:MiB", or the install-log line of the refusal.
    std::vector<std::string> volumes;
    // Null when the request is expected to succeed; otherwise `volumes` stays empty and is not
    // looked at.
    const char* refusal;
};

// Joins the parallel arrays of names, sizes and types by index into "name:MiB" strings, checking
// count, pool name and types on the way. A list without these arrays gives an empty vector.
std::vector<std::string> volumes_of(const AttrList& list)
{
    const AttrView view = list.view();
    std::vector<std::string> volumes;
    const auto names = view.string_array(TI_ATTR_ZFS_VOL_NAMES);
    const auto sizes = view.uint32_array(TI_ATTR_ZFS_VOL_MB_SIZES);
    const auto types = view.uint16_array(TI_ATTR_ZFS_VOL_TYPES);
    EXPECT_EQ(view.uint16(TI_ATTR_ZFS_VOL_NUM), names ? names->size() : 0);
    EXPECT_EQ(view.string(TI_ATTR_ZFS_VOL_POOL_NAME), "rpool");
    for (std::size_t i = 0; names && sizes && types && i < names->size(); ++i) {
        // Any name other than "swap" is held to the dump type, so a volume of a third kind would
        // need its own branch here.
        const std::uint16_t expected =
            (*names)[i] == "swap" ? TI_ZFS_VOL_TYPE_SWAP : TI_ZFS_VOL_TYPE_DUMP;
        EXPECT_EQ((*types)[i], expected);
        volumes.push_back(std::string{(*names)[i]} + ":" + std::to_string((*sizes)[i]));
    }
    return volumes;
}

class SwapAndDump : public Orchestrator {};

TEST_F(SwapAndDump, RequestsAreSplitOrRefusedAsTheSpaceAllows)
{
    // The refusals follow from sums: 4096 + 4096 = 8192 exceeds 6000, 2000 + 256 = 2256 exceeds
    // 2100, and 600 + 512 = 1112 exceeds 1000. A swap of 5990 out of 6000 fits because a dump of
    // 0, unlike -1, adds no minimum. The last row expects 512 although 100 is available, so the
    // required swap is not held to that limit.
    const Row rows[] = {
        {1024, 512, 6000, false, {"swap:1024", "dump:512"}, nullptr},
        {0, 1024, 6000, false, {"dump:1024"}, nullptr},
        {5990, 0, 6000, false, {"swap:5990"}, nullptr},
        {4096,
         4096,
         6000,
         false,
         {},
         "L Not enough space available for swap&dump specified in manifest, 8192 required (4096 "
         "swap requested + 4096 dump requested), only 6000 space available\n"},
        {2000,
         -1,
         2100,
         false,
         {},
         "L Not enough space available for swap specified in manifest, 2256 required (2000 swap "
         "requested + 256 MIN_DUMP_SIZE), only 2100 space available\n"},
        {-1,
         600,
         1000,
         false,
         {},
         "L Not enough space available for dump specified in manifest, 1112 required (600 dump "
         "requested + 512 MIN_SWAP_SPACE), only 1000 space available\n"},
        {0, 0, 6000, false, {}, "L No ZFS Volume information configured\n"},
        // Only the swap the machine needs, raised to the smallest useful volume.
        {-1, -1, 100, true, {"swap:512"}, nullptr},
    };
    need_swap(100, false);
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.swap) + " " + std::to_string(row.dump));
        // The requested sizes reach the function through the shared install state and not as
        // arguments; both are set in each pass so that nothing carries over from the row before.
        install_state().requested_swap_size = row.swap;
        install_state().requested_dump_size = row.dump;
        std::optional<AttrList> list;
        const int result = prepare_zfs_volume_attrs(list, row.available, row.required_only);
        if (row.refusal) {
            EXPECT_EQ(result, -1);
            // The refusal lines differ from row to row, so a line logged for an earlier row cannot
            // satisfy a later one.
            EXPECT_TRUE(was_written(row.refusal));
            continue;
        }
        ASSERT_EQ(result, 0);
        ASSERT_TRUE(list.has_value());
        EXPECT_EQ(list->view().uint32(TI_ATTR_TARGET_TYPE), TI_TARGET_TYPE_ZFS_VOLUME);
        // The comparison is ordered: swap has to come before dump.
        EXPECT_THAT(volumes_of(*list), ElementsAreArray(row.volumes));
    }
}

TEST_F(SwapAndDump, TheRootPoolGoesOntoTheSliceOfTheDisk)
{
    std::optional<AttrList> list;
    // The last argument is the slice number: disk c0t0d0 with 0 becomes the device c0t0d0s0.
    ASSERT_EQ(prepare_zfs_root_pool_attrs(list, "c0t0d0", 0), 0);
    EXPECT_EQ(list->view().uint32(TI_ATTR_TARGET_TYPE), TI_TARGET_TYPE_ZFS_RPOOL);
    EXPECT_EQ(list->view().string(TI_ATTR_ZFS_RPOOL_NAME), "rpool");
    EXPECT_EQ(list->view().string(TI_ATTR_ZFS_RPOOL_DEVICE), "c0t0d0s0");
}

} // namespace
} // namespace maestral_test
