// Installed instances on a machine with several roots: one that can be upgraded, with a separate
// /var, swap and zones; one too old; one whose vfstab and links point at the live system; a
// damaged one; an empty unassigned slice; and an exported pool. Found through the library and the
// orchestrator, and nothing of the search left afterwards.
#include "inside.h"
#include "installed_roots.h"
#include "one_disk.h"
#include "sandboxed_test.h"

#include "orchestrator_api.h"
#include "td_api.h"

#include "host/vtoc.h"
#include "velmora/attrs.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>
#include <utility>

namespace velmora {
namespace {

using test::shell;

const std::string zpool = "/usr/sbin/zpool";

// Each line gives a zone's name, state and root path. The web and db zones are installed, while
// fresh is just configured and must not be reported as a zone that blocks the upgrade.
std::string zone_index()
{
    return "global:installed:/\n"
           "web:installed:/zones/web\n"
           "db:installed:/zones/db\n"
           "fresh:configured:/zones/fresh\n";
}

// s0 root with /var on s1, swap on s3 and three zones; s4 an old release; s5 hostile; s6 a
// damaged file system; s7 unassigned with its /var on s6; s8 an exported pool.
void lay_out_machine()
{
    // Slices are placed in the order of this list, so s1 starts at cylinder 6 and s3 at 9. Slice 2
    // is left out because label_slices opens the disk through it and keeps its entry as read.
    test::label_slices({{0, V_ROOT, 5},
                        {1, V_VAR, 3},
                        {3, V_SWAP, 2},
                        {4, V_ROOT, 3},
                        {5, V_ROOT, 3},
                        {6, V_ROOT, 2},
                        {7, V_UNASSIGNED, 3},
                        {8, V_USR, 10}});
    auto root = test::upgradable_system("11", {0, 1, 3});
    // What lives under var goes to the /var slice.
    test::Files var;
    // The predicate also copies each matching file before it is removed, with the first four
    // characters cut off: var/sadm/pkg/QORBcsu/pkginfo becomes sadm/pkg/QORBcsu/pkginfo, relative
    // to the root of the /var slice.
    std::erase_if(root, [&](const auto& file) {
        if (!file.first.starts_with("var/"))
            return false;
        var.emplace_back(file.first.substr(4), file.second);
        return true;
    });
    // With its files moved away, the root slice would have no var folder left, and the /var slice
    // needs one to be mounted on.
    root.emplace_back("var/", "");
    // This second etc/vfstab entry comes later in the list than the one from upgradable_system, so
    // its text is the one that stays on the disk.
    root.emplace_back("etc/vfstab", "/dev/dsk/c0t0d0s1\t/dev/rdsk/c0t0d0s1\t/var\tufs\t1\tno\t-\n"
                                    "/dev/dsk/c0t0d0s3\t-\t-\tswap\t-\tno\t-\n");
    root.emplace_back("etc/zones/index", zone_index());
    // The web zone has a package record and db has none. That difference is why the test expects
    // db alone among the zones that cannot be upgraded.
    root.emplace_back("zones/web/root/var/sadm/pkg/QORBcsu/pkginfo", "PKG=QORBcsu\n");
    root.emplace_back("zones/db/root/etc/passwd", "root:x:0:0::/:/sbin/sh\n");
    root.emplace_back("zones/fresh/", "");
    test::fill_ufs(0, root);
    test::fill_ufs(1, var);
    test::fill_ufs(4, test::upgradable_system("2.6", {}));
    // Its var and tmp are the live system's, by links on that disk.
    test::fill_ufs(
        5, test::with_device_links(
               {{"etc/vfstab", "/tmp/live-swap\t-\t-\tswap\t-\tno\t-\n"
                               "/dev/dsk/c0t0d0s7\t/dev/rdsk/c0t0d0s7\t/../../usr\tufs\t2\tyes\t-\n"
                               "/dev/dsk/c0t0d0s7\t/dev/rdsk/c0t0d0s7\t/var\tufs\t1\tno\t-\n"},
                {"var", "-> /var"},
                {"tmp", "-> /tmp"}},
               {7}));
    // The file system is made whole first and damaged afterwards: dd skips 64 blocks of 1024 bytes
    // and zeroes the next 64, which are bytes 65536 to 131071.
    test::fill_ufs(6, test::upgradable_system("11", {}));
    // The ext2 behind the superblock is gone: the check fails and the slice is passed over.
    ASSERT_EQ(shell("dd if=/dev/zero of=/dev/rdsk/c0t0d0s6 bs=1024 seek=64 count=64 "
                    "conv=notrunc 2>/dev/null")
                  .status,
              0);
    // Unassigned, whole but for a /var that cannot be mounted: not an instance.
    auto unassigned = test::upgradable_system("11", {6});
    // Slice 6 holds the damaged file system, so this /var cannot be mounted. That slice must be
    // filled and damaged before the search runs, or s7 would have a /var to mount.
    unassigned.emplace_back("etc/vfstab",
                            "/dev/dsk/c0t0d0s6\t/dev/rdsk/c0t0d0s6\t/var\tufs\t1\tno\t-\n");
    test::fill_ufs(7, unassigned);
    // Without a mount point the pool adds no mount of its own, and the export below releases it,
    // so the search has to recognise it from what is on the slice.
    ASSERT_EQ(shell(zpool + " create -f -m none tank /dev/dsk/c0t0d0s8 >/dev/null 2>&1").status, 0);
    ASSERT_EQ(shell(zpool + " export tank").status, 0);
    // The swap file named in the vfstab of s5 really exists, 1 MiB of zeros. If the search added
    // it as swap, leftovers would list it.
    std::ofstream("/tmp/live-swap") << std::string(1 << 20, '\0');
}

std::map<std::string, AttrList> discovered_instances()
{
    std::map<std::string, AttrList> found;
    int count = 0;
    EXPECT_EQ(td_discover(TD_OBJ_OS_INSTANCE, &count), TD_ERR_NONE);
    std::string previous;
    while (td_get_next(TD_OBJ_OS_INSTANCE) == TD_ERR_NONE) {
        nvlist_t* list = td_attributes_get(TD_OBJ_OS_INSTANCE);
        AttrList copy{list};
        // A missing name becomes an empty string, which fails the strict comparison below, as does
        // a name that comes twice.
        const auto name = std::string(copy.view().string(TD_OS_ATTR_SLICE_NAME).value_or(""));
        EXPECT_LT(previous, name) << "sorted by slice name";
        previous = name;
        found.emplace(name, std::move(copy));
    }
    // The map keeps one entry for each name, so a repeated instance makes the two numbers differ
    // as well.
    EXPECT_EQ(static_cast<std::size_t>(count), found.size());
    return found;
}

std::vector<std::string> zones_of(const AttrList& instance)
{
    std::vector<std::string> names;
    // An absent attribute gives an empty list, so instances without blocked zones need no special
    // case.
    if (const auto zones = instance.view().string_array(TD_OS_ATTR_ZONES_NOT_UPGRADEABLE))
        for (const auto name : *zones)
            names.emplace_back(name);
    return names;
}

// An empty optional means that the attribute must be absent. For reasons, 0 covers both an absent
// attribute and one that is zero.
struct Expected {
    std::optional<std::string> version;
    std::optional<std::string> minor;
    std::optional<std::string> build;
    std::uint32_t reasons;
    std::vector<std::string> zones;
};

TEST(Instances, EachRootGetsItsReasonsAndNothingOfTheSearchIsLeft)
{
    VELMORA_RUN_INSIDE(test::one_disk());
    lay_out_machine();
    // Taken before the search because s5 asks for a mount on the live /usr. The same count
    // afterwards shows that no such mount was added.
    const auto usr_before = shell("grep -c ' /usr ' /etc/mnttab").text;

    const auto found = discovered_instances();
    // Slices 6 and 7 are missing on purpose, one damaged and one unassigned without a usable /var.
    // The build texts keep the space that follows them in etc/release, as in "snv_11 ". Release
    // 2.6 has the minor number 6, while 11 has none.
    const std::map<std::string, Expected> expected{
        {"c0t0d0s0",
         {"Brenvik_11",
          std::nullopt,
          "snv_11 ",
          TD_UPGRADE_FAIL_ZONES_NOT_UPGRADEABLE,
          {"scratch-db"}}},
        {"c0t0d0s4", {"Brenvik_2.6", "6", "snv_2.6 ", TD_UPGRADE_FAIL_OS_VERSION_TOO_OLD, {}}},
        {"c0t0d0s5",
         {std::nullopt,
          std::nullopt,
          std::nullopt,
          TD_UPGRADE_FAIL_VAR_NOT_MOUNTABLE | TD_UPGRADE_FAIL_NO_INST_RELEASE |
              TD_UPGRADE_FAIL_NO_CLUSTERTOC | TD_UPGRADE_FAIL_NO_CLUSTER |
              TD_UPGRADE_FAIL_NO_USR_PACKAGES | TD_UPGRADE_FAIL_NO_VERSION,
          {}}},
        {"c0t0d0s8", {std::nullopt, std::nullopt, "Pool member", 0, {}}},
    };
    // Equal sizes, together with the lookup of each expected name below, rule out any further
    // instance.
    ASSERT_EQ(found.size(), expected.size());
    for (const auto& [slice, want] : expected) {
        SCOPED_TRACE(slice);
        ASSERT_TRUE(found.contains(slice));
        const auto view = found.at(slice).view();
        // Copies the value into a string of its own, so that present and absent attributes compare
        // directly with the optionals in Expected.
        const auto text = [&](const char* key) {
            const auto value = view.string(key);
            return value ? std::optional<std::string>(*value) : std::nullopt;
        };
        EXPECT_EQ(text(TD_OS_ATTR_VERSION), want.version);
        EXPECT_EQ(text(TD_OS_ATTR_VERSION_MINOR), want.minor);
        EXPECT_EQ(text(TD_OS_ATTR_BUILD_ID), want.build);
        EXPECT_EQ(view.uint32(TD_OS_ATTR_NOT_UPGRADEABLE).value_or(0), want.reasons);
        EXPECT_EQ(zones_of(found.at(slice)), want.zones);
    }
    EXPECT_EQ(test::leftovers(), std::vector<std::string>{});
    EXPECT_EQ(shell("grep -c ' /usr ' /etc/mnttab").text, usr_before);
    EXPECT_EQ(std::string(td_get_rootdir()), "");

    // The orchestrator's records of the same instances, as its callers see them.
    td_discovery_release();
    ASSERT_EQ(om_initiate_target_discovery(nullptr), 0);
    uint16_t count = 0;
    upgrade_info* targets = nullptr;
    // Discovery may still be running after it has been started, so the result is polled up to 600
    // times, 100 ms apart, about a minute in all. An error other than OM_DISCOVERY_NOT_DONE ends
    // the wait at once, and the assertion after the loop prints it.
    for (int wait = 0; wait < 600 && targets == nullptr; ++wait) {
        targets = om_get_upgrade_targets(0, &count);
        if (targets == nullptr && om_get_error() != OM_DISCOVERY_NOT_DONE)
            break;
        if (targets == nullptr)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_NE(targets, nullptr) << om_get_error();
    std::map<std::string, const upgrade_info*> records;
    // The map holds pointers into the list, so it must not be used once om_free_upgrade_targets
    // has run.
    for (const upgrade_info* at = targets; at != nullptr; at = at->next)
        records[std::string(at->instance.uinfo.disk_name) + "s" +
                std::to_string(at->instance.uinfo.slice_num)] = at;
    ASSERT_TRUE(records.contains("c0t0d0s0"));
    EXPECT_EQ(records["c0t0d0s0"]->upgradable, 0);
    EXPECT_EQ(records["c0t0d0s0"]->upgrade_message_id, OM_UPGRADE_MSG_ZONE_MISCONFIGURED);
    // The names are joined into one text with a space after each, hence the space at the end.
    EXPECT_STREQ(records["c0t0d0s0"]->nonupgradeable_zones, "scratch-db ");
    ASSERT_TRUE(records.contains("c0t0d0s4"));
    EXPECT_EQ(records["c0t0d0s4"]->upgrade_message_id, OM_UPGRADE_MSG_RELEASE_UNSUPPORTED);
    // Version Brenvik_2.6 and minor 6 give Brenvik_2.6.6. The build text brings its own trailing
    // space, so two spaces stand before the slice.
    EXPECT_STREQ(records["c0t0d0s4"]->release_name, "Brenvik_2.6.6 snv_2.6  (S4)");
    ASSERT_TRUE(records.contains("c0t0d0s5"));
    // This instance has six reasons against it, but a record carries a single message, and the
    // failed /var is the one reported.
    EXPECT_EQ(records["c0t0d0s5"]->upgrade_message_id, OM_UPGRADE_MSG_VAR_MOUNT_FAILED);
    om_free_upgrade_targets(0, targets);
    EXPECT_EQ(test::leftovers(), std::vector<std::string>{});
}

TEST(Instances, WithoutSlicesOnlyThePoolOnAWholeDiskIsFound)
{
    VELMORA_RUN_INSIDE(test::one_disk(128ULL << 20));
    ASSERT_EQ(shell(zpool + " create -f -m none whole /dev/dsk/c0t0d0p0 >/dev/null 2>&1").status,
              0);
    ASSERT_EQ(shell(zpool + " export whole").status, 0);
    // The running system's swap device is noted, unless its vfstab names none.
    const std::pair<const char*, const char*> swap_lines[] = {
        {"-none\t-\t-\tswap\t-\tno\t-\n", nullptr},
        {"/dev/dsk/c0t0d0s1\t-\t-\tswap\t-\tno\t-\n", "/dev/dsk/c0t0d0s1"},
    };
    // Both passes of the loop write to this count, so the check after it sees the result of the
    // second discovery.
    int count = 0;
    for (const auto& [line, exempt] : swap_lines) {
        SCOPED_TRACE(line);
        // Opening the file truncates it, so each pass leaves one swap entry below the heading.
        std::ofstream("/etc/vfstab") << "#device\tdevice\tmount\tFS\tfsck\tmount\tmount\n" << line;
        EXPECT_EQ(td_discover(TD_OBJ_OS_INSTANCE, &count), TD_ERR_NONE);
        // EXPECT_STREQ takes two null pointers as equal and a null and a text as different, so the
        // first row demands that no device is noted. The second discovery then has to note one in
        // the same process.
        EXPECT_STREQ(td_GetExemptSwapfile(), exempt);
    }
    ASSERT_EQ(count, 1);
    ASSERT_EQ(td_get_next(TD_OBJ_OS_INSTANCE), TD_ERR_NONE);
    AttrList member{td_attributes_get(TD_OBJ_OS_INSTANCE)};
    EXPECT_EQ(member.view().string(TD_OS_ATTR_SLICE_NAME), "c0t0d0p0");
    EXPECT_EQ(member.view().string(TD_OS_ATTR_BUILD_ID), "Pool member");
    // Stricter than the first test, which reads an absent attribute as 0: here the attribute must
    // not exist at all.
    EXPECT_FALSE(member.view().has(TD_OS_ATTR_NOT_UPGRADEABLE));
    EXPECT_EQ(test::leftovers(), std::vector<std::string>{});
}

} // namespace
} // namespace velmora
