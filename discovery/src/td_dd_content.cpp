// What the bytes of a partition or slice tell the disk layer: a Linux swap signature, and the last
// mount point of a UFS.
#include "td_dd.h"

#include "ls_api.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

namespace velmora::scout {
namespace {

// Reads `size` bytes at `offset`; a short read counts as a failed one.
bool read_exactly(int fd, off_t offset, char* out, std::size_t size, bool second_seek)
{
    // The flag second_seek changes only the spelling of this message; the seek itself is the same
    // for both callers.
    if (lseek(fd, offset, SEEK_SET) < 0) {
        tddm.print(LS_DBGLVL_ERR,
                   second_seek ? "ddm_is_linux_swap():lseek() failed, errno=%d\n"
                               : "ddm_is_linux_swap(): lseek() failed, errno=%d\n",
                   errno);
        return false;
    }
    if (read(fd, out, size) != static_cast<ssize_t>(size)) {
        tddm.print(LS_DBGLVL_ERR, "ddm_is_linux_swap(): read() failed, errno=%d\n", errno);
        return false;
    }
    return true;
}

} // namespace

bool ddm_is_linux_swap(const std::string& device)
{
    constexpr off_t first_page = 4096;
    constexpr off_t last_page = 8 * 1024 * 1024;
    constexpr std::size_t block = 512;
    const Fd partition(device);
    if (partition.fd < 0) {
        tddm.print(LS_DBGLVL_ERR, "ddm_is_linux_swap(): open(%s) failed\n", device.c_str());
        return false;
    }
    std::array<char, block> buffer{};
    // The page size is unknown, so each power of two is tried: 4096, 8192 and so on up to 8388608,
    // twelve in all. For 4096 the block read starts at 3584 and ends with the page. A failed read
    // ends the search with false, so the look at 1024 below comes only after all twelve reads.
    for (off_t page = first_page; page <= last_page; page *= 2) {
        if (!read_exactly(partition.fd, page - static_cast<off_t>(block), buffer.data(), block,
                          false))
            return false;
        // The ten characters fill bytes 502 to 511, the very end of the page.
        if (std::memcmp(buffer.data() + 502, "SWAP-SPACE", 10) == 0) {
            tddm.print(LS_DBGLVL_INFO, "ddm_is_linux_swap(): Linux SWAPv0 found, ps=0x%X\n",
                       static_cast<unsigned>(page));
            return true;
        }
        // Nine characters are compared, so whatever version digit follows them does not matter.
        if (std::memcmp(buffer.data() + 502, "SWAPSPACE", 9) == 0) {
            tddm.print(LS_DBGLVL_INFO, "ddm_is_linux_swap(): Linux SWAPv1 found, ps=0x%X\n",
                       static_cast<unsigned>(page));
            return true;
        }
    }
    if (!read_exactly(partition.fd, 1024, buffer.data(), block, true))
        return false;
    if (std::memcmp(buffer.data(), "SWA", 3) == 0) {
        tddm.print(LS_DBGLVL_INFO, "ddm_is_linux_swap(): Linux SWAPv1 found, ps=0\n");
        return true;
    }
    return false;
}

// The last mount point in the slice's UFS superblock, or the empty text.
std::string ddm_ufs_get_lastmount(const std::string& device)
{
    constexpr off_t superblock_at = 8192;
    constexpr std::size_t superblock_size = 8192;
    // This offset and mount_at count from the start of the superblock, not of the slice.
    constexpr std::size_t magic_at = 1372;
    constexpr std::uint32_t magic = 0x011954;
    constexpr std::size_t mount_at = 212;
    constexpr std::size_t mount_size = 512;
    const Fd slice("/dev/rdsk/" + base_name(device.c_str()));
    std::vector<char> block(superblock_size);
    std::uint32_t found = 0;
    // A slice that cannot be opened, or that gives fewer than 8192 bytes, falls through to the
    // message and the empty text.
    if (slice.fd >= 0 && pread(slice.fd, block.data(), block.size(), superblock_at) ==
                             static_cast<ssize_t>(block.size())) {
        // The number is taken in the host's byte order, so a superblock written in the other order
        // does not match.
        std::memcpy(&found, block.data() + magic_at, sizeof found);
        const char* mount = block.data() + mount_at;
        // A length equal to mount_size means that no terminator was found, and such a text is
        // refused.
        const auto length = strnlen(mount, mount_size);
        if (found == magic && mount[0] == '/' && length < mount_size) {
            std::string text(mount, length);
            // "/a/export" becomes "/export", while "/abc" stays whole because the second slash is
            // part of the test.
            return text.starts_with("/a/") ? text.substr(2) : text;
        }
    }
    tddm.print(LS_DBGLVL_INFO, "ddm_get_slice_attributes(): Can't get last mntpt for %s\n",
               device.c_str());
    return {};
}

} // namespace velmora::scout
