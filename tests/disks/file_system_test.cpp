// The host's UFS on a slice, inside a sandbox: made, mounted, named in the mount table as the
// host names it, seen in use by discovery, and the runner's rules that keep commands sound.
#include "inside.h"
#include "one_disk.h"
#include "sandboxed_test.h"
#include "td_lib.h"

#include "host/mnttab.h"
#include "host/vtoc.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace velmora {
namespace {

using test::shell;

// In sectors: 255 heads of 63 sectors. Starts and sizes in a label are multiples of it.
constexpr std::uint64_t cylinder = 16065;

// A host partition over the disk with slice 0 of 20 cylinders.
void label_with_slice_zero()
{
    // Has to run first in a test, as everything else needs the slice 0 device. An ASSERT that
    // fails here returns to the test but does not end it.
    ASSERT_EQ(shell("fdisk -n -B /dev/rdsk/c0t0d0p0").status, 0);
    const int fd = open("/dev/rdsk/c0t0d0s2", O_RDWR);
    ASSERT_GE(fd, 0);
    extvtoc vtoc{};
    ASSERT_EQ(read_extvtoc(fd, &vtoc), 2);
    // Slice 0 begins one cylinder into the partition, which keeps the label in the partition's
    // first sectors out of the file system's reach. Its 20 cylinders are 321300 sectors, about 157
    // MiB.
    vtoc.v_part[0] = {V_ROOT, 0, cylinder, 20 * cylinder};
    ASSERT_EQ(write_extvtoc(fd, &vtoc), 0);
    close(fd);
}

// The device and file system type that the mount table names for a mount point, or nothing when it
// is not mounted or the table cannot be opened.
std::optional<std::pair<std::string, std::string>> mounted_at(const std::string& mount_point)
{
    FILE* table = std::fopen(MNTTAB, "r");
    mnttab pattern{};
    // getmntany compares only the fields of the pattern that are not null, so the mount point
    // alone decides. The cast is needed for the plain char pointer in the struct.
    pattern.mnt_mountp = const_cast<char*>(mount_point.c_str());
    mnttab entry{};
    std::optional<std::pair<std::string, std::string>> found;
    if (table != nullptr && getmntany(table, &entry, &pattern) == 0)
        found = std::pair{std::string(entry.mnt_special), std::string(entry.mnt_fstype)};
    if (table != nullptr)
        std::fclose(table);
    return found;
}

AttrList slice_zero()
{
    // Drops what an earlier discovery found; the tests call this again after a mount, unmount or
    // export and need the state as it is now.
    td_discovery_release();
    int count = 0;
    auto slices = test::take_lists(td_discover_slice_by_disk("c0t0d0", &count));
    EXPECT_FALSE(slices.empty());
    // Slice 0 comes before slice 2, so it is the front one. With no slices an empty list is
    // returned, and the caller's attribute checks fail instead of reading past an empty vector.
    return slices.empty() ? *AttrList::make() : std::move(slices.front());
}

TEST(FileSystem, AUfsIsMadeMountedNamedAsTheHostDoesAndSeenInUse)
{
    VELMORA_RUN_INSIDE(test::one_disk());
    label_with_slice_zero();
    // Standard input is empty, so a question from newfs cannot leave the test waiting.
    ASSERT_EQ(shell("newfs /dev/rdsk/c0t0d0s0 </dev/null >/dev/null").status, 0);
    // What the host calls ufs is ext2 on the disk, and it begins 65536 bytes into the slice, so a
    // probe at offset 0 would not look in the right place.
    EXPECT_EQ(shell("blkid -p -O 65536 -s TYPE -o value /dev/dsk/c0t0d0s0").text, "ext2\n");

    std::filesystem::create_directories("/a/var");
    ASSERT_EQ(shell("mount -F ufs /dev/dsk/c0t0d0s0 /a/var").status, 0);
    EXPECT_EQ(mounted_at("/a/var"),
              std::pair(std::string("/dev/dsk/c0t0d0s0"), std::string("ufs")));
    std::ofstream("/a/var/kept") << "bytes";
    auto slice = slice_zero();
    EXPECT_EQ(slice.view().string(TD_SLICE_ATTR_USEDBY), "mount");
    EXPECT_EQ(slice.view().string(TD_SLICE_ATTR_INUSE), "/a/var");
    // A second mount through a second loop device would corrupt the file system.
    std::filesystem::create_directories("/mnt/again");
    EXPECT_NE(shell("mount -F ufs /dev/dsk/c0t0d0s0 /mnt/again 2>/dev/null").status, 0);

    ASSERT_EQ(shell("umount /a/var").status, 0);
    EXPECT_EQ(mounted_at("/a/var"), std::nullopt);
    slice = slice_zero();
    // It was mounted at /a/var, but the last mount is given as /var, without the /a in front.
    EXPECT_EQ(slice.view().string(TD_SLICE_ATTR_LASTMNT), "/var");
    EXPECT_EQ(slice.view().string(TD_SLICE_ATTR_USEDBY), "fs");
    EXPECT_EQ(slice.view().string(TD_SLICE_ATTR_INUSE), "ufs");
    EXPECT_EQ(td_is_fstyp("c0t0d0s0", "ufs"), 1);
    EXPECT_EQ(td_is_fstyp("c0t0d0s0", "zfs"), 0);
    EXPECT_EQ(shell("fsck -m -F ufs /dev/rdsk/c0t0d0s0 >/dev/null").status, 0);

    // Read-only through the check-and-mount helper, at a path that a shell would take apart.
    const std::string odd = "/tmp/it's a \"dir\"; $(touch /tmp/pwned) `touch /tmp/pwned`";
    std::filesystem::create_directories(odd);
    // The result 1 means checked and mounted. The file written earlier shows that it is the same
    // file system, and the missing /tmp/pwned that no part of the path ran as a command.
    ASSERT_EQ(td_fsck_mount(odd.c_str(), "c0t0d0s0", 1, nullptr, "-r", "ufs"), 1);
    EXPECT_EQ(mounted_at(odd), std::pair(std::string("/dev/dsk/c0t0d0s0"), std::string("ufs")));
    EXPECT_TRUE(std::filesystem::exists(odd + "/kept"));
    EXPECT_FALSE(std::filesystem::exists("/tmp/pwned"));
    EXPECT_EQ(umount2(odd.c_str(), 0), 0);
}

TEST(FileSystem, ACheckThatASignalEndsHasFailedAndNothingIsMounted)
{
    VELMORA_RUN_INSIDE(test::one_disk());
    label_with_slice_zero();
    ASSERT_EQ(shell("newfs /dev/rdsk/c0t0d0s0 </dev/null >/dev/null").status, 0);
    {
        // The inner block closes the stream, so the script is fully written and no longer open for
        // writing when it is started.
        std::ofstream script("/tmp/killed-fsck");
        script << "#!/bin/sh\nkill -KILL $$\n";
    }
    ASSERT_EQ(chmod("/tmp/killed-fsck", 0755), 0);
    // The bind mount puts the script in the place of the real fsck, so td_fsck_mount runs it by
    // the usual path; it is taken away again at the end.
    ASSERT_EQ(mount("/tmp/killed-fsck", "/usr/sbin/fsck", nullptr, MS_BIND, nullptr), 0);
    std::filesystem::create_directories("/mnt/checked");

    EXPECT_EQ(td_fsck_mount("/mnt/checked", "c0t0d0s0", 1, nullptr, "-r", "ufs"), -4);
    EXPECT_EQ(mounted_at("/mnt/checked"), std::nullopt);
    // A command killed by a signal has no exit status of its own, and must not be taken for one
    // that returned 0.
    EXPECT_NE(td_safe_system("kill -KILL $$", 1), 0);
    umount2("/usr/sbin/fsck", 0);
}

TEST(FileSystem, ASliceThatHoldsAPoolIsInUseByItWhileImportedAndAfterExport)
{
    VELMORA_RUN_INSIDE(test::one_disk());
    label_with_slice_zero();
    const std::string zpool = "/usr/lib/velmora/zfs-fuse/zpool";
    // With no mount point for the pool, the slice can be in use only through the import and not
    // through a mounted file system.
    ASSERT_EQ(shell(zpool + " create -f -m none spool /dev/dsk/c0t0d0s0 2>/dev/null").status, 0);
    auto slice = slice_zero();
    EXPECT_EQ(slice.view().string(TD_SLICE_ATTR_USEDBY), "active_zpool");
    EXPECT_EQ(slice.view().string(TD_SLICE_ATTR_INUSE), "spool");
    ASSERT_EQ(shell(zpool + " export spool").status, 0);
    slice = slice_zero();
    EXPECT_EQ(slice.view().string(TD_SLICE_ATTR_USEDBY), "exported_zpool");
    EXPECT_EQ(slice.view().string(TD_SLICE_ATTR_LASTMNT), "");
    EXPECT_EQ(td_is_fstyp("c0t0d0s0", "zfs"), 1);
}

TEST(Runner, ACommandThatDoesNotFitItsBufferNeverRuns)
{
    VELMORA_RUN_INSIDE(test::one_disk());
    // The padding is a shell comment, so a command cut to fit would still be valid and create the
    // file. Its absence shows that the 1029 characters were refused whole.
    const std::string command = "touch /tmp/long-command-ran #" + std::string(1000, 'x');
    EXPECT_EQ(td_safe_system(command.c_str(), 1), -1);
    EXPECT_EQ(td_safe_system(command.c_str(), 0), -1);
    EXPECT_FALSE(std::filesystem::exists("/tmp/long-command-ran"));
    // A short command still runs, so the refusals above are due to the length.
    EXPECT_EQ(td_safe_system("true", 1), 0);
}

} // namespace
} // namespace velmora
