#include "velmora/host/support/devices.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace velmora::host {

std::optional<std::uint64_t> device_size(const std::string& path)
{
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
        return std::nullopt;
    if (S_ISREG(info.st_mode) && path.starts_with(volume_devices))
        return static_cast<std::uint64_t>(info.st_size);
    if (!S_ISBLK(info.st_mode))
        return std::nullopt;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::uint64_t bytes = 0;
    const bool sized = ioctl(fd, BLKGETSIZE64, &bytes) == 0;
    close(fd);
    if (!sized)
        return std::nullopt;
    return bytes;
}

std::string device_number(const std::string& path)
{
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || !S_ISBLK(info.st_mode))
        return "-";
    return std::to_string(major(info.st_rdev)) + "," + std::to_string(minor(info.st_rdev));
}

} // namespace velmora::host
