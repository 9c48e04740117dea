// newfs: makes the host's UFS on a device: the UFS superblock in its first 64 KiB and an ext2
// file system behind it.
//
//   newfs [-N] [-v] [-b SIZE] [-i BYTES] [-m FREE] [-T] ... DEVICE
//
// DEVICE is a disk's slice or partition (/dev/rdsk/c0t0d0s0) or another device or file, such as
// a lofi device. From a terminal it asks first, as the host's newfs does. -N only says what it
// would make; the tuning options are taken and left to ext2's defaults.
#include "command_support.h"
#include "ufs.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>

namespace velmora::commands {
namespace {

constexpr const char* program = "newfs";
constexpr const char* maker = "/usr/sbin/mke2fs";
constexpr std::uint64_t least_bytes = 1024 * 1024 + hostdisk::ufs_data_offset;

std::optional<std::uint64_t> size_of(int fd)
{
    struct stat node {};
    if (fstat(fd, &node) != 0)
        return std::nullopt;
    if (S_ISREG(node.st_mode))
        return static_cast<std::uint64_t>(node.st_size);
    std::uint64_t bytes = 0;
    if (S_ISBLK(node.st_mode) && ioctl(fd, BLKGETSIZE64, &bytes) == 0)
        return bytes;
    return std::nullopt;
}

// A disk's raw device names the same bytes as its block device, which is what mke2fs takes.
std::string block_path(const std::string& path)
{
    if (const auto device = hostdisk::device_of_path(path); device && !device->optical())
        return "/dev/dsk/" + device->name();
    return path;
}

bool confirmed(const std::string& path)
{
    if (isatty(STDIN_FILENO) == 0)
        return true;
    std::cout << "newfs: construct a new file system " << path << ": (y/n)? " << std::flush;
    std::string reply;
    return std::getline(std::cin, reply) && (reply == "y" || reply == "yes");
}

int make(const std::string& path, bool dry_run)
{
    const auto target = block_path(path);
    const int fd = open(target.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return fail(program, path + ": " + std::strerror(errno));
    const auto bytes = size_of(fd);
    if (!bytes || *bytes < least_bytes) {
        close(fd);
        return fail(program, path + ": too small for a file system, or of no known size");
    }
    const auto data_kib = (*bytes - hostdisk::ufs_data_offset) / 1024;
    std::printf("%s: %llu sectors, a UFS over %llu KiB\n", path.c_str(),
                static_cast<unsigned long long>(*bytes / 512),
                static_cast<unsigned long long>(data_kib));
    if (dry_run) {
        close(fd);
        return exit_ok;
    }
    const int status =
        run_program({maker, "-q", "-F", "-t", "ext2", "-E",
                     "offset=" + std::to_string(hostdisk::ufs_data_offset) + ",nodiscard", target,
                     std::to_string(data_kib) + "k"});
    const bool made = status == 0 && write_ufs_superblock(fd);
    close(fd);
    return made ? exit_ok : fail(program, path + ": the file system could not be made");
}

int run(int argc, char** argv)
{
    bool dry_run = false;
    int option = 0;
    while ((option = getopt(argc, argv, "NvTa:b:c:C:d:f:i:m:n:o:r:s:t:")) != -1) {
        if (option == 'N')
            dry_run = true;
        else if (option == '?')
            return exit_usage;
    }
    if (argc - optind != 1) {
        std::fprintf(stderr, "usage: newfs [-N] [-v] [options] DEVICE\n");
        return exit_usage;
    }
    const std::string path = argv[optind];
    if (!dry_run && !confirmed(path))
        return exit_failed;
    return make(path, dry_run);
}

} // namespace
} // namespace velmora::commands

int main(int argc, char** argv)
{
    return velmora::commands::run(argc, argv);
}
