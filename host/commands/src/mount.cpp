// mount: the host's mount command.
//
//   mount                                        the mount table, one entry a line
//   mount [-F TYPE] [-r] [-o OPTIONS] [-O] SPECIAL MOUNT_POINT
//
// TYPE is ufs (the default for a disk device), hsfs, lofs, tmpfs, or a type of the Linux kernel;
// -t TYPE says the same, for the scripts of this system that speak Linux. -r and the option ro
// mount read-only; -O is taken and changes nothing. A UFS is mounted
// through a loop device of its own, whose node names the slice (see velmora/host/disks.h); a
// read-write mount records its mount point in the UFS superblock, as the host does. A UFS that
// is mounted already is refused: two mounts through two loop devices would each cache the file
// system and corrupt it.
#include "command_support.h"
#include "ufs.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace velmora::commands {
namespace {

constexpr const char* program = "mount";

struct Request {
    std::string type;
    unsigned long flags = 0;
    std::string data; // the options that the kernel's file system takes
    std::string special;
    std::string mount_point;
};

// The host's options that a Linux mount knows as flags; the host's UFS options that ext2 lacks
// (logging, largefiles, ...) are dropped.
void take_options(Request& request, const std::string& options)
{
    std::size_t at = 0;
    while (at <= options.size()) {
        const auto stop = std::min(options.find(',', at), options.size());
        const auto word = options.substr(at, stop - at);
        at = stop + 1;
        if (word == "ro")
            request.flags |= MS_RDONLY;
        else if (word == "nosuid")
            request.flags |= MS_NOSUID;
        else if (word == "nodev" || word == "nodevices")
            request.flags |= MS_NODEV;
        else if (word == "noexec")
            request.flags |= MS_NOEXEC;
        else if (word == "noatime")
            request.flags |= MS_NOATIME;
        else if (word == "remount")
            request.flags |= MS_REMOUNT;
        else if (!word.empty() && word != "rw" && request.type != "ufs")
            request.data += (request.data.empty() ? "" : ",") + word;
    }
}

void print_table()
{
    for (const auto& entry : hostdisk::mount_table())
        std::printf("%s on %s type %s %s\n", entry.mountp.c_str(), entry.special.c_str(),
                    entry.fstype.c_str(), entry.options.c_str());
}

bool mounted(const std::string& special)
{
    for (const auto& entry : hostdisk::mount_table()) {
        if (entry.special == special)
            return true;
    }
    return false;
}

int mount_ufs(const Request& request)
{
    const auto found = ufs_block_device(program, request.special);
    if (!found)
        return exit_failed;
    const auto& block = *found;
    if (mounted(block))
        return fail(program, block + " is already mounted");
    const bool read_only = (request.flags & MS_RDONLY) != 0;
    const int fd = open(block.c_str(), (read_only ? O_RDONLY : O_RDWR) | O_CLOEXEC);
    if (fd < 0)
        return fail(program, block + ": " + std::strerror(errno));
    if (!holds_ufs(fd)) {
        close(fd);
        return fail(program, block + ": not a UFS file system");
    }
    const auto node = ufs_loop_node(block);
    const auto loop = attach_ufs_loop(fd, node, read_only);
    if (!loop) {
        const int error = errno;
        close(fd);
        return fail(program, block + ": no loop device: " + std::strerror(error));
    }
    const int status =
        ::mount(node.c_str(), request.mount_point.c_str(), "ext2", request.flags, nullptr);
    const int error = errno;
    close(loop->fd);
    if (status != 0) {
        unlink(node.c_str());
        close(fd);
        return fail(program, block + " on " + request.mount_point + ": " + std::strerror(error));
    }
    if (!read_only && !record_ufs_mount(fd, request.mount_point))
        std::fprintf(stderr, "%s: %s: the mount point was not recorded\n", program, block.c_str());
    close(fd);
    return exit_ok;
}

int mount_other(Request request)
{
    const char* source = request.special.c_str();
    if (request.type == "hsfs") {
        request.type = "iso9660";
        request.flags |= MS_RDONLY;
    } else if (request.type == "lofs") {
        request.flags |= MS_BIND;
    } else if (request.type == "zfs") {
        return fail(program, "a ZFS data set is mounted with zfs mount");
    }
    const char* type = request.type == "lofs" ? nullptr : request.type.c_str();
    const char* data = request.data.empty() ? nullptr : request.data.c_str();
    if (::mount(source, request.mount_point.c_str(), type, request.flags, data) != 0)
        return fail(program,
                    request.special + " on " + request.mount_point + ": " + std::strerror(errno));
    // A bind mount takes the read-only flag only when it is made again.
    if (request.type == "lofs" && (request.flags & MS_RDONLY) != 0 &&
        ::mount(nullptr, request.mount_point.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY,
                nullptr) != 0)
        return fail(program, request.mount_point + ": cannot make it read-only");
    return exit_ok;
}

int run(int argc, char** argv)
{
    Request request;
    std::string options;
    int option = 0;
    while ((option = getopt(argc, argv, "F:t:ro:Om")) != -1) {
        switch (option) {
        case 'F':
        case 't':
            request.type = optarg;
            break;
        case 'r':
            request.flags |= MS_RDONLY;
            break;
        case 'o':
            options = optarg;
            break;
        case 'O':
        case 'm':
            break;
        default:
            return exit_usage;
        }
    }
    if (optind == argc && request.type.empty() && options.empty()) {
        print_table();
        return exit_ok;
    }
    if (argc - optind != 2) {
        std::fprintf(stderr, "usage: mount [-F TYPE] [-r] [-o OPTIONS] SPECIAL MOUNT_POINT\n");
        return exit_usage;
    }
    request.special = argv[optind];
    request.mount_point = argv[optind + 1];
    if (request.type.empty())
        request.type =
            request.special.starts_with("/dev/dsk/") || request.special.starts_with("/dev/lofi/")
                ? "ufs"
                : "";
    if (request.type.empty())
        return fail(program, request.special + ": give its type with -F");
    take_options(request, options);
    return request.type == "ufs" ? mount_ufs(request) : mount_other(request);
}

} // namespace
} // namespace velmora::commands

int main(int argc, char** argv)
{
    return velmora::commands::run(argc, argv);
}
