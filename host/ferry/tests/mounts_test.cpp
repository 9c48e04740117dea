/*
 * Checks how mount lines become crossings, on fixed text instead of the machine's own mounts. The
 * first three tests build a table and ask it about paths; the last calls the two parsing functions
 * directly.
 */
#include "mounts.h"

#include <gtest/gtest.h>

namespace velmora::ferry {
namespace {

// Lines as a sandboxed live system shows them, with the target pool at /a.
constexpr const char* live_system = R"(74 70 0:50 / / rw,nosuid - tmpfs tmpfs rw
81 74 0:49 / /usr ro,nosuid,nodev - overlay overlay ro,lowerdir=/x:/y
82 74 0:9 / /proc rw,nosuid - proc proc rw
83 74 0:52 / /dev rw,nosuid - tmpfs tmpfs rw
97 74 0:55 / /etc rw,nosuid,nodev - overlay overlay rw,lowerdir=/proc/self/fd/9,upperdir=/u
111 97 254:0 /etc/ld.so.cache /etc/ld.so.cache ro,nosuid - ext4 /dev/vda rw
101 74 0:61 / /tmp rw,nosuid,nodev - tmpfs tmpfs rw
129 74 254:0 /tmp/fm /machine rw,nosuid,nodev - ext4 /dev/vda rw
102 74 0:62 / /run rw,nosuid,nodev - tmpfs tmpfs rw,mode=755
53 74 0:64 / /a rw,relatime - fuse.zfs rpool rw,user_id=0
54 53 0:65 / /a/export rw,relatime - fuse.zfs rpool/export rw,user_id=0
60 74 0:66 / /media\040disc ro,relatime - iso9660 /dev/sr0 ro
61 74 0:67 / /ro-tmp ro,relatime - tmpfs tmpfs ro
62 74 0:68 / /pool rw,relatime - zfs rpool rw
)";

// Cases that are easy to break: "/ro-tmp" is read-only yet skipped as a tmpfs, "/media disc" is
// written with \040 in the table, "/usr/lib" lies below a mount without being one, and "/abc"
// merely begins like the target "/a".
TEST(Mounts, TheRunningSystemIsCopiedAndTheRestOnlyHasItsMountPoint)
{
    const auto table = MountTable::from_text(live_system, "/a");
    const struct {
        const char* path;
        Crossing crossing;
    } cases[] = {
        {"/usr", Crossing::copy},
        {"/etc", Crossing::copy},
        {"/etc/ld.so.cache", Crossing::copy},
        {"/media disc", Crossing::copy},
        {"/proc", Crossing::skip},
        {"/dev", Crossing::skip},
        {"/tmp", Crossing::skip},
        {"/machine", Crossing::skip},
        {"/run", Crossing::skip},
        {"/ro-tmp", Crossing::skip},
        {"/pool", Crossing::skip},
        {"/a", Crossing::skip},
        {"/a/export", Crossing::skip},
        {"/usr/lib", Crossing::none},
        {"/etc/passwd", Crossing::none},
        {"/abc", Crossing::none},
    };
    for (const auto& c : cases)
        EXPECT_EQ(table.at(c.path), c.crossing) << c.path;
}

TEST(Mounts, TheTargetIsSkippedEvenWhereNothingIsMounted)
{
    // With no mounts at all, the skips can come only from the target path. "/srv/newer" shows that
    // it is matched by whole names.
    const auto table = MountTable::from_text("", "/srv/new");
    EXPECT_EQ(table.at("/srv/new"), Crossing::skip);
    EXPECT_EQ(table.at("/srv/new/usr"), Crossing::skip);
    EXPECT_EQ(table.at("/srv/newer"), Crossing::none);
}

TEST(Mounts, ALaterMountAtThePlaceHidesTheEarlierOne)
{
    // The first line alone would be copied, being a read-only ext4 mount; the writable tmpfs over
    // it decides.
    const auto table = MountTable::from_text("1 0 0:1 / /usr ro - ext4 /dev/a ro\n"
                                             "2 0 0:2 / /usr rw - tmpfs tmpfs rw\n",
                                             "/a");
    EXPECT_EQ(table.at("/usr"), Crossing::skip);
}

TEST(Mounts, EscapedPathsAndBrokenLines)
{
    EXPECT_EQ(unescape_mount_path(R"(/a\040b\011c\012d\134e)"), "/a b\tc\nd\\e");
    // An escape needs three digits, so this short one stays as it is.
    EXPECT_EQ(unescape_mount_path(R"(/end\04)"), R"(/end\04)");
    // Without the " - " separator there is no file system type to read.
    EXPECT_TRUE(parse_mountinfo_line("1 0 0:1 / /x rw").path.empty());
    EXPECT_TRUE(parse_mountinfo_line("").path.empty());
    // The number of optional fields before the separator varies. Read-only comes from the mount's
    // own options, "ro", and not from the file system's "rw" at the end.
    const auto mount = parse_mountinfo_line("1 0 0:1 / /x ro shared:1 master:2 - ext4 /dev/a rw");
    EXPECT_EQ(mount.path, "/x");
    EXPECT_EQ(mount.fstype, "ext4");
    EXPECT_TRUE(mount.read_only);
}

} // namespace
} // namespace velmora::ferry
