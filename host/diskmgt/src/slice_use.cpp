// What uses a slice: a mount, a ZFS pool whose label the slice carries, or a file system that is
// on it but not mounted.
#include "slice_use.h"

#include "host/fstyp.h"

#include "velmora/attrs.h"

#include <fcntl.h>
#include <unistd.h>

#include <memory>
#include <vector>

namespace velmora::diskmgt {
namespace {

// The first vdev label's name-value list, as ZFS writes it at the start of each device.
constexpr off_t vdev_list_at = 16 * 1024;
constexpr std::size_t vdev_list_size = 112 * 1024;

struct Fd {
    int fd;
    ~Fd()
    {
        if (fd >= 0)
            close(fd);
    }
};

const char* pool_use(std::uint64_t state)
{
    switch (state) {
    case 0:
        return "active_zpool";
    case 1:
        return "exported_zpool";
    case 3:
        return "spare_zpool";
    case 4:
        return "l2cache_zpool";
    default:
        return nullptr; // destroyed, or a state this host does not know
    }
}

std::optional<SliceUse> pool_of(int fd)
{
    std::vector<char> packed(vdev_list_size);
    if (pread(fd, packed.data(), packed.size(), vdev_list_at) !=
        static_cast<ssize_t>(packed.size()))
        return std::nullopt;
    nvlist_t* list = nullptr;
    if (nvlist_unpack(packed.data(), packed.size(), &list, 0) != 0)
        return std::nullopt;
    const std::unique_ptr<nvlist_t, AttrListDeleter> owned(list);
    char* name = nullptr;
    std::uint64_t state = 0;
    if (nvlist_lookup_string(list, "name", &name) != 0 ||
        nvlist_lookup_uint64(list, "state", &state) != 0)
        return std::nullopt;
    const char* use = pool_use(state);
    if (use == nullptr)
        return std::nullopt;
    return SliceUse{use, name};
}

std::optional<SliceUse> file_system_of(int fd)
{
    fstyp_handle_t handle = nullptr;
    if (fstyp_init(fd, 0, nullptr, &handle) != FSTYP_ERR_OK)
        return std::nullopt;
    const char* type = nullptr;
    std::optional<SliceUse> use;
    if (fstyp_ident(handle, "ufs", &type) == FSTYP_ERR_OK)
        use = SliceUse{"fs", type};
    fstyp_fini(handle);
    return use;
}

} // namespace

std::optional<SliceUse> slice_use(const std::string& slice)
{
    const auto block = "/dev/dsk/" + slice;
    for (const auto& entry : hostdisk::mount_table()) {
        if (entry.special == block)
            return SliceUse{"mount", entry.mountp};
    }
    const Fd device{open(("/dev/rdsk/" + slice).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    if (device.fd < 0)
        return std::nullopt;
    if (auto pool = pool_of(device.fd))
        return pool;
    return file_system_of(device.fd);
}

} // namespace velmora::diskmgt
