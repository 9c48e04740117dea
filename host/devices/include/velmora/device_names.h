// Where a disk's devices appear: a node under /devices at the disk's physical path, and the links
// in /dev/dsk and /dev/rdsk that name it as the host does, e.g.
//
//   /dev/dsk/c0t0d0p0  -> ../../devices/pci@0,0/pci-ide@1f,2/ide@0/cmdk@0,0:q
//   /dev/rdsk/c0t0d0p0 -> ../../devices/pci@0,0/pci-ide@1f,2/ide@0/cmdk@0,0:q,raw
#pragma once

#include "velmora/machine.h"

#include <optional>
#include <string>
#include <string_view>

namespace velmora {

// The numbers in a disk's name: c<controller>t<target>d<lun>. A name without t, as ATA disks
// have (c0d1), is target <d> and unit 0.
struct DiskAddress {
    int controller = 0;
    int target = 0;
    int lun = 0;
};

std::optional<DiskAddress> disk_address(std::string_view name);

// The disk's node under /devices without the minor part, from its controller:
//   ata   /devices/pci@0,0/pci-ide@1f,2/ide@C/cmdk@T,L
//   scsi  /devices/pci@0,0/pci1000,30@X/sd@T,L          X is hex 10 + C
//   usb   /devices/pci@0,0/pci8086,2934@1d,C/storage@N/disk@0,L    N is T + 1
std::string physical_path(const DiskConfig& disk);

// The minor name of a device, from its suffix: s0..s15 are a..p and p0..p4 are q..u. Logical
// partitions count on past u as spreadsheet columns do: p5 is v, p9 is z, p10 is aa. Empty for
// a suffix that is neither.
std::string minor_name(std::string_view suffix);

// The suffix that a minor name stands for, the reverse of minor_name: "a" is s0, "q" p0, "v" p5.
// Empty for a text that is no minor name.
std::string suffix_of_minor(std::string_view minor);

// A node under /devices taken apart: "/devices/pci@0,0/pci-ide@1f,2/ide@0/cmdk@0,0:q,raw" is
// the physical path "/devices/pci@0,0/pci-ide@1f,2/ide@0/cmdk@0,0", the suffix "p0" and raw.
struct NodeName {
    std::string physical_path;
    std::string suffix;
    bool raw = false;
};

// Nothing for a path that is not a device node's name under /devices.
std::optional<NodeName> parse_node_name(std::string_view path);

struct DeviceNames {
    std::string block_node;   // /devices/...:q
    std::string raw_node;     // /devices/...:q,raw
    std::string block_link;   // /dev/dsk/c0t0d0p0
    std::string raw_link;     // /dev/rdsk/c0t0d0p0
    std::string block_target; // ../../devices/...:q, what the link holds
    std::string raw_target;
};

// The names of one device of a disk, e.g. suffix "p0"; nullopt for a suffix without a minor name.
std::optional<DeviceNames> device_names(const DiskConfig& disk, std::string_view suffix);

} // namespace velmora
