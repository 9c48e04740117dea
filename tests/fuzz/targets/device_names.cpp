// The device names that reach the host's disk calls from outside: a disk's devices by name, by
// link and by node, and the lines of the mount table. A name taken apart must name the same
// device when it is put together again.
#include "expect.h"

#include "velmora/device_names.h"
#include "velmora/host/disks.h"
#include "velmora/machine.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

using namespace velmora;
using namespace velmora::hostdisk;

const MachineConfig& machine_of_three_controllers()
{
    static const MachineConfig machine = parse_machine(
        "[disk c0t0d0]\n[disk c1t2d3]\ncontroller = scsi\n[disk c2t0d0]\ncontroller = usb\n"
        "[disk c0d1]\n[optical c3t0d0]\nmedium = none\n",
        "machine.ini");
    return machine;
}

void check_device_name(std::string_view name)
{
    const auto split = split_device_name(name);
    if (!split)
        return;
    FUZZ_EXPECT(split->first + split->second == name);
    const auto minor = minor_name(split->second);
    FUZZ_EXPECT(!minor.empty() && suffix_of_minor(minor) == split->second);
}

void check_path(std::string_view path)
{
    const auto& machine = machine_of_three_controllers();
    const auto device = device_of_path(path, machine);
    if (!device || device->optical())
        return;
    FUZZ_EXPECT(device->config != nullptr);
    const auto names = device_names(*device->config, device->suffix);
    FUZZ_EXPECT(names.has_value());
    for (const auto& other :
         {names->block_node, names->raw_node, names->block_link, names->raw_link}) {
        const auto again = device_of_path(other, machine);
        FUZZ_EXPECT(again && again->name() == device->name());
    }
}

void check_node(std::string_view path)
{
    const auto node = parse_node_name(path);
    if (!node)
        return;
    FUZZ_EXPECT(path.starts_with(node->physical_path) && !minor_name(node->suffix).empty());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text{reinterpret_cast<const char*>(data), size};
    check_device_name(text);
    check_path(text);
    check_node(text);
    minor_name(text);
    suffix_of_minor(text);
    disk_address(text);
    LineFault fault{};
    if (const auto entry = parse_mount_line(text, fault))
        host_entry(*entry, &machine_of_three_controllers());
    return 0;
}
