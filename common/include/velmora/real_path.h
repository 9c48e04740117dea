// Paths as the running system resolves them.
#pragma once

#include <optional>
#include <string>

namespace velmora {

// The path with every link followed and every "." and ".." taken out; nothing when some part of
// it does not exist.
std::optional<std::string> real_path(const std::string& path);

} // namespace velmora
