// What every host disk call and command stands on: the machine's disks and drives as machine.ini
// and the images tell, a device named by a path or a descriptor taken back to its disk, and the
// disk's bytes read and written in its image.
#pragma once

#include "velmora/host/label/geometry.h"
#include "velmora/host/label/image_file.h"
#include "velmora/machine.h"

#include <cstdint>

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::hostdisk {

// The machine folder as the sandbox shows it.
inline constexpr const char* machine_folder = "/machine";

// The machine, read once per process from the machine folder; null when it cannot be read.
const MachineConfig* machine();

// One device of a disk or an optical drive: c0t0d0 and "s0" for /dev/dsk/c0t0d0s0.
struct DeviceRef {
    std::string disk;
    std::string suffix;                  // "p0", "p5", "s2"
    const DiskConfig* config = nullptr;  // for a disk
    const OpticalDrive* drive = nullptr; // for an optical drive

    bool optical() const { return drive != nullptr; }
    std::string name() const { return disk + suffix; }
};

// Splits a device's base name into disk and suffix (c0t0d0s0 into c0t0d0 and s0) by the rules
// of the host's names alone: a disk name, then p and a number or s and a number.
std::optional<std::pair<std::string, std::string>> split_device_name(std::string_view name);

// The device that a path names: /dev/dsk/c0t0d0s0, /dev/rdsk/c0t0d0s0, c0t0d0s0, or a node
// under /devices. Nothing for a device of no disk or drive of `machine`.
std::optional<DeviceRef> device_of_path(std::string_view path, const MachineConfig& machine);

// The device that a descriptor is open on, through the name of its node.
std::optional<DeviceRef> device_of_fd(int fd);

// The same as device_of_path, on the machine of this process.
std::optional<DeviceRef> device_of_path(std::string_view path);

host::Geometry geometry_of(const DiskConfig& disk);

// The disk's image file in the machine folder.
std::string image_path(std::string_view disk);

// Opens the disk's image, first writing back what the disk's devices hold in their caches, so
// that the image holds every byte written through them.
std::optional<host::ImageFile> open_image(std::string_view disk, host::ImageFile::Access access);

// Has the sandbox make the disk's devices anew after a write of its table or label. Empty when
// it did, else the reason.
std::optional<std::string> renew_devices(std::string_view disk);

// The host's UFS on a slice is an ext2 file system 64 KiB into it, mounted through a loop device
// of its own. That device's node is the slice's block node with this after it, so that the
// mount table can name the slice.
inline constexpr std::string_view ufs_node_mark = ",ufs";
inline constexpr std::uint64_t ufs_data_offset = 64 * 1024;

// One entry of the mount table, as the host names it.
struct MountEntry {
    std::string special;
    std::string mountp;
    std::string fstype;
    std::string options;
    std::string time = "0";
};

enum class LineFault { none, too_many, too_few };

// An entry of the table's text: the kernel's form (six fields, separated by blanks, with octal
// escapes) or the host's (five fields, separated by tabs). Nothing, with the fault, for a line
// with too few or too many fields.
std::optional<MountEntry> parse_mount_line(std::string_view line, LineFault& fault);

// The entry as the host names it: a disk's device as /dev/dsk/NAME, a UFS as ufs, a ZFS data set
// as zfs, the live system's /.cdrom as mounted from the install medium.
MountEntry host_entry(MountEntry entry, const MachineConfig* machine);

// The whole table, each entry as the host names it.
std::vector<MountEntry> mount_table();

} // namespace velmora::hostdisk
