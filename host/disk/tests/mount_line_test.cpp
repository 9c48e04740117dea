/*
 * Checks the two steps a mount line goes through: parse_mount_line with both line forms and both
 * field count faults, and host_entry with a machine of one disk and one optical drive. The second
 * test feeds entries straight to host_entry, so its table does not depend on the parser.
 */
#include "velmora/device_names.h"
#include "velmora/host/disks.h"

#include <gtest/gtest.h>

namespace velmora::hostdisk {
namespace {

TEST(MountLine, KernelAndHostFormsAndTheirFaults)
{
    LineFault fault{};
    auto entry = parse_mount_line("/dev/dsk/c0t0d0s0 /a\\040b ext2 rw,relatime 0 0\n", fault);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->mountp, "/a b");
    EXPECT_EQ(entry->options, "rw,relatime");
    // The kernel's trailing 0 0 is not the time; this is the entry's default.
    EXPECT_EQ(entry->time, "0");

    entry = parse_mount_line("rpool\t/rpool\tzfs\trw\t1700000000\n", fault);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->fstype, "zfs");
    EXPECT_EQ(entry->time, "1700000000");

    EXPECT_FALSE(parse_mount_line("a b c\n", fault));
    EXPECT_EQ(fault, LineFault::too_few);
    // Seven fields against the kernel form's six; the three above fall short of the least four.
    EXPECT_FALSE(parse_mount_line("a b c d 0 0 7\n", fault));
    EXPECT_EQ(fault, LineFault::too_many);
    // Once the newline is stripped no field is left, which counts as too few.
    EXPECT_FALSE(parse_mount_line("\n", fault));
    EXPECT_EQ(fault, LineFault::too_few);
    // A backslash at the end, or before fewer than three octal digits, stays as it is.
    entry = parse_mount_line("x\\04 /m\\ tmpfs rw 0 0", fault);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->special, "x\\04");
}

TEST(MountLine, DevicesAreNamedAsTheHostNamesThem)
{
    const auto machine = parse_machine("[disk c0t0d0]\n[optical c1t0d0]\n[install]\n"
                                       "medium = c1t0d0\n",
                                       "machine.ini");
    const auto disk = *machine.disk("c0t0d0");
    const auto slice = device_names(disk, "s0")->block_node;
    // Built without a controller, like the drive in the text above, so both lead to the same
    // physical path.
    const auto medium = device_names({.name = "c1t0d0"}, "s0")->block_node;
    struct Case {
        MountEntry kernel;
        const char* special;
        const char* fstype;
    };
    // The first two rows differ in the ufs mark, which changes the type but not the device name.
    // The vfat, tmpfs and loop rows must come out unchanged.
    const Case cases[] = {
        {{slice + ",ufs", "/a", "ext2", "rw"}, "/dev/dsk/c0t0d0s0", "ufs"},
        {{slice, "/mnt", "ext2", "rw"}, "/dev/dsk/c0t0d0s0", "ext2"},
        {{"/dev/dsk/c0t0d0p1", "/mnt", "vfat", "rw"}, "/dev/dsk/c0t0d0p1", "vfat"},
        {{"rpool/ROOT/velmora", "/a", "fuse", "rw"}, "rpool/ROOT/velmora", "zfs"},
        {{"overlay", "/.cdrom", "overlay", "rw"}, medium.c_str(), "hsfs"},
        {{"tmpfs", "/tmp", "tmpfs", "rw"}, "tmpfs", "tmpfs"},
        {{"/dev/loop7", "/x", "ext4", "rw"}, "/dev/loop7", "ext4"},
    };
    for (const auto& c : cases) {
        const auto entry = host_entry(c.kernel, &machine);
        EXPECT_EQ(entry.special, c.special) << c.kernel.special;
        EXPECT_EQ(entry.fstype, c.fstype) << c.kernel.special;
        EXPECT_EQ(entry.mountp, c.kernel.mountp);
    }
}

} // namespace
} // namespace velmora::hostdisk
