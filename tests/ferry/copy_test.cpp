// Copies made by libferry inside sandboxes, onto real pools and file systems, read back with
// stat, getfattr and cmp.
#include "ferry.h"
#include "sandboxed_test.h"
#include "velmora/attrs.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using testing::HasSubstr;

constexpr std::uint64_t gibibyte = 1ULL << 30;
constexpr std::uint64_t mebibyte = 1ULL << 20;

struct Shell {
    int status;
    std::string output;
};

// Runs a script in bash and returns its wait status with standard output and errors in one text.
// Each single quote in the script becomes '\'' so that the outer shell passes it on unchanged:
// it's turns into it'\''s. The status stays -1 when the pipe cannot be opened.
Shell shell(const std::string& script)
{
    const std::string command = "bash -c '" + [&] {
        std::string quoted;
        for (const char c : script)
            quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return quoted;
    }() + "' 2>&1";
    Shell result{-1, {}};
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return result;
    char chunk[4096];
    while (const std::size_t got = std::fread(chunk, 1, sizeof chunk, pipe))
        result.output.append(chunk, got);
    result.status = pclose(pipe);
    return result;
}

// A pool on the machine's first disk, mounted at /a, that records no access times of its own.
void make_pool()
{
    // Access times are off so that reading the copy back does not change the very times that are
    // compared.
    const auto made = shell("zpool create -f tpool c0t0d0p0 && zfs set mountpoint=/a tpool && "
                            "zfs set atime=off tpool");
    ASSERT_EQ(made.status, 0) << made.output;
}

struct Report {
    int percent;
    std::string text;
    std::thread::id thread;
};
// Global because the progress callback is a plain function pointer and has nowhere to carry state.
// It holds the reports of the latest copy only.
std::vector<Report> reports;

void remember(std::int16_t percent, const char* text)
{
    // The text is copied into a string, so the report does not depend on how long the caller keeps
    // its buffer. The thread is noted for the progress test.
    reports.push_back({percent, text, std::this_thread::get_id()});
}

int copy(const char* source, const char* target)
{
    // Starts each copy with no reports, so that front and back belong to this one. The transfer is
    // described by four attributes, and the && chain stops at the first that cannot be added.
    reports.clear();
    auto list = velmora::AttrList::make();
    EXPECT_TRUE(list && list->add_uint32(TM_ATTR_MECHANISM, TM_MECHANISM_CPIO) &&
                list->add_uint32(TM_CPIO_ACTION, TM_CPIO_ENTIRE) &&
                list->add_string(TM_CPIO_SRC_MNTPT, source) &&
                list->add_string(TM_CPIO_DST_MNTPT, target));
    return TM_perform_transfer(list->get(), remember);
}

// Every kind of entry, with owners, set-id bits, a mode the umask would spoil, distinct access
// and modification times, hard and symbolic links, holes, nodes, extended attributes, a folder
// without write permission, and two mounts inside: a tmpfs, which is not the system's, and a
// read-only bind of another file system, which is.
constexpr const char* source_tree = R"sh(set -e
mkdir -p /tmp/src && /usr/bin/mount -t tmpfs -o noatime,mode=0751 source /tmp/src
cd /tmp/src
head -c 300000 /dev/urandom >data
printf x >setuid && chmod 4755 setuid
printf y >setgid && chown 0:50 setgid && chmod 2750 setgid
printf z >owned && chown 1234:5678 owned && chmod 0600 owned
printf w >wide && chmod 0666 wide
: >empty
mkdir -m 1777 sticky && mkdir -p deep/er/est && printf e >deep/er/est/file
mkdir readonly && printf r >readonly/file && chmod 0555 readonly
ln data deep/data-link
ln -s data link && chown -h 12:34 link && ln -s /nowhere dangling
truncate -s 64M sparse && printf s | dd of=sparse bs=1 seek=1048576 conv=notrunc status=none
printf t >>sparse
mknod char c 1 3 && mknod block b 7 0 && mkfifo fifo && chown 7:8 fifo
python3 -c "import os, stat; os.mknod(\"sock\", stat.S_IFSOCK | 0o755)"
setfattr -n user.note -v hello data && setfattr -n trusted.secret -v 42 owned
setfattr -n security.capability -v 0sAQAAAgAgAAAAAAAAAAAAAAAAAAA= setuid
setfattr -n user.folder -v deep deep && setfattr -h -n trusted.link -v yes link
mkdir scratch && /usr/bin/mount -t tmpfs -o noatime,mode=0710 scratch scratch && echo gone >scratch/file
mkdir -p /machine/kept && echo kept >/machine/kept/file && mkdir ro
/usr/bin/mount --bind /machine/kept ro
find . -depth -exec touch -h -a -d "2001-02-03 04:05:06.123456789" {} + \
              -exec touch -h -m -d "2002-03-04 05:06:07.987654321" {} +
/usr/bin/mount -o remount,bind,ro ro
)sh";

enum class Times { seconds, nanoseconds };

// What stat says of every entry under a root, but the contents of the tmpfs mount: kind and
// mode, owner, size, links, times and device numbers. Folders' sizes and link counts are the
// file system's own and left out. The pool keeps whole seconds of a time.
std::map<std::string, std::string> listing(const std::string& root, Times times)
{
    // Seconds are compared as plain numbers and nanoseconds as full date texts, depending on what
    // the target can keep.
    const std::string format = times == Times::seconds ? "%X|%Y" : "%x|%y";
    // The prune pattern matches what is below scratch but not scratch itself, so the mount point's
    // own mode, owner and times are still compared. Names end in a zero byte between find and
    // xargs, which keeps odd names whole.
    const auto listed = shell("cd " + root + R"sh( && find . -path ./scratch/\* -prune -o -print0 |
        xargs -0 stat -c "%n|%F|%a|%u|%g|%s|%h|)sh" +
                              format + "|%t:%T\"");
    EXPECT_EQ(listed.status, 0) << listed.output;
    std::map<std::string, std::string> entries;
    std::istringstream lines(listed.output);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> fields;
        std::istringstream split(line);
        for (std::string field; std::getline(split, field, '|');)
            fields.push_back(field);
        // The fields are name, kind, mode, user, group, size, links, the two times and the device
        // numbers, so 5 and 6 are size and links. For a folder both become a dash.
        if (fields.size() > 6 && fields[1] == "directory")
            fields[5] = fields[6] = "-";
        std::string kept;
        for (std::size_t i = 1; i < fields.size(); ++i)
            kept += fields[i] + "|";
        // Keyed by name, so the order in which find meets the entries does not matter when two
        // trees are compared.
        entries[fields.empty() ? line : fields[0]] = kept;
    }
    return entries;
}

// getfattr's dump, by file: names and values of every namespace that root may read.
std::map<std::string, std::set<std::string>> xattrs(const std::string& root)
{
    // Here -h looks at symbolic links themselves, and -m - asks for every namespace instead of the
    // user one alone.
    const auto dumped = shell("cd " + root + " && getfattr -R -h -d -m - . 2>/dev/null");
    std::map<std::string, std::set<std::string>> found;
    std::istringstream lines(dumped.output);
    std::string file;
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("# file: "))
            file = line.substr(8);
        else if (!line.empty())
            found[file].insert(line);
    }
    return found;
}

TEST(Copy, KeepsEveryKindOfEntryOnAPool)
{
    velmora::test::TestMachine machine;
    machine.disk("c0t0d0", 2 * gibibyte);
    VELMORA_RUN_INSIDE(machine);
    make_pool();
    const auto made = shell(source_tree);
    ASSERT_EQ(made.status, 0) << made.output;
    // Taken before the copy, so that a time which the copying itself changed in the source would
    // show as a difference and not appear on both sides.
    const auto before = listing("/tmp/src", Times::seconds);

    ASSERT_EQ(copy("/tmp/src", "/a"), TM_SUCCESS) << reports.back().text;

    EXPECT_EQ(listing("/a", Times::seconds), before);
    // The folder scratch must exist on the pool, as the listing above includes it, but be empty.
    EXPECT_EQ(shell("ls -A /a/scratch").output, "") << "the tmpfs inside is not copied";
    EXPECT_EQ(shell("cat /a/ro/file").output, "kept\n") << "the read-only bind is";
    // Stops at the first file that differs, and cmp's message then appears in the failure. The
    // listing compares only attributes, so this is the check of the contents.
    const auto same = shell("cd /tmp/src && for f in data setuid setgid owned wide empty "
                            "deep/er/est/file readonly/file sparse ro/file; do "
                            "cmp $f /a/$f || exit 1; done");
    EXPECT_EQ(same.status, 0) << same.output;
    // Both names give the same inode number, which uniq folds into one line; two separate copies
    // would give 2.
    EXPECT_EQ(shell("stat -c %i /a/data /a/deep/data-link | uniq | wc -l").output, "1\n");
    EXPECT_EQ(shell("readlink /a/link /a/dangling").output, "data\n/nowhere\n");
    EXPECT_TRUE(xattrs("/a").empty()) << "the pool has no extended attributes";
}

TEST(Copy, KeepsNanosecondsHolesAndExtendedAttributesWhereTheTargetHasThem)
{
    velmora::test::TestMachine machine;
    VELMORA_RUN_INSIDE(machine);
    // The target is a tmpfs, which keeps nanoseconds and extended attributes, so this test can
    // compare what the pool drops. No disk is needed for it.
    const auto made =
        shell(std::string(source_tree) +
              "mkdir -p /tmp/dst && /usr/bin/mount -t tmpfs -o noatime target /tmp/dst");
    ASSERT_EQ(made.status, 0) << made.output;

    ASSERT_EQ(copy("/tmp/src", "/tmp/dst"), TM_SUCCESS) << reports.back().text;

    const auto found = xattrs("/tmp/dst");
    EXPECT_EQ(found, xattrs("/tmp/src"));
    EXPECT_THAT(found.at("setuid"), testing::Contains(HasSubstr("security.capability=")));
    EXPECT_THAT(found.at("link"), testing::Contains("trusted.link=\"yes\""));
    EXPECT_EQ(listing("/tmp/dst", Times::nanoseconds), listing("/tmp/src", Times::nanoseconds));
    // The pool's block counts lag behind its writes, so holes are read back here.
    const auto blocks = shell("stat -c %b /tmp/dst/sparse");
    // stat counts blocks of 512 bytes. The file is 64 MiB and one byte long but has data in just
    // two places, so under 1 MiB in use means that the gaps were not written out.
    EXPECT_LT(std::stoull(blocks.output) * 512, mebibyte) << "the holes are kept";
}

TEST(Copy, AFullPoolFailsAndNamesTheFile)
{
    velmora::test::TestMachine machine;
    // 300 MiB cannot fit on a disk of 160 MiB, and random bytes rule out that compression makes
    // them fit.
    machine.disk("c0t0d0", 160 * mebibyte);
    VELMORA_RUN_INSIDE(machine);
    make_pool();
    const auto made = shell("mkdir -p /tmp/src/sub && head -c 300M /dev/urandom >/tmp/src/sub/big");
    ASSERT_EQ(made.status, 0) << made.output;

    EXPECT_EQ(copy("/tmp/src", "/a"), TM_E_NO_SPACE);

    ASSERT_FALSE(reports.empty());
    // The last report names the file by its path on the target, followed by the system's own text
    // for the error.
    EXPECT_THAT(reports.back().text, HasSubstr("/a/sub/big: No space left on device"));
}

TEST(Copy, ProgressNeverGoesBackwardsAndComesOnTheCallingThread)
{
    velmora::test::TestMachine machine;
    machine.disk("c0t0d0", 2 * gibibyte);
    VELMORA_RUN_INSIDE(machine);
    make_pool();
    const auto made = shell("mkdir -p /tmp/src && cd /tmp/src && for i in 1 2 3 4 5 6 7 8; do "
                            "head -c 32M /dev/urandom >file$i; done");
    ASSERT_EQ(made.status, 0) << made.output;

    ASSERT_EQ(copy("/tmp/src", "/a"), TM_SUCCESS);

    // At least a first, a middle and a last report. As an ASSERT it also keeps front and back from
    // being used on an empty vector.
    ASSERT_GE(reports.size(), 3U);
    EXPECT_EQ(reports.front().percent, 0);
    EXPECT_EQ(reports.back().percent, 100);
    bool between = false;
    for (std::size_t i = 0; i < reports.size(); ++i) {
        // Reports that came from another thread would need a lock around the vector, which
        // remember does not take.
        EXPECT_EQ(reports[i].thread, std::this_thread::get_id());
        // The first report has nothing before it, and i - 1 would wrap round to a huge index.
        // Equal percentages in a row are allowed.
        if (i > 0) {
            EXPECT_GE(reports[i].percent, reports[i - 1].percent) << reports[i].text;
        }
        // Stays true once a report lies strictly between 0 and 100, so a copy that jumps straight
        // from start to end fails.
        between = between || (reports[i].percent > 0 && reports[i].percent < 100);
    }
    EXPECT_TRUE(between) << "256 MiB onto the pool takes several reports";
}

} // namespace
