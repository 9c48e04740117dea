/*
 * Turns a device path or an open descriptor into a DeviceRef, which pairs a disk or optical drive
 * of the machine's configuration with a slice or partition suffix. A descriptor is first resolved
 * to a path. A node under /devices is then matched by physical path, while a /dev/dsk, /dev/rdsk
 * or bare name is split into disk and suffix and looked up by name. Whatever does not fit gives an
 * empty optional. Results point into the MachineConfig they were looked up in, so it must outlive
 * them; machine() keeps one for the rest of the process.
 */
#include "velmora/device_names.h"
#include "velmora/host/disks.h"

#include <unistd.h>

#include <array>
#include <cctype>
#include <string>

namespace velmora::hostdisk {
namespace {

constexpr std::string_view block_folder = "/dev/dsk/";
constexpr std::string_view raw_folder = "/dev/rdsk/";

bool all_digits(std::string_view text)
{
    // Without this, c0t0d0s would pass as a name with an empty slice number.
    if (text.empty())
        return false;
    for (const char c : text) {
        // isdigit is undefined for negative values, which a plain char may hold.
        if (std::isdigit(static_cast<unsigned char>(c)) == 0)
            return false;
    }
    return true;
}

std::optional<DeviceRef> on_machine(std::string disk, std::string suffix,
                                    const MachineConfig& machine)
{
    if (const auto* config = machine.disk(disk))
        return DeviceRef{std::move(disk), std::move(suffix), config, nullptr};
    for (const auto& drive : machine.optical) {
        if (drive.name == disk)
            return DeviceRef{std::move(disk), std::move(suffix), nullptr, &drive};
    }
    return std::nullopt;
}

std::optional<DeviceRef> node_on_machine(std::string_view path, const MachineConfig& machine)
{
    const auto node = parse_node_name(path);
    if (!node)
        return std::nullopt;
    for (const auto& disk : machine.disks) {
        if (physical_path(disk) == node->physical_path)
            return DeviceRef{disk.name, node->suffix, &disk, nullptr};
    }
    for (const auto& drive : machine.optical) {
        // A drive has no DiskConfig of its own, so a temporary one carries its name and controller
        // to physical_path.
        if (physical_path({.name = drive.name, .controller = drive.controller}) ==
            node->physical_path)
            return DeviceRef{drive.name, node->suffix, nullptr, &drive};
    }
    return std::nullopt;
}

} // namespace

const MachineConfig* machine()
{
    // Loaded on the first call and kept. A failed load is kept too: later calls return null
    // without trying again.
    static const std::optional<MachineConfig> loaded = []() -> std::optional<MachineConfig> {
        try {
            return load_machine(machine_folder);
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }();
    return loaded ? &*loaded : nullptr;
}

std::optional<std::pair<std::string, std::string>> split_device_name(std::string_view name)
{
    // The suffix starts at the last p or s; what stands before it must be a whole disk name.
    const auto at = name.find_last_of("ps");
    // c0t0d0s15 splits at the s into c0t0d0 and s15; c0t0d0 has neither letter and is refused.
    if (at == std::string_view::npos || !all_digits(name.substr(at + 1)))
        return std::nullopt;
    const auto disk = name.substr(0, at);
    if (!valid_disk_name(disk))
        return std::nullopt;
    // Only the one spelling that the host's links use: p02 names no device, though it reads as
    // the number of p2.
    const auto suffix = std::string(name.substr(at));
    if (suffix_of_minor(minor_name(suffix)) != suffix)
        return std::nullopt;
    return std::pair{std::string(disk), suffix};
}

std::optional<DeviceRef> device_of_path(std::string_view path, const MachineConfig& machine)
{
    if (path.starts_with("/devices/"))
        return node_on_machine(path, machine);
    if (path.starts_with(block_folder))
        path.remove_prefix(block_folder.size());
    else if (path.starts_with(raw_folder))
        path.remove_prefix(raw_folder.size());
    // Refuses other folders, such as /dev/loop3, and deeper paths such as /dev/dsk/x/c0t0d0s0.
    if (path.find('/') != std::string_view::npos)
        return std::nullopt;
    auto split = split_device_name(path);
    if (!split)
        return std::nullopt;
    return on_machine(std::move(split->first), std::move(split->second), machine);
}

std::optional<DeviceRef> device_of_path(std::string_view path)
{
    const auto* config = machine();
    if (config == nullptr)
        return std::nullopt;
    return device_of_path(path, *config);
}

std::optional<DeviceRef> device_of_fd(int fd)
{
    std::array<char, 4096> node{};
    const auto link = "/proc/self/fd/" + std::to_string(fd);
    // readlink adds no terminating zero, so the name's end comes from the returned length.
    const auto length = readlink(link.c_str(), node.data(), node.size() - 1);
    if (length <= 0)
        return std::nullopt;
    // A device made anew after a write of its disk's label leaves the old node's name behind
    // with this mark; the descriptor still reaches the same disk.
    constexpr std::string_view gone = " (deleted)";
    std::string_view name(node.data(), static_cast<std::size_t>(length));
    if (name.ends_with(gone))
        name.remove_suffix(gone.size());
    return device_of_path(name);
}

host::Geometry geometry_of(const DiskConfig& disk)
{
    return {static_cast<std::uint32_t>(disk.heads), static_cast<std::uint32_t>(disk.sectors)};
}

} // namespace velmora::hostdisk
