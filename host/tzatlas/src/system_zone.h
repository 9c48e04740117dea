// The zone that a system keeps: the TZ line of its etc/default/init, which the copy of the
// system carries, and its etc/localtime link, through which its programs keep time.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace velmora::tzatlas {

// The value of the first TZ line, when there is one with a value.
std::optional<std::string> recorded_zone(const std::filesystem::path& root);

// Each rewrites its file whole under a new name and moves it into place, so that the old
// setting stays whole when a write fails; false then.
bool record_zone(const std::filesystem::path& root, const std::string& name);
bool link_localtime(const std::filesystem::path& root, const std::string& name);

} // namespace velmora::tzatlas
