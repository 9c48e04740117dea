// The few entries of the real machine's /etc that the live system shares, read-only.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace velmora::sandbox {

// The names under /etc that programs need in order to run and that hold no accounts or secrets,
// as far as this machine has them. `own` is the machine's root/etc, whose entries win.
std::vector<std::string> shared_etc_entries(const std::filesystem::path& own);

} // namespace velmora::sandbox
