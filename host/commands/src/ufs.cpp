/*
 * Reads and writes the UFS superblock at a fixed offset of an open device, and binds the file
 * system behind it to a loop device. The superblock functions move the whole 8192-byte block with
 * pread and pwrite, so the descriptor's file position doesn't change. attach_ufs_loop takes the
 * minor shift from loop_part_shift, asks the kernel for a free number, has open_loop make the
 * node, and then configures the loop.
 */
#include "ufs.h"

#include "velmora/host/disks.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/loop.h>
#include <linux/major.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <array>
#include <bit>
#include <cerrno>
#include <cstring>
#include <memory>

namespace velmora::commands {
namespace {

using Superblock = std::array<std::uint8_t, ufs_superblock_size>;

constexpr int attach_attempts = 64;

bool read_superblock(int fd, Superblock& block)
{
    return pread(fd, block.data(), block.size(), ufs_superblock_at) ==
           static_cast<ssize_t>(block.size());
}

// True only once fsync has succeeded too, so a caller that sees true knows that the block was
// flushed and not just cached.
bool write_superblock(int fd, const Superblock& block)
{
    return pwrite(fd, block.data(), block.size(), ufs_superblock_at) ==
               static_cast<ssize_t>(block.size()) &&
           fsync(fd) == 0;
}

struct DirCloser {
    void operator()(DIR* folder) const { closedir(folder); }
};

// How far the kernel shifts a loop device's number to make its first minor, read off a loop
// device of the disks: its minor over its number.
int loop_part_shift()
{
    // Without the folder, or without a usable loop device in it, the answer is 0: minor equals
    // number.
    const std::unique_ptr<DIR, DirCloser> folder(opendir("/dev/rdsk"));
    while (folder) {
        const dirent* entry = readdir(folder.get());
        if (entry == nullptr)
            break;
        const int fd = open((std::string("/dev/rdsk/") + entry->d_name).c_str(),
                            O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0)
            continue;
        loop_info64 info{};
        struct stat node {};
        const bool known = ioctl(fd, LOOP_GET_STATUS64, &info) == 0 && fstat(fd, &node) == 0;
        close(fd);
        const auto minor_number = minor(node.st_rdev);
        // Loop 0 has minor 0 under any shift, so it tells nothing. Loop 3 with minor 24 gives 24 /
        // 3 = 8, a single bit, hence shift 3; loop 3 with minor 3 gives 1, hence shift 0.
        if (known && info.lo_number > 0 && minor_number % info.lo_number == 0 &&
            std::has_single_bit(minor_number / info.lo_number))
            return std::countr_zero(minor_number / info.lo_number);
    }
    return 0;
}

int open_loop(int index, int shift, const std::string& node)
{
    // mknod fails on a name that exists, so a node left by an earlier attempt has to go first.
    unlink(node.c_str());
    const auto number = makedev(LOOP_MAJOR, static_cast<unsigned>(index) << shift);
    if (mknod(node.c_str(), S_IFBLK | 0600, number) != 0)
        return -1;
    return open(node.c_str(), O_RDWR | O_CLOEXEC);
}

} // namespace

bool holds_ufs(int fd)
{
    Superblock block{};
    // A device too short to hold the full block counts as one without UFS, as does a failed read.
    if (!read_superblock(fd, block))
        return false;
    std::uint32_t magic = 0;
    std::memcpy(&magic, block.data() + ufs_magic_at, sizeof magic);
    return magic == ufs_magic;
}

bool write_ufs_superblock(int fd)
{
    // Starts from zeros and not from the block on the device, so an earlier mount point is wiped.
    Superblock block{};
    std::memcpy(block.data() + ufs_magic_at, &ufs_magic, sizeof ufs_magic);
    return write_superblock(fd, block);
}

bool record_ufs_mount(int fd, std::string_view mount_point)
{
    Superblock block{};
    // The name must be shorter than the field, at most 511 bytes, so that a zero byte always ends
    // it.
    if (!read_superblock(fd, block) || mount_point.size() >= ufs_mount_point_size)
        return false;
    auto* field = block.data() + ufs_mount_point_at;
    // Clears the whole field first, or the tail of a longer earlier name would stay behind a
    // shorter one.
    std::memset(field, 0, ufs_mount_point_size);
    std::memcpy(field, mount_point.data(), mount_point.size());
    return write_superblock(fd, block);
}

std::optional<UfsLoop> attach_ufs_loop(int device_fd, const std::string& node, bool read_only)
{
    const int control = open("/dev/loop-control", O_RDWR | O_CLOEXEC);
    if (control < 0)
        return std::nullopt;
    loop_config config{};
    config.fd = static_cast<__u32>(device_fd);
    // Byte 0 of the loop is the first byte of the ext2 file system, so a mount needs no offset of
    // its own.
    config.info.lo_offset = hostdisk::ufs_data_offset;
    // With autoclear the kernel frees the loop at its last close, so the returned descriptor must
    // stay open until the mount holds the device.
    config.info.lo_flags = LO_FLAGS_AUTOCLEAR | (read_only ? LO_FLAGS_READ_ONLY : 0);
    const int shift = loop_part_shift();
    for (int attempt = 0; attempt < attach_attempts; ++attempt) {
        // This names a free number but doesn't reserve it, which is why LOOP_CONFIGURE can still
        // answer EBUSY.
        const int index = ioctl(control, LOOP_CTL_GET_FREE);
        const int loop = index < 0 ? -1 : open_loop(index, shift, node);
        if (loop < 0)
            break;
        if (ioctl(loop, LOOP_CONFIGURE, &config) == 0) {
            close(control);
            return UfsLoop{loop, node};
        }
        const int error = errno;
        close(loop);
        if (error != EBUSY) // another sandbox took the number first: ask again
            break;
    }
    // unlink and close may overwrite errno, which the caller reads for the reason.
    const int error = errno;
    unlink(node.c_str());
    close(control);
    errno = error;
    return std::nullopt;
}

} // namespace velmora::commands
