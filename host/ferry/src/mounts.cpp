/*
 * Decides what a copy does where it meets a mount point. The process's mount list is parsed line
 * by line into a table from mount point to copy or skip, with part_of_system() making that choice
 * while the table is built. Afterwards at() only looks a path up, once it has ruled out the
 * target's own folder. A line without the expected words is passed over.
 */
#include "mounts.h"

#include <array>
#include <cerrno>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

namespace velmora::ferry {
namespace {

constexpr const char* mountinfo = "/proc/self/mountinfo";
constexpr std::size_t escape_length = 4; // a backslash and three octal digits
constexpr int octal = 8;

// File systems that are never part of a system, whatever their options say.
constexpr std::array kernel_types = {
    "proc",   "sysfs",    "devtmpfs",   "devpts",   "tmpfs",   "ramfs",
    "mqueue", "cgroup",   "cgroup2",    "debugfs",  "tracefs", "securityfs",
    "pstore", "bpf",      "hugetlbfs",  "configfs", "fusectl", "binfmt_misc",
    "autofs", "efivarfs", "rpc_pipefs", "nsfs",
};

bool is_kernel_type(const std::string& fstype)
{
    for (const char* type : kernel_types) {
        if (fstype == type)
            return true;
    }
    return false;
}

// The words point into the text behind `line`, which must outlive them; a run of spaces gives no
// empty words.
std::vector<std::string_view> words(std::string_view line)
{
    std::vector<std::string_view> found;
    std::size_t start = 0;
    while (start < line.size()) {
        const std::size_t end = std::min(line.find(' ', start), line.size());
        if (end > start)
            found.push_back(line.substr(start, end - start));
        start = end + 1;
    }
    return found;
}

// Compares whole options, so "ro" is not found in "rw,errors=remount-ro".
bool has_option(std::string_view options, std::string_view wanted)
{
    std::size_t start = 0;
    while (start <= options.size()) {
        const std::size_t end = std::min(options.find(',', start), options.size());
        if (options.substr(start, end - start) == wanted)
            return true;
        start = end + 1;
    }
    return false;
}

bool is_under(const std::string& path, const std::string& folder)
{
    if (folder == "/")
        return true;
    // The slash check keeps "/mnt/disk2" from counting as inside "/mnt/disk". The root needs its
    // own case above, because "/usr" has no slash at index 1.
    return path == folder || (path.starts_with(folder) && path[folder.size()] == '/');
}

} // namespace

bool part_of_system(const MountInfo& mount)
{
    if (mount.fstype == "overlay")
        return true;
    // A read-only squashfs is copied and a writable ext4 is skipped. The prefix covers "fuseblk"
    // and "fuse.sshfs" as well as plain "fuse".
    return mount.read_only && !is_kernel_type(mount.fstype) && !mount.fstype.starts_with("fuse");
}

std::string unescape_mount_path(std::string_view text)
{
    std::string path;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool escape = text[i] == '\\' && i + escape_length <= text.size();
        // "\040" gives (0 * 8 + 4) * 8 + 0 = 32, a space. A backslash without three octal digits
        // after it is kept as it stands.
        int value = 0;
        bool digits = escape;
        for (std::size_t k = 1; digits && k < escape_length; ++k) {
            const char digit = text[i + k];
            digits = digit >= '0' && digit <= '7';
            value = value * octal + (digit - '0');
        }
        if (digits) {
            path += static_cast<char>(value);
            i += escape_length - 1;
        } else {
            path += text[i];
        }
    }
    return path;
}

// "36 35 98:0 /mnt1 /mnt2 rw,noatime master:1 - ext3 /dev/root rw,errors=continue": the fifth
// word is the mount point, the sixth its own options, and the type follows the "-".
MountInfo parse_mountinfo_line(std::string_view line)
{
    constexpr std::size_t point = 4;
    constexpr std::size_t options = 5;
    const auto found = words(line);
    MountInfo mount;
    if (found.size() <= options)
        return mount;
    // The number of optional words before the "-" varies, so it has to be searched for: in the
    // line above it is word 7, counted from 0, and the type is word 8.
    std::size_t separator = options + 1;
    while (separator < found.size() && found[separator] != "-")
        ++separator;
    if (separator + 1 >= found.size())
        return mount;
    mount.path = unescape_mount_path(found[point]);
    mount.fstype = std::string(found[separator + 1]);
    // Only the mount's own options count here, not those of the file system at the end of the
    // line.
    mount.read_only = has_option(found[options], "ro");
    return mount;
}

MountTable MountTable::of_this_process(const std::string& target)
{
    std::ifstream file(mountinfo);
    if (!file)
        throw std::system_error(errno, std::generic_category(), mountinfo);
    std::ostringstream text;
    text << file.rdbuf();
    return from_text(text.str(), target);
}

MountTable MountTable::from_text(std::string_view text, const std::string& target)
{
    MountTable table;
    table.target_ = target;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const MountInfo mount = parse_mountinfo_line(text.substr(start, end - start));
        start = end + 1;
        if (mount.path.empty())
            continue;
        // A later mount at the same place hides the earlier one.
        table.points_[mount.path] = part_of_system(mount) ? Crossing::copy : Crossing::skip;
    }
    return table;
}

Crossing MountTable::at(const std::string& path) const
{
    // Comes before the lookup, so a target that lies inside the source is not copied into itself,
    // even where its mount is marked for copying.
    if (!target_.empty() && is_under(path, target_))
        return Crossing::skip;
    // The match is exact: a path below a mount point that is not one itself gives none.
    const auto found = points_.find(path);
    return found == points_.end() ? Crossing::none : found->second;
}

} // namespace velmora::ferry
