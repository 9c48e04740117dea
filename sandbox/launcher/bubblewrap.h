// The bubblewrap command line that makes the sandbox and starts the init in it.
#pragma once

#include "build_tree.h"
#include "machine_root.h"
#include "options.h"

#include <string>
#include <vector>

namespace velmora::sandbox {

struct SandboxPlan {
    const LaunchOptions& options;
    const BuildTree& tree;
    const std::vector<RootEntry>& root;         // the machine's root/
    const std::vector<std::string>& shared_etc; // names of real /etc entries to share
    int lock_fd;                                // held for the life of the sandbox
    int lifeline;                               // see make_lifeline()
    int xauthority;                             // see sandbox_xauthority(); -1 for none
    int loop_part_shift;
};

std::vector<std::string> bubblewrap_arguments(const SandboxPlan& plan);

} // namespace velmora::sandbox
