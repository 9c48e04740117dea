// The parts of a build folder that a sandbox is made from. The launcher lives in
// <build>/sandbox, beside the init and the live-system skeleton; the install tree is <build>/stage.
#pragma once

#include <filesystem>

namespace velmora::sandbox {

struct BuildTree {
    std::filesystem::path stage_usr; // laid over the real /usr
    std::filesystem::path init;      // runs inside as the sandbox's first process
    std::filesystem::path live;      // the live system's own /etc, /root and /.cdrom
};

// The build folder of the running launcher. Throws Refusal when a part is missing.
BuildTree find_build_tree();

} // namespace velmora::sandbox
