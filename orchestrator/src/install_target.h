// The disk chosen for the installation, with the partition and slice tables committed for it.
#pragma once

#include "target_disk.h"

#include <memory>

namespace velmora::maestral {

struct InstallTarget {
    std::unique_ptr<target_disk_info> committed_disk_target;
    // The last validation's verdict: the table is one Brenvik2 partition over the whole disk.
    int whole_disk = 0;
    // The last fdisk attribute list's verdict: the install partition has room for swap and dump.
    int create_swap_and_dump = 0;
};

InstallTarget& install_target();

// The committed target, or null.
target_disk_info* committed_target();

// Makes the discovered disk the install target: 0, or -1 with OM_NO_SPACE. The current target
// is kept when it is that disk, else released with its tables.
int allocate_target_disk_info(const target_disk_info& discovered);

// Releases the target with its tables.
void free_target_disk_info();

// Makes the disk the target for a committed table: the target, or null when it cannot be made or
// lacks a text that a commit needs (the target is released then).
target_disk_info* target_for_commit(const target_disk_info& discovered);

} // namespace velmora::maestral
