// Which mounts below the source a copy goes into. The running system is its root file system and
// the trees that the live medium composes onto it: overlays, which lay a writable layer over a
// read-only image, and read-only mounts, such as an image's /usr or files bound into /etc.
// Everything else mounted there is not part of the system: the kernel's trees (/proc, /sys,
// /dev), runtime space (/tmp, /run), pools, folders bound in writable from outside, and the
// target of the copy itself.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace velmora::ferry {

struct MountInfo {
    std::string path;   // where it is mounted
    std::string fstype; // as the kernel names it
    bool read_only = false;
};

// Whether a mount is part of the running system, by the rules above.
bool part_of_system(const MountInfo& mount);

// A path of /proc/self/mountinfo, where a blank, a tab, a newline and a backslash are octal
// escapes.
std::string unescape_mount_path(std::string_view text);

// One line of /proc/self/mountinfo, or a mount without a path when the line does not parse.
MountInfo parse_mountinfo_line(std::string_view line);

enum class Crossing {
    none, // not a mount point
    copy, // a mount of the running system: copied like any folder
    skip, // only the mount point is made
};

class MountTable {
public:
    // The mounts of this process, for a copy into `target`. Throws std::system_error when the
    // table cannot be read.
    static MountTable of_this_process(const std::string& target);
    // The same from given lines, for tests.
    static MountTable from_text(std::string_view text, const std::string& target);

    // What a copy does at a path (an absolute, resolved path).
    Crossing at(const std::string& path) const;

private:
    std::map<std::string, Crossing, std::less<>> points_;
    std::string target_;
};

} // namespace velmora::ferry
