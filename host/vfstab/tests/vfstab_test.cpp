// The vfstab calls on a table with comments, empty fields and broken lines.
#include "host/vfstab.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

FILE* table(const std::string& text)
{
    // The temporary file goes away when it is closed; the rewind makes the first read start at the
    // top.
    FILE* file = std::tmpfile();
    std::fputs(text.c_str(), file);
    std::rewind(file);
    return file;
}

TEST(Vfstab, EntriesFieldsAndBrokenLines)
{
    // After the two good entries come a line of six fields, one of eight, and one of 1034
    // characters, of which the first read takes 1024.
    FILE* file = table("#device\tto fsck\tmount\n\n"
                       "  /dev/dsk/c0t0d0s3\t-\t-\tswap\t-\tno\t-\n"
                       "/dev/dsk/c0t0d0s1 /dev/rdsk/c0t0d0s1 /var ufs 1 no logging\n"
                       "/dev/dsk/c0t0d0s4 /dev/rdsk/c0t0d0s4 /opt ufs 2 yes\n"
                       "a b c d e f g h\n" +
                       std::string(VFS_LINE_MAX + 10, 'x') + "\n" +
                       "/dev/dsk/c0t0d0s5 - /export ufs - yes -\n");
    vfstab entry{};
    ASSERT_EQ(getvfsent(file, &entry), 0);
    EXPECT_STREQ(entry.vfs_special, "/dev/dsk/c0t0d0s3");
    EXPECT_EQ(entry.vfs_fsckdev, nullptr);
    EXPECT_STREQ(entry.vfs_fstype, "swap");
    EXPECT_EQ(entry.vfs_mntopts, nullptr);
    ASSERT_EQ(getvfsent(file, &entry), 0);
    EXPECT_STREQ(entry.vfs_mountp, "/var");
    EXPECT_STREQ(entry.vfs_mntopts, "logging");
    EXPECT_EQ(getvfsent(file, &entry), VFS_TOOFEW);
    EXPECT_EQ(getvfsent(file, &entry), VFS_TOOMANY);
    EXPECT_EQ(getvfsent(file, &entry), VFS_TOOLONG);
    // Reaching /export shows that the last ten characters of the long line were thrown away; left
    // in place, they would come back as a line with too few fields.
    ASSERT_EQ(getvfsent(file, &entry), 0);
    EXPECT_STREQ(entry.vfs_mountp, "/export");
    EXPECT_EQ(getvfsent(file, &entry), -1);

    std::rewind(file);
    ASSERT_EQ(getvfsfile(file, &entry, "/var"), 0);
    EXPECT_STREQ(entry.vfs_special, "/dev/dsk/c0t0d0s1");
    std::rewind(file);
    vfstab pattern{};
    pattern.vfs_fstype = const_cast<char*>("swap");
    ASSERT_EQ(getvfsany(file, &entry, &pattern), 0);
    EXPECT_STREQ(entry.vfs_special, "/dev/dsk/c0t0d0s3");
    // There is no rewind here, so the search starts after the swap entry, passes /var and stops at
    // the six-field line with its code.
    EXPECT_NE(getvfsspec(file, &entry, "/dev/dsk/c0t0d0s3"), 0);
    std::fclose(file);
}

} // namespace
