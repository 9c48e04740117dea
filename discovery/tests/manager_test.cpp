// The manager's rules that hold without any disk: kinds, cursors, end marks, names and the root.
#include "td_api.h"
#include "td_lib.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(Manager, KindsOutOfRangeAndListsNeverDiscovered)
{
    int count = 7;
    EXPECT_EQ(td_discover(static_cast<td_object_type_t>(4), &count), TD_ERR_BAD_OBJECT_TYPE);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(td_get_errno(), TD_ERR_BAD_OBJECT_TYPE);
    EXPECT_EQ(td_reset(static_cast<td_object_type_t>(9)), TD_ERR_BAD_OBJECT_TYPE);

    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(td_get_next(TD_OBJ_PARTITION), TD_ERR_END);
        EXPECT_EQ(td_attributes_get(TD_OBJ_PARTITION), nullptr);
        EXPECT_EQ(td_get_errno(), TD_ERR_END);
    }
    EXPECT_EQ(td_discovery_release(), 0);
}

TEST(Manager, AnArrayOfOnlyTheEndMarkFreesJustTheArray)
{
    auto** lists = new nvlist_t*[1];
    lists[0] = reinterpret_cast<nvlist_t*>(~std::uintptr_t{0});
    td_attribute_list_free(lists);
    td_attribute_list_free(nullptr);
}

TEST(Manager, RootIsStoredCanonicalAndEmptyForTheRunningSystem)
{
    const std::pair<const char*, const char*> cases[] = {
        {"/", ""},
        {"//", ""},
        {"/a", "/a"},
        {"/a//b/", "/a/b"},
        {"/tmp/./td_root1//", "/tmp/td_root1"},
        // Putting back the running system's root, as a caller does after a look at another.
        {"", ""},
    };
    for (const auto& [given, stored] : cases) {
        td_set_rootdir(given);
        EXPECT_STREQ(td_get_rootdir(), stored) << given;
    }
    td_set_rootdir("/kept");
    td_set_rootdir(std::string(1100, 'x').c_str());
    EXPECT_STREQ(td_get_rootdir(), "/kept");
    td_set_rootdir("/");
}

TEST(Manager, TargetSearchRefusesWhatItCannotConfigure)
{
    EXPECT_EQ(td_target_search(nullptr), TD_ERR_BAD_OBJECT_TYPE);
}

TEST(Manager, MountingTheRunningRootIsRefusedWithoutRunningAnything)
{
    EXPECT_EQ(td_fsck_mount("/", "c0t0d0s0", 1, nullptr, "-r", "ufs"), -4);
}

TEST(DiskLayer, SliceNamesEndInSAndADigitOrSZeroOrOneAndOneCharacter)
{
    const std::pair<const char*, int> cases[] = {
        {"c0t0d0s0", 1},  {"c0d0s7", 1},   {"s0s", 0},  {"c0t0d0s15", 1}, {"c0t0d0s1x", 1},
        {"c0t0d0s25", 0}, {"c0t0d0p1", 0}, {"s1", 0},   {"xs1", 1},       {"a/s1", 0},
        {"c0t0d0", 0},    {"s10", 0},      {"as10", 1},
    };
    for (const auto& [name, slice] : cases)
        EXPECT_EQ(ddm_is_slice_name(name), slice) << name;
}

} // namespace
