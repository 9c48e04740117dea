// umount: the host's umount command, and the one that zfs-fuse's zfs runs for each data set.
//
//   umount [-f] [-l] [-t TYPE] MOUNT_POINT | SPECIAL
//
// -f forces the unmount, -l detaches it at once and lets it go when it is no longer busy. A
// device (/dev/dsk/c0t0d0s0) unmounts its latest mount. Unmounting a UFS also removes the node
// of the loop device it was mounted through; the loop device itself goes with the mount.
#include "command_support.h"

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace velmora::commands {
namespace {

constexpr const char* program = "umount";

std::optional<hostdisk::MountEntry> latest_mount(const std::string& target)
{
    std::optional<hostdisk::MountEntry> found;
    for (auto& entry : hostdisk::mount_table()) {
        if (entry.mountp == target || entry.special == target)
            found = std::move(entry);
    }
    return found;
}

void remove_ufs_node(const hostdisk::MountEntry& entry)
{
    if (entry.fstype == "ufs")
        unlink(ufs_loop_node(entry.special).c_str());
}

int run(int argc, char** argv)
{
    int flags = 0;
    int option = 0;
    while ((option = getopt(argc, argv, "flt:")) != -1) {
        if (option == 'f')
            flags |= MNT_FORCE;
        else if (option == 'l')
            flags |= MNT_DETACH;
        else if (option != 't')
            return exit_usage;
    }
    if (argc - optind != 1) {
        std::fprintf(stderr, "usage: umount [-f] [-l] MOUNT_POINT | SPECIAL\n");
        return exit_usage;
    }
    std::string target = argv[optind];
    if (target.starts_with("/dev/rdsk/"))
        target.replace(0, std::strlen("/dev/rdsk/"), "/dev/dsk/");
    const auto entry = latest_mount(target);
    const auto mount_point = entry ? entry->mountp : target;
    if (umount2(mount_point.c_str(), flags) != 0)
        return fail(program, target + ": " + std::strerror(errno));
    if (entry)
        remove_ufs_node(*entry);
    return exit_ok;
}

} // namespace
} // namespace velmora::commands

int main(int argc, char** argv)
{
    return velmora::commands::run(argc, argv);
}
