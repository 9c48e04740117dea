// The sandbox's device keeper: for each disk image, loop devices over the extents that the host
// layer's layout gives, their nodes under /devices and the links in /dev/dsk and /dev/rdsk.
// It keeps them for the life of the sandbox, and renews a disk's set on request.
#pragma once

#include "lofi_devices.h"
#include "loop_device.h"

#include "velmora/device_names.h"
#include "velmora/machine.h"

#include <filesystem>
#include <string_view>
#include <vector>

namespace velmora::sandbox {

// Mounts a tmpfs of ours at /devices, since the /dev that bubblewrap makes does not allow device
// nodes, and makes /dev/dsk and /dev/rdsk. Throws Failure.
void make_device_folders();

class DiskDevices {
public:
    DiskDevices(DiskConfig disk, const std::filesystem::path& image);
    // An optical drive: its disc image read-only, or an empty tray when `medium` is empty.
    DiskDevices(const OpticalDrive& drive, const std::filesystem::path& medium);

    const std::string& name() const { return disk_.name; }
    // Makes the devices of the disk's present layout. Throws Failure.
    void make(LoopControl& loops);
    // Flushes and removes them; the kernel frees each loop device once nothing holds it.
    void drop();

private:
    struct Device {
        LoopDevice loop;
        DeviceNames names;
    };

    void add(LoopControl& loops, const DeviceExtent& extent);

    DiskConfig disk_;
    bool optical_ = false;
    std::string label_;
    UniqueFd image_;
    std::vector<Device> devices_;
};

class DeviceKeeper {
public:
    DeviceKeeper(const MachineConfig& machine, int part_shift);

    // Drops the disk's devices, reads its layout again and makes new ones. Throws Failure.
    void renew(std::string_view disk);
    // Files as block devices, for lofiadm. Throw Failure.
    std::string attach_file(const std::string& file);
    void detach_file(const std::string& name);
    void drop_all();

private:
    LoopControl loops_;
    LofiDevices lofi_;
    std::vector<DiskDevices> disks_;
};

} // namespace velmora::sandbox
