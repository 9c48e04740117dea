// What the host's stand-ins accept as a device: a block device, or the device of a ZFS volume,
// which on this host is a link under /dev/zvol/dsk to the file that holds the volume's blocks.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace velmora::host {

inline constexpr const char* volume_devices = "/dev/zvol/dsk/";

// The device's size in bytes, or nothing when the path names no device of this machine.
std::optional<std::uint64_t> device_size(const std::string& path);

// "major,minor" of a block device, or "-" for a volume.
std::string device_number(const std::string& path);

} // namespace velmora::host
