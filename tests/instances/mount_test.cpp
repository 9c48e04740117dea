// The mounting module on an installed root that the search's own helper mounted read-only: each
// vfstab of the table mounts, adds swap, or refuses as it should, and td_umount_all undoes what it
// did and nothing else.
#include "inside.h"
#include "installed_roots.h"
#include "one_disk.h"
#include "sandboxed_test.h"

#include "td_api.h"
#include "td_lib.h"

#include "host/vtoc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace velmora {
namespace {

using test::shell;

const std::string line_s1 = "/dev/dsk/c0t0d0s1\t/dev/rdsk/c0t0d0s1\t";
const std::string line_s4 = "/dev/dsk/c0t0d0s4\t/dev/rdsk/c0t0d0s4\t";

struct Case {
    const char* name;
    std::string vfstab;
    int result;
    std::vector<std::string> mounted; // below the root, in the order of mounting
    std::vector<std::string> swapped; // while mounted, besides the one in use before
    std::string failed = {};          // the device named as the one whose mount failed
};

const std::vector<Case> cases{
    {"retry",
     line_s4 + "/export/home\tufs\t2\tyes\t-\n" + line_s1 + "/export\tufs\t2\tyes\t-\n",
     0,
     {"/export", "/export/home"},
     {}},
    {"six_fields", line_s1 + "/export\tufs\t2\tyes\n", TD_MOUNT_FAILED, {}, {}},
    {"skipped",
     "# a comment\n\n" + line_s1 + "/export\tufs\t2\tyes\trw,ro\n" + line_s4 +
         "/export\tufs\t2\tno\t-\n",
     0,
     {},
     {}},
    {"var_at_boot_or_not", line_s1 + "/var\tufs\t2\tno\t-\n", 0, {"/var"}, {}},
    {"dot_dot",
     line_s1 + "/../../usr\tufs\t2\tyes\t-\n",
     TD_MOUNT_FAILED,
     {},
     {},
     "/dev/dsk/c0t0d0s1"},
    {"linked_out",
     line_s1 + "/opt\tufs\t2\tyes\t-\n",
     TD_MOUNT_FAILED,
     {},
     {},
     "/dev/dsk/c0t0d0s1"},
    {"swap_file_outside",
     "/tmp/live-swap\t-\t-\tswap\t-\tno\t-\n",
     TD_MOUNT_FAILED,
     {},
     {},
     "/tmp/live-swap"},
    {"swap_devices",
     "/dev/dsk/c0t0d0s3\t-\t-\tswap\t-\tno\t-\n/dev/dsk/c0t0d0s10\t-\t-\tswap\t-\tno\t-\n",
     0,
     {},
     {"/dev/dsk/c0t0d0s3"}},
};

void lay_out_root()
{
    test::label_slices({{0, V_ROOT, 5},
                        {1, V_UNASSIGNED, 3},
                        {3, V_SWAP, 2},
                        {4, V_UNASSIGNED, 3},
                        {10, V_SWAP, 2}});
    auto root = test::with_device_links(
        {{"export/", ""}, {"var/", ""}, {"opt", "-> /usr"}, {"tmp", "-> /tmp"}}, {1, 3, 4, 10});
    for (const auto& row : cases)
        root.emplace_back(std::string("etc/vfstab.") + row.name, row.vfstab);
    test::fill_ufs(0, root);
    test::fill_ufs(1, {{"home/", ""}});
    test::fill_ufs(4, {});
    std::ofstream("/tmp/live-swap") << std::string(1 << 20, '\0');
}

std::vector<std::string> mounted_below(const std::string& root)
{
    std::vector<std::string> found;
    std::ifstream table("/etc/mnttab");
    for (std::string line; std::getline(table, line);) {
        std::istringstream words(line);
        std::string special;
        std::string point;
        words >> special >> point;
        if (point.starts_with(root + "/"))
            found.push_back(point.substr(root.size()));
    }
    return found;
}

std::vector<std::string> swap_devices()
{
    std::vector<std::string> found;
    std::istringstream listing(shell("swap -l 2>/dev/null | tail -n +2").text);
    for (std::string line; std::getline(listing, line);)
        found.push_back(line.substr(0, line.find_first_of(" \t")));
    return found;
}

TEST(Mounting, EachVfstabMountsOrRefusesAndIsUndoneNewestFirst)
{
    VELMORA_RUN_INSIDE(test::one_disk());
    lay_out_root();
    const std::string root = "/tmp/installed";
    std::filesystem::create_directories(root);
    ASSERT_EQ(td_fsck_mount(root.c_str(), "c0t0d0s0", 1, nullptr, "-r", "ufs"), 1);
    td_set_rootdir(root.c_str());
    // A device whose name begins as another's is not taken for it.
    ASSERT_EQ(shell("swap -a /dev/dsk/c0t0d0s10").status, 0);
    const auto usr_before = shell("grep -c ' /usr ' /etc/mnttab").text;

    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const auto vfstab = root + "/etc/vfstab." + row.name;
        EXPECT_EQ(td_mount_and_add_swap_from_vfstab(vfstab.c_str()), row.result);
        EXPECT_EQ(td_get_failed_mntdev(), row.failed);
        EXPECT_EQ(mounted_below(root), row.mounted);
        auto swapped = row.swapped;
        swapped.push_back("/dev/dsk/c0t0d0s10");
        auto swaps = swap_devices();
        std::sort(swaps.begin(), swaps.end());
        std::sort(swapped.begin(), swapped.end());
        EXPECT_EQ(swaps, swapped);
        EXPECT_EQ(td_umount_all(), 0);
        EXPECT_EQ(mounted_below(root), std::vector<std::string>{});
        EXPECT_EQ(swap_devices(), std::vector<std::string>{"/dev/dsk/c0t0d0s10"});
        EXPECT_EQ(shell("grep -c ' /usr ' /etc/mnttab").text, usr_before);
    }

    // A file system whose check finds faults is repaired before it is mounted.
    for (const char* change : {"sif <2> links_count 7", "ssv state 0"})
        ASSERT_EQ(shell(std::string("debugfs -w -R '") + change +
                        "' '/dev/dsk/c0t0d0s4?offset=65536' >/dev/null 2>&1")
                      .status,
                  0);
    ASSERT_EQ(shell("fsck -m -F ufs /dev/rdsk/c0t0d0s4 >/dev/null 2>&1").status >> 8, 32);
    EXPECT_EQ(td_mount_filesys("/dev/dsk/c0t0d0s4", "/dev/rdsk/c0t0d0s4", "/export", "ufs", "-", 0),
              0);
    EXPECT_EQ(mounted_below(root), std::vector<std::string>{"/export"});
    EXPECT_STREQ(td_get_fs_type((root + "/export/lost+found").c_str()), "ufs");
    EXPECT_EQ(td_get_fs_type(nullptr), nullptr);
    EXPECT_EQ(td_umount_all(), 0);
    EXPECT_EQ(shell("fsck -m -F ufs /dev/rdsk/c0t0d0s4 >/dev/null 2>&1").status, 0);

    // This root has no vfstab of its own. It stays mounted: it was mounted here, not by the
    // module.
    EXPECT_EQ(td_mount_and_add_swap("c0t0d0s0"), -1);
    EXPECT_EQ(td_mount_and_add_swap_from_vfstab((root + "/etc/none").c_str()), TD_MOUNT_NO_VFSTAB);
    EXPECT_TRUE(std::filesystem::exists(root + "/etc/vfstab.retry"));
    EXPECT_EQ(td_umount_all(), 0);
    EXPECT_TRUE(std::filesystem::exists(root + "/etc/vfstab.retry"));
    EXPECT_EQ(shell("umount " + root).status, 0);
    td_set_rootdir("/");
}

} // namespace
} // namespace velmora
