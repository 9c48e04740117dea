// The launcher's command line: velmora-sandbox [--fuse-device PATH] -m DIR [-- COMMAND [ARG...]]
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace velmora::sandbox {

struct LaunchOptions {
    std::filesystem::path machine;
    std::vector<std::string> command; // empty for the wizard
    // What the sandbox gets as /dev/fuse; tests point it elsewhere to see the refusal.
    std::filesystem::path fuse_device = "/dev/fuse";
};

// Throws Refusal with a usage line for arguments that do not fit.
LaunchOptions parse_options(int argc, char** argv);

} // namespace velmora::sandbox
