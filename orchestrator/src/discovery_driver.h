// The steps of the discovery thread: what the discovery library knows, turned into the
// library's own disk, partition, slice and instance records.
#pragma once

#include "target_disk.h"

#include "velmora/attrs.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace velmora::maestral {

inline constexpr std::int32_t discovery_milestones = 4;
enum DiscoveryMilestone : std::int32_t {
    milestone_disks = 0,
    milestone_partitions = 1,
    milestone_slices = 2,
    milestone_instances = 3,
};
inline constexpr std::int16_t percent_done = 100;

// Sends progress records to a callback that may be null, and remembers the last one.
class DiscoveryProgress {
public:
    explicit DiscoveryProgress(om_callback callback) : callback_{callback} {}
    void send(std::int32_t milestone, std::int16_t percent);
    // Sends 100 percent unless the last record already said so for this milestone.
    void finish(std::int32_t milestone);

private:
    om_callback callback_;
    std::int32_t last_milestone_ = -1;
    std::int16_t last_percent_ = 0;
};

using DiskRecords = std::vector<std::unique_ptr<target_disk_info>>;

// The kept disks of the `reported` ones, in report order.
DiskRecords get_td_disk_info_discover(std::int32_t reported, DiscoveryProgress& progress);
// One disk from the library's cursor, or null when it is not kept.
std::unique_ptr<target_disk_info> enumerate_next_disk();
// The record of a disk's attribute list, or null when the disk is not kept.
std::unique_ptr<target_disk_info> disk_from_attrs(const AttrView& attrs);
std::uint32_t ctype_to_disktype_enum(const char* ctype);

void get_td_disk_parts_discover(DiskRecords& disks, std::int32_t total,
                                DiscoveryProgress& progress);
PartitionTable enumerate_partitions(const char* disk_name);
void sort_partitions_by_offset(disk_partition_info& table, int kept);

void get_td_disk_slices_discover(DiskRecords& disks, std::int32_t total,
                                 DiscoveryProgress& progress);
SliceTable enumerate_slices(const char* disk_name);

// The installed instances, reported through progress when it is given. The closing record of
// 100 percent is the caller's: the wizard reads the records once it sees it, so it goes out
// only after they are stored.
upgrade_info* get_td_brenvik_instances(DiscoveryProgress* progress);
// The record of an instance's attribute list, or null when it is dropped.
upgrade_info* instance_from_attrs(const AttrView& attrs);
std::uint32_t convert_td_value_to_om_upgrade_message(std::uint32_t reasons);

} // namespace velmora::maestral
