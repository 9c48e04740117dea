// The objects that descriptors stand for, and the facts of a disk that their attributes and
// associations come from.
#pragma once

#include "host/libdiskmgt.h"

#include "velmora/host/disks.h"
#include "velmora/host/label/partition_table.h"
#include "velmora/host/label/vtoc.h"

#include <optional>
#include <string>
#include <vector>

namespace velmora::diskmgt {

struct Object {
    dm_desc_type_t type;
    std::string drive;  // the drive it belongs to; for a controller or bus, its key
    std::string suffix; // "p1", "s0" for a partition or a slice

    bool operator==(const Object&) const = default;
};

// The descriptor of an object, the same for the same object for the life of the process.
dm_descriptor_t descriptor_of(const Object& object);
// The object behind a descriptor; nothing for one that was never handed out.
std::optional<Object> object_of(dm_descriptor_t descriptor);

// A drive of the machine: a disk or an optical drive.
struct Drive {
    std::string name;
    Controller controller = Controller::ata;
    const DiskConfig* disk = nullptr;      // for a disk
    const OpticalDrive* optical = nullptr; // for an optical drive
};

std::vector<Drive> drives(const MachineConfig& machine);
std::optional<Drive> drive_named(const MachineConfig& machine, const std::string& name);

// What a drive's media holds, read from its image at this moment.
struct MediaFacts {
    std::uint64_t bytes = 0;
    std::optional<host::PartitionTable> table;
    std::optional<host::HostLabel> label;
    bool gpt = false;
};

// Nothing for a drive without media: an empty tray, or an image that cannot be read.
std::optional<MediaFacts> media_facts(const Drive& drive);

// The partitions in use, as p1..p4 by slot and p5 and up in chain order, and the slices that
// the label does not leave empty.
std::vector<std::string> partition_suffixes(const MediaFacts& facts);
std::vector<std::string> slice_suffixes(const MediaFacts& facts);
const host::Partition* partition(const MediaFacts& facts, const std::string& suffix);

// The controller's and the bus's key: a controller serves the drives of one bus and number.
std::string controller_key(const Drive& drive);

// A list ended by 0, allocated as dm_free_descriptors frees it.
dm_descriptor_t* descriptor_list(const std::vector<Object>& objects);

} // namespace velmora::diskmgt
