// An installed system's vfstab, line by line: its swap, and the file systems it mounts at boot,
// each device mapped to the running system's name; then the root on a slice with all of that and
// its zones.
#include "td_api.h"
#include "td_lib.h"
#include "td_mount.h"

#include "ls_api.h"

#include <sys/stat.h>

#include <array>
#include <cstdio>
#include <exception>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace velmora::scout;

constexpr std::size_t line_limit = 1023;
constexpr std::size_t device_limit = 1024;
constexpr std::size_t check_device_limit = 50;
constexpr std::size_t vfstab_fields = 7;

bool skipped(const std::string& line)
{
    const auto first = line.find_first_not_of(" \t");
    return first == std::string::npos || line[first] == '#';
}

std::optional<std::string> mapped(const std::string& device, std::size_t limit)
{
    std::array<char, device_limit> result{};
    if (td_map_to_effective_dev(device.c_str(), result.data(), std::min(limit, result.size())) !=
            0 ||
        result[0] == '\0')
        return std::nullopt;
    return std::string(result.data());
}

int cannot_access(const std::string& device)
{
    set_failed_device(device);
    tdmg.print(LS_DBGLVL_WARN, "Can't access device %s\n", device.c_str());
    return TD_MOUNT_FAILED;
}

// A swap entry names a device of the installed system, or a file on it.
int add_swap(const VfstabLine& line)
{
    set_failed_device(line.device);
    std::array<char, device_limit> result{};
    const int found = td_map_to_effective_dev(line.device.c_str(), result.data(), result.size());
    if (found == 0 && result[0] != '\0') {
        const int added = add_swap_dev(result.data());
        if (added == 0)
            clear_failed_device();
        return added;
    }
    if (found != 2)
        return cannot_access(line.device);
    const std::string path = std::string(td_get_rootdir()) + line.device;
    // A swap file must be the installed system's own, not a file of ours that a link names.
    const auto inside = below_root(path);
    if (!inside)
        return cannot_access(line.device);
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0) {
        save_for_mnt_retry({MountKind::swap, line.device, path, {}, {}, {}, 0});
        return 0;
    }
    if (!S_ISREG(status.st_mode))
        return cannot_access(line.device);
    const int added = add_swap_dev(path);
    if (added == 0)
        clear_failed_device();
    return added;
}

bool has_option(const std::string& options, const std::string& wanted)
{
    std::istringstream words(options);
    std::string word;
    while (std::getline(words, word, ','))
        if (word == wanted)
            return true;
    return false;
}

int mount_boot(const VfstabLine& line)
{
    const std::string suffix = ":boot";
    const bool suffixed = line.device.size() > suffix.size() && line.device.ends_with(suffix);
    const std::string name =
        suffixed ? line.device.substr(0, line.device.size() - suffix.size()) : line.device;
    const auto device = mapped(name, device_limit);
    if (!device)
        return cannot_access(line.device);
    const auto whole = *device + (suffixed ? suffix : "");
    return td_mount_filesys(whole.c_str(), nullptr, line.mount_point.c_str(), line.fstype.c_str(),
                            line.options.c_str(), 1);
}

bool mounted_at_boot(const VfstabLine& line)
{
    return line.at_boot == "yes" || line.mount_point == "/usr" || line.mount_point == "/usr/kvm" ||
           line.mount_point == "/var";
}

int mount_line(const VfstabLine& line)
{
    if (line.fstype == "vxfs")
        return td_mount_filesys(line.device.c_str(), line.check_device.c_str(),
                                line.mount_point.c_str(), line.fstype.c_str(), line.options.c_str(),
                                1);
    if (line.fstype != "ufs" && line.fstype != "s5")
        return 0;
    const auto device = mapped(line.device, device_limit);
    if (!device)
        return cannot_access(line.device);
    const auto check = mapped(line.check_device, check_device_limit);
    if (!check)
        return cannot_access(line.check_device);
    return td_mount_filesys(device->c_str(), check->c_str(), line.mount_point.c_str(),
                            line.fstype.c_str(), line.options.c_str(), 1);
}

int process_line(const VfstabLine& line)
{
    if (line.fstype == "swap")
        return add_swap(line);
    if (line.mount_point == "/")
        return 0;
    if (line.options != "-" && has_option(line.options, "ro"))
        return 0;
    if (line.mount_point == "/boot" && line.fstype == "pcfs")
        return mount_boot(line);
    if (!mounted_at_boot(line))
        return 0;
    return mount_line(line);
}

int mount_from_vfstab(const char* path)
{
    free_retry_list();
    FILE* file = path != nullptr ? std::fopen(path, "r") : nullptr;
    if (file == nullptr) {
        tdmg.print(LS_DBGLVL_WARN, "Unable to open %s\n", path != nullptr ? path : "");
        umount_root_if_ours();
        return TD_MOUNT_NO_VFSTAB;
    }
    std::array<char, line_limit + 1> piece{};
    int result = 0;
    while (result == 0 &&
           std::fgets(piece.data(), static_cast<int>(piece.size()), file) != nullptr) {
        std::string line = piece.data();
        if (!line.empty() && line.back() == '\n')
            line.pop_back();
        if (skipped(line))
            continue;
        const auto fields = parse_vfstab_line(line);
        if (!fields) {
            tdmg.print(LS_DBGLVL_WARN, "Error parsing vfstab\n");
            result = TD_MOUNT_FAILED;
        } else {
            result = process_line(*fields);
        }
    }
    std::fclose(file);
    return result != 0 ? result : retry_mounts();
}

int mount_and_add_swap(const std::string& slice)
{
    free_retry_list();
    clear_failed_device();
    const std::string device = "/dev/dsk/" + slice;
    const std::string raw = "/dev/rdsk/" + slice;
    set_root_device(device);
    const std::string vfstab = std::string(td_get_rootdir()) + "/etc/vfstab";
    if (td_is_fstyp(slice.c_str(), "ufs") != 1 ||
        td_mount_filesys(device.c_str(), raw.c_str(), "/", "ufs", "ro", 0) != 0 ||
        mount_from_vfstab(vfstab.c_str()) != 0 || mount_zones() != 0)
        return -1;
    return 0;
}

} // namespace

namespace velmora::scout {

std::optional<VfstabLine> parse_vfstab_line(const std::string& line)
{
    std::istringstream words(line);
    std::vector<std::string> fields;
    std::string word;
    while (fields.size() < vfstab_fields && words >> word)
        fields.push_back(word);
    if (fields.size() < vfstab_fields)
        return std::nullopt;
    return VfstabLine{fields[0], fields[1], fields[2], fields[3], fields[4], fields[5], fields[6]};
}

} // namespace velmora::scout

extern "C" int td_mount_and_add_swap_from_vfstab(const char* vfstab)
{
    try {
        return mount_from_vfstab(vfstab);
    } catch (const std::exception&) {
        return TD_MOUNT_FAILED;
    }
}

extern "C" int td_mount_and_add_swap(const char* slice)
{
    if (slice == nullptr)
        return -1;
    try {
        return mount_and_add_swap(slice);
    } catch (const std::exception&) {
        return -1;
    }
}
