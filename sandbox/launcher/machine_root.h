// The machine's root/ folder, laid over the live system: each of its top entries becomes what
// the sandbox shows at the same name under /.
#pragma once

#include "unique_fd.h"

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace velmora::sandbox {

struct RootEntry {
    enum class Kind { folder, file, link };
    Kind kind;
    std::string name;             // "etc", ".autoinstall"
    std::filesystem::path source; // in the machine folder
    std::string link_target;      // for a link
    UniqueFd content;             // for a file: open, for the sandbox to copy
    mode_t mode = 0;              // for a file
};

// The top entries of root/, sorted by name; none when the machine has no root/. A name that the
// sandbox itself makes (proc, dev, machine, ...) or that is a link to /usr on this system (bin,
// lib, ...) is refused, as is anything but a folder, a file or a link.
std::vector<RootEntry> machine_root_entries(const std::filesystem::path& root);

} // namespace velmora::sandbox
