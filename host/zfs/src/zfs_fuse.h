// What the zpool and zfs fronts share: where zfs-fuse's own tools are, the names by which the
// host shows devices, and the volumes that zfs-fuse cannot make itself.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmora::host {

inline constexpr const char* real_zpool = "/usr/lib/velmora/zfs-fuse/zpool";
inline constexpr const char* real_zfs = "/usr/lib/velmora/zfs-fuse/zfs";
inline constexpr const char* disk_devices = "/dev/dsk/";

// Whether a word is a device by the host's bare name: c0t0d0s0, c0t0d0p1, c1d0s3.
bool is_bare_device_name(const std::string& word);

// zfs-fuse names a pool's devices by the path they were given; the host shows them bare.
std::string show_bare_device_names(const std::string& text);

// A volume: a file system that reserves the volume's size and holds one file of that size,
// whose link under /dev/zvol/dsk is the volume's device.
inline constexpr const char* volume_size_property = "velmora:volsize";
inline constexpr const char* volume_block_property = "velmora:volblocksize";
inline constexpr const char* volume_mounts = "/run/velmora/zvol/";
inline constexpr const char* volume_file = "volume";

// Makes the links of every mounted volume, and drops those whose volume is gone.
void link_volumes();

// Why a pool or data set may not be destroyed or exported: a swap or dump device of the system
// lies in it. Empty when nothing holds it.
std::string holder_of(const std::string& dataset);

// A size as zfs takes it: a number with an optional K, M, G, T, P or E and an optional B.
std::optional<std::uint64_t> parse_size(const std::string& text);

} // namespace velmora::host
