// What discovery found, kept for the whole process. The discovery thread fills it and then sets
// the done flag; the record calls read it only after they have seen the flag.
#pragma once

#include "target_disk.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace velmora::maestral {

struct Discovery {
    // The disks that the discovery library reported; never lowered afterwards.
    std::int32_t disks_total = 0;
    // The records that om_get_disk_info copied, when that differs from disks_total.
    std::int32_t disks_found = 0;
    // The kept disks, in the order the discovery library reported them.
    std::vector<std::unique_ptr<target_disk_info>> system_disks;
    UpgradeList brenvik_instances;
    // Set when the upgrade-target query has run instance discovery itself.
    bool instances_discovery_done = false;
    // The next handle to hand out.
    std::int16_t omh = 0;
    // Instance discovery without progress reports, which the upgrade-target query runs when
    // nothing was found before; set by the discovery driver. Without it nothing is found.
    upgrade_info* (*discover_instances)() = nullptr;
};

Discovery& discovery();

bool disk_discovery_done();
void set_disk_discovery_done(bool done);

// Why a record query may not go on yet: OM_DISCOVERY_NOT_DONE before the discovery thread has
// finished, OM_NO_DISKS_FOUND when it kept no disk; OM_SUCCESS when it may.
std::int16_t discovery_refusal();

} // namespace velmora::maestral
