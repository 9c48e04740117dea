// The few entries of the real machine's /etc that the live system shares, read-only.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace velmora::sandbox {

// The names under /etc that programs need in order to run and that hold no accounts or secrets,
// as far as this machine has them. An entry that one of the `own` folders (the live system's
// skeleton, the machine's root/etc) brings wins over the real machine's.
std::vector<std::string> shared_etc_entries(const std::vector<std::filesystem::path>& own);

} // namespace velmora::sandbox
