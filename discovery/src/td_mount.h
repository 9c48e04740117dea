// What the mounting module's two sources share: its undo and retry lists, the devices it
// remembers, and the rule that keeps an installed system's paths below the alternate root.
#pragma once

#include <optional>
#include <string>

namespace velmora::scout {

enum class MountKind { mount, swap };

// A mount or swap addition whose mount point or file appears only after a later mount.
struct MountEntry {
    MountKind kind = MountKind::mount;
    std::string device;
    std::string path; // a swap file's path below the alternate root
    std::string mount_point;
    std::string fstype;
    std::string options; // "" or the option text after -o
    int status = 0;      // of the last failed attempt
};

void save_for_mnt_retry(MountEntry entry);
void free_retry_list();
// Passes over the retry list until nothing changes: 0, or the code of the first failure.
int retry_mounts();

void set_failed_device(const std::string& device);
void clear_failed_device();
void set_root_device(const std::string& device);
// Unmounts the root device only when this module mounted it: a root that someone else mounted
// stays as they left it.
int umount_root_if_ours();

int add_swap_dev(const std::string& device);

// One line of an installed system's vfstab: its first seven white-space separated fields, the
// rest ignored; nothing for a line of fewer.
struct VfstabLine {
    std::string device;
    std::string check_device;
    std::string mount_point;
    std::string fstype;
    std::string pass;
    std::string at_boot;
    std::string options;
};
std::optional<VfstabLine> parse_vfstab_line(const std::string& line);

// The path resolved, links followed, when it stays below the alternate root (or the alternate
// root is the running system's); nothing otherwise. Of a path that does not exist yet, the part
// that exists is resolved.
std::optional<std::string> below_root(const std::string& path);

} // namespace velmora::scout
