// The host's UFS as it stands on Linux: a UFS superblock in the first 64 KiB of the device (its
// magic number and the last mount point, where the host's readers look for them) and a real
// ext2 file system behind it, from 64 KiB on.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmora::commands {

inline constexpr std::uint64_t ufs_superblock_at = 8192;
inline constexpr std::size_t ufs_superblock_size = 8192;
inline constexpr std::size_t ufs_magic_at = 1372;
inline constexpr std::uint32_t ufs_magic = 0x011954;
inline constexpr std::size_t ufs_mount_point_at = 212;
inline constexpr std::size_t ufs_mount_point_size = 512;

bool holds_ufs(int fd);
// A new superblock that records no mount yet.
bool write_ufs_superblock(int fd);
// Records the mount point as the last one, as the host does at each read-write mount.
bool record_ufs_mount(int fd, std::string_view mount_point);

// The loop device through which a UFS is mounted, over `fd` from the ext2 file system on.
struct UfsLoop {
    int fd = -1;      // held until the mount is made; the loop goes when nothing holds it
    std::string node; // its block node
};

// Binds a free loop device and makes its node at `node`. Nothing, with errno, on failure.
std::optional<UfsLoop> attach_ufs_loop(int device_fd, const std::string& node, bool read_only);

} // namespace velmora::commands
