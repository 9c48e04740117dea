#include "velmora/device_renewal.h"
#include "velmora/host/disks.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <memory>
#include <string>

namespace velmora::hostdisk {
namespace {

struct DirCloser {
    void operator()(DIR* folder) const { closedir(folder); }
};

// Each loop device over the image keeps a cache of its own: what was written through one of
// them reaches the image only when it is written back. What they cached of the old bytes goes
// when the devices are made anew after a write. Written back is enough: an fsync would also
// have the image's own file system flush the real disk, for every device of every disk read.
void write_back(const std::string& device)
{
    const int fd = open(device.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return;
    sync_file_range(
        fd, 0, 0, SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER);
    close(fd);
}

void write_back_devices(std::string_view disk)
{
    const std::unique_ptr<DIR, DirCloser> folder(opendir("/dev/rdsk"));
    if (!folder)
        return;
    while (const dirent* entry = readdir(folder.get())) {
        // Most names are other disks' devices: the cheap test first.
        if (!std::string_view(entry->d_name).starts_with(disk))
            continue;
        const auto split = split_device_name(entry->d_name);
        if (split && split->first == disk)
            write_back(std::string("/dev/rdsk/") + entry->d_name);
    }
}

} // namespace

std::string image_path(std::string_view disk)
{
    return std::string(machine_folder) + "/disks/" + std::string(disk) + ".img";
}

std::optional<host::ImageFile> open_image(std::string_view disk, host::ImageFile::Access access)
{
    write_back_devices(disk);
    return host::ImageFile::open(image_path(disk), access);
}

std::optional<std::string> renew_devices(std::string_view disk)
{
    return renew_disk_devices(disk);
}

} // namespace velmora::hostdisk
