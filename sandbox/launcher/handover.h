// What the launcher hands to the sandbox's init through bubblewrap, and the hand-over itself.
#pragma once

#include "unique_fd.h"

#include <filesystem>
#include <string>
#include <vector>

namespace velmora::sandbox {

// A lock on the machine folder, so that two sandboxes never share its disks. It is inherited by
// bubblewrap and the init, and so held until the last of them ends. Throws Refusal when another
// sandbox holds it.
UniqueFd lock_machine(const std::filesystem::path& folder);

// A pidfd of the launcher's own process, which goes on as bubblewrap's: when that process ends,
// even by kill -9, the init sees it and takes the sandbox down. bubblewrap's process closes what
// it was given, so no pipe could tell; this descriptor the init inherits all the same.
UniqueFd make_lifeline();

// How far the minor number of loop device N is shifted: loop devices with partitions take a
// range of minors each.
int loop_part_shift();

// Becomes bubblewrap, so that a signal for the launcher reaches the sandbox's own parent.
[[noreturn]] void become(const std::vector<std::string>& arguments);

} // namespace velmora::sandbox
