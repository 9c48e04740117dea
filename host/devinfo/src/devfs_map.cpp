// The two mapping calls of the device-information library. On this host a disk keeps its
// physical path under /devices from one system to the next, so an installed system's physical
// path names the running system's device when that device is there.
//
//   int devfs_target2install(root, physical, buffer, size)  the running system's /dev name of the
//       installed system's physical path (from "/devices"): 0, or -1 when no /dev entry leads to
//       a device that exists
//   int devfs_install2target(root, name, buffer, size)      the physical path of a /dev name of
//       the running system: 0, or -1
#include "velmora/real_path.h"

#include <dirent.h>
#include <sys/types.h>

#include <array>
#include <cstring>
#include <optional>
#include <string>

namespace {

using velmora::real_path;

constexpr std::array<const char*, 2> device_folders{"/dev/dsk/", "/dev/rdsk/"};
constexpr const char* devices = "/devices";

int put(char* buffer, size_t size, const std::string& text)
{
    if (buffer == nullptr || text.size() >= size)
        return -1;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return 0;
}

std::optional<std::string> dev_name_of(const std::string& device)
{
    for (const char* folder : device_folders) {
        DIR* dir = opendir(folder);
        if (dir == nullptr)
            continue;
        std::optional<std::string> found;
        while (const dirent* entry = readdir(dir)) {
            const std::string name = std::string(folder) + entry->d_name;
            if (entry->d_name[0] != '.' && real_path(name) == device) {
                found = name;
                break;
            }
        }
        closedir(dir);
        if (found)
            return found;
    }
    return std::nullopt;
}

} // namespace

extern "C" int devfs_target2install(const char* root, const char* physical, char* buffer,
                                    size_t size)
{
    (void)root; // the running system's devices answer, wherever the installed system is
    if (physical == nullptr || std::strncmp(physical, devices, std::strlen(devices)) != 0)
        return -1;
    const auto device = real_path(physical);
    const auto name = device ? dev_name_of(*device) : std::nullopt;
    return name ? put(buffer, size, *name) : -1;
}

extern "C" int devfs_install2target(const char* root, const char* name, char* buffer, size_t size)
{
    (void)root;
    if (name == nullptr)
        return -1;
    const auto device = real_path(name);
    if (!device || !device->starts_with(std::string(devices) + "/"))
        return -1;
    return put(buffer, size, *device);
}
