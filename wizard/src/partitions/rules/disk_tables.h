// One disk's tables and block-order lists, as the disk screen keeps them: what the disk holds,
// what the user edits, the whole-disk choice, and which of the two goes to the orchestrator.
#pragma once

#include "blkorder.h"
#include "table.h"

#include "disk/disk_status.h"

#include <array>

namespace velmora::partitions {

struct DiskTables {
    const disk_info* disk = nullptr; // the orchestrator's record, alive for the program
    // DISK_STATUS_OK, or DISK_STATUS_CANT_PRESERVE when nothing on the disk can be kept.
    int status = disk::DISK_STATUS_CANT_PRESERVE;
    Table original;
    Table modified;
    Table defaults;
    BlockLists original_lists;
    BlockLists modified_lists;
    bool whole_disk = false;
    bool modified_by_user = false; // the disk button's "modified"
    // Raised whenever validation replaces a table, so that a restore knows what it has shown.
    unsigned layout_generation = 0;
    // The last table handed to the orchestrator and what it made of it, so that asking again
    // for the same layout gives the same layout, not one cut once more.
    Table last_request;
    Table last_layout;
    // Per id, whether the entry of that id still stands for the partition found on the disk; an
    // id whose partition is gone may come back on a new partition, which must not pass for it.
    std::array<bool, OM_NUMPART + 1> found_ids{};

    // The entry of this id is no longer the partition found on the disk.
    void forget_found(int id)
    {
        if (id > 0 && id <= OM_NUMPART)
            found_ids[static_cast<std::size_t>(id)] = false;
    }

    bool readable() const { return status == disk::DISK_STATUS_OK; }
    disk_partition_info* proposed() const { return whole_disk ? defaults.get() : modified.get(); }
};

// The tables of a disk on its first selection: the whole-disk table, the table found on the disk
// (or the whole-disk one when nothing can be kept), the copy to edit and its placeholders.
void prepare_disk_tables(DiskTables& tables, const disk_info& disk, int status,
                         Table found_on_disk);

// Back to what the disk holds (the reset button): fresh copies of the original table and lists.
void reset_disk_tables(DiskTables& tables);

// The editor shows a table the orchestrator laid out: lists rebuilt, placeholders made anew.
void rebuild_from_proposed(DiskTables& tables);

} // namespace velmora::partitions
