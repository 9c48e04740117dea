// The library's own record of one disk: what discovery found, with its fdisk and slice tables.
#pragma once

#include "orchestrator_api.h"

#include <memory>

namespace velmora::maestral {

struct PartitionTableFree {
    void operator()(disk_partition_info* table) const;
};
using PartitionTable = std::unique_ptr<disk_partition_info, PartitionTableFree>;

struct SliceTableFree {
    void operator()(disk_slice_info* table) const;
};
using SliceTable = std::unique_ptr<disk_slice_info, SliceTableFree>;

struct DiskListFree {
    void operator()(disk_info* list) const;
};
using DiskList = std::unique_ptr<disk_info, DiskListFree>;

struct UpgradeListFree {
    void operator()(upgrade_info* list) const;
};
using UpgradeList = std::unique_ptr<upgrade_info, UpgradeListFree>;

// A disk of the library: its record (texts owned, no next link) and its tables, or none.
struct target_disk_info {
    disk_info dinfo{};
    PartitionTable dparts;
    SliceTable dslices;

    target_disk_info() = default;
    ~target_disk_info();
    target_disk_info(const target_disk_info&) = delete;
    target_disk_info& operator=(const target_disk_info&) = delete;
};

// Frees the texts of one record, not the record.
void local_free_disk_info(disk_info& record);
// Frees a list of records with their texts.
void local_free_disk_info(disk_info* list);
void local_free_upgrade_info(upgrade_info* list);

// The values that every copy of a record carries: the usable size, the controller kind, the boot
// and removable flags and the label kind.
void copy_disk_values(const disk_info& from, disk_info& to);

// A copy of a text that may be missing; false when the copy could not be made.
bool copy_text(char*& destination, const char* source);

} // namespace velmora::maestral
