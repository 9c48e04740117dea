// The fdisk tables that callers read, and the one they commit for the installation.
#include "discovery_state.h"
#include "disk_util.h"
#include "install_target.h"
#include "om_misc.h"
#include "partition_table.h"

namespace velmora::maestral {
namespace {

// Refuses both null and the empty string.
bool has_name(const char* name)
{
    return name && *name;
}

} // namespace
} // namespace velmora::maestral

using namespace velmora::maestral;

extern "C" {

// The caller gets a copy of its own to free with om_free_disk_partition_info, so changing it
// leaves the discovered table as it was.
disk_partition_info* om_get_disk_partition_info(om_handle /*handle*/, const char* disk_name)
{
    if (!has_name(disk_name)) {
        set_errno(OM_BAD_DISK_NAME);
        return nullptr;
    }
    if (const auto refusal = discovery_refusal()) {
        set_errno(refusal);
        return nullptr;
    }
    // A null result needs no error set here: the lookup has already set OM_BAD_DISK_NAME for an
    // unknown disk or OM_NO_PARTITION_FOUND for a disk without a table.
    const disk_partition_info* table = find_partitions_by_disk(disk_name);
    return table ? copy_partition_table(*table).release() : nullptr;
}

disk_partition_info* om_duplicate_disk_partition_info(om_handle /*handle*/,
                                                      disk_partition_info* table)
{
    if (!table) {
        set_errno(OM_NULL_ARGUMENT);
        return nullptr;
    }
    return copy_partition_table(*table).release();
}

void om_free_disk_partition_info(om_handle /*handle*/, disk_partition_info* table)
{
    PartitionTableFree{}(table);
}

disk_partition_info* om_init_disk_partition_info(disk_info* disk)
{
    if (!disk || !disk->disk_name) {
        om_debug.print(LS_DBGLVL_ERR, "A partition table needs a disk name\n");
        set_errno(OM_NULL_ARGUMENT);
        return nullptr;
    }
    return make_partition_table(disk->disk_name).release();
}

// Commits a copy of the table to the install target and returns 0, or -1 on failure. The caller
// keeps its own table, and the discovered disk is only read.
int om_set_disk_partition_info(om_handle /*handle*/, disk_partition_info* table)
{
    if (!table || !table->disk_name) {
        set_errno(OM_NULL_ARGUMENT);
        return -1;
    }
    const target_disk_info* disk = find_disk_by_name(table->disk_name);
    if (!disk)
        return -1;
    // A disk without a discovered table is no obstacle; it is only logged.
    if (!disk->dparts)
        om_debug.log("No disk partitions defined prior to install\n");
    target_disk_info* target = target_for_commit(*disk);
    if (!target)
        return -1;
    PartitionTable copy = copy_partition_table(*table);
    if (!copy) {
        // The target is dropped when the copy fails, so no target is left behind without the table
        // that was asked for.
        free_target_disk_info();
        return -1;
    }
    target->dparts = std::move(copy);
    log_partition_map(*target->dparts);
    return 0;
}

int om_install_partition_is_logical(void)
{
    const target_disk_info* target = committed_target();
    if (!target || !target->dparts)
        return 0;
    // A negative slot means that no install partition was found, which answers 0, as does having
    // no committed table. The slot is tested before it is used as an index.
    const int slot = install_partition_slot(*target->dparts, OM_NUMPART);
    return slot >= 0 && target->dparts->pinfo[slot].partition_id > FD_NUMPART ? 1 : 0;
}

} // extern "C"
