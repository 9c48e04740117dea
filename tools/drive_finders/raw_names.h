#pragma once

// The names romfinder gives an optical drive's raw device node.

#include <cstddef>
#include <string>

namespace drive_finders {

// The host names a device in at most this many bytes, its end included.
inline constexpr std::size_t name_buffer = 1024;

// "/devices" and the node's path, cut to what the host's name buffer holds.
inline std::string full_name(const char* path)
{
    std::string full = std::string{"/devices"} + path;
    if (full.size() >= name_buffer)
        full.resize(name_buffer - 1);
    return full;
}

// The block device beside a raw node: its name up to the last ",", which drops ",raw". A name cut
// before its first comma has nothing to drop and stays whole.
inline std::string block_name(std::string full)
{
    if (const auto comma = full.rfind(','); comma != std::string::npos)
        full.erase(comma);
    return full;
}

} // namespace drive_finders
