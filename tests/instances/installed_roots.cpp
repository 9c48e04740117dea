/*
 * Writes a label to disk c0t0d0, fills its slices with the files of installed systems, and lists
 * what a search has left behind. The label has to be written before fill_ufs or device_link is
 * used on a slice. Systems are first built as lists of path and text, which callers may still
 * change; fill_ufs then turns them into files, folders and links on the disk. A failed ASSERT
 * returns from the helper it stands in but does not stop the caller.
 */
#include "installed_roots.h"

#include "inside.h"

#include "host/mnttab.h"
#include "host/vtoc.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace velmora::test {
namespace {

// Slice starts and sizes are multiples of this: 5 cylinders come to 80325.
constexpr std::uint32_t cylinder = 16065;
const std::string fill_point = "/mnt/fill";

} // namespace

void label_slices(const std::vector<SliceSpec>& slices)
{
    ASSERT_EQ(shell("fdisk -n -B /dev/rdsk/c0t0d0p0").status, 0);
    const int fd = open("/dev/rdsk/c0t0d0s2", O_RDWR);
    ASSERT_GE(fd, 0);
    extvtoc vtoc{};
    // On success the call returns the index of the slice that was opened, here 2 for s2, and not
    // 0.
    ASSERT_EQ(read_extvtoc(fd, &vtoc), 2);
    // Cylinder 0 stays outside the slices. With sizes 5 and 3, the first slice starts at cylinder
    // 1 and the second at 6.
    std::uint32_t next = 1;
    for (const auto& slice : slices) {
        vtoc.v_part[slice.number] = {slice.tag, 0, next * cylinder, slice.cylinders * cylinder};
        next += slice.cylinders;
    }
    ASSERT_EQ(write_extvtoc(fd, &vtoc), 0);
    close(fd);
}

void fill_ufs(int slice, const Files& files)
{
    const auto number = std::to_string(slice);
    ASSERT_EQ(shell("newfs /dev/rdsk/c0t0d0s" + number + " </dev/null >/dev/null").status, 0);
    std::filesystem::create_directories(fill_point);
    ASSERT_EQ(shell("mount -F ufs /dev/dsk/c0t0d0s" + number + " " + fill_point).status, 0);
    // List order matters: a file named twice ends up with the later text, since opening it again
    // truncates it. Callers replace the etc/vfstab of upgradable_system this way.
    for (const auto& [path, text] : files) {
        const std::filesystem::path where = fill_point + "/" + path;
        std::filesystem::create_directories(where.parent_path());
        if (text.starts_with("-> "))
            std::filesystem::create_symlink(text.substr(3), where);
        else if (path.ends_with("/"))
            std::filesystem::create_directories(where);
        else
            std::ofstream(where) << text;
    }
    // Each output stream above is a temporary, closed at the end of its statement, so no open file
    // keeps the unmount from succeeding.
    ASSERT_EQ(shell("umount " + fill_point).status, 0);
}

std::string device_link(int slice)
{
    const auto name = "/dev/dsk/c0t0d0s" + std::to_string(slice);
    return std::filesystem::read_symlink(name).string();
}

Files upgradable_system(const std::string& version, const std::vector<int>& device_links)
{
    Files files{
        {"var/sadm/system/admin/INST_RELEASE", "OS=Brenvik\nVERSION=" + version + "\nREV=0\n"},
        {"var/sadm/system/admin/.clustertoc", "CLUSTER=QORBCXall\n"},
        {"var/sadm/system/admin/CLUSTER", "CLUSTER=QORBCXall\n"},
        {"var/sadm/pkg/QORBcsu/pkginfo", "PKG=QORBcsu\n"},
        {"boot/brenvik/bootenv.rc", "setprop console text\n"},
        {"etc/release", "  Brenvik " + version + " Community Edition snv_" + version + " X86\n"},
        {"etc/vfstab", "#device\tdevice\tmount\tFS\tfsck\tmount\tmount\n"},
    };
    return with_device_links(std::move(files), device_links);
}

Files with_device_links(Files files, const std::vector<int>& slices)
{
    for (const int slice : slices) {
        const auto number = std::to_string(slice);
        files.emplace_back("dev/dsk/c0t0d0s" + number, "-> " + device_link(slice));
        files.emplace_back("dev/rdsk/c0t0d0s" + number, "-> " + device_link(slice) + ",raw");
    }
    return files;
}

std::vector<std::string> leftovers()
{
    std::vector<std::string> found;
    FILE* table = std::fopen(MNTTAB, "r");
    mnttab entry{};
    while (table != nullptr && mnttab_getmntent(table, &entry) == 0) {
        // The trailing slash leaves out a mount on /tmp itself.
        if (std::string(entry.mnt_mountp).starts_with("/tmp/"))
            found.push_back(std::string("mount ") + entry.mnt_mountp);
    }
    if (table != nullptr)
        std::fclose(table);
    // The first line of the listing is a heading, so tail starts at the second and the text is
    // empty when no swap is in use.
    const auto swaps = shell("swap -l 2>/dev/null | tail -n +2").text;
    if (!swaps.empty())
        found.push_back("swap " + swaps);
    std::ifstream zones("/run/velmora/zones");
    for (std::string line; std::getline(zones, line);)
        found.push_back("zone " + line);
    for (const auto& file : std::filesystem::directory_iterator("/tmp")) {
        if (file.path().filename().string().starts_with("td_root"))
            found.push_back("folder " + file.path().string());
    }
    return found;
}

} // namespace velmora::test
