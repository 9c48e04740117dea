// The slice tables that callers read, the one committed for the installation, and its marks.
#include "discovery_state.h"
#include "disk_util.h"
#include "install_target.h"
#include "om_misc.h"
#include "slice_state.h"
#include "slice_table.h"

using namespace velmora::maestral;

extern "C" {

int orch_part_slice_dryrun = 0;

// The name is checked before the state of discovery, so a null or empty name gives
// OM_BAD_DISK_NAME even while discovery is still running. The result is a copy that the caller
// frees with om_free_disk_slice_info.
disk_slice_info* om_get_slice_info(om_handle /*handle*/, const char* disk_name)
{
    clear_errno();
    if (!disk_name || !*disk_name) {
        set_errno(OM_BAD_DISK_NAME);
        return nullptr;
    }
    if (const auto refusal = discovery_refusal()) {
        set_errno(refusal);
        return nullptr;
    }
    // The lookup sets the error itself: OM_BAD_DISK_NAME for an unknown disk, OM_FORMAT_UNKNOWN
    // for a known disk without slices.
    const disk_slice_info* table = find_slices_by_disk(disk_name);
    return table ? copy_slice_table(*table).release() : nullptr;
}

disk_slice_info* om_duplicate_slice_info(om_handle /*handle*/, disk_slice_info* table)
{
    clear_errno();
    if (!table) {
        set_errno(OM_NULL_ARGUMENT);
        return nullptr;
    }
    return copy_slice_table(*table).release();
}

void om_free_disk_slice_info(om_handle /*handle*/, disk_slice_info* table)
{
    clear_errno();
    SliceTableFree{}(table);
}

disk_slice_info* om_init_slice_info(const char* disk_name)
{
    if (!disk_name) {
        om_debug.print(LS_DBGLVL_ERR, "A slice table needs a disk name\n");
        set_errno(OM_NULL_ARGUMENT);
        return nullptr;
    }
    return make_slice_table(disk_name).release();
}

// The slice counterpart of om_set_disk_partition_info: the disk must be one that discovery kept,
// and the table is copied, so the caller still owns and frees its own.
int om_set_slice_info(om_handle /*handle*/, disk_slice_info* table)
{
    if (!table || !table->disk_name) {
        set_errno(OM_NULL_ARGUMENT);
        return -1;
    }
    const target_disk_info* disk = find_disk_by_name(table->disk_name);
    if (!disk) {
        om_debug.print(LS_DBGLVL_ERR, "could not find disk by name.\n");
        om_debug.print(LS_DBGLVL_ERR, "disk name %s.\n", table->disk_name);
        return -1;
    }
    if (!disk->dslices)
        om_debug.log("No slices defined prior to install\n");
    target_disk_info* target = target_for_commit(*disk);
    if (!target)
        return -1;
    SliceTable copy = copy_slice_table(*table);
    if (!copy) {
        // On a failed copy the whole target goes, including a partition table committed to it
        // earlier.
        free_target_disk_info();
        return -1;
    }
    target->dslices = std::move(copy);
    return 0;
}

// Returns 1 on success and 0 on failure, unlike om_set_slice_info with its 0 and -1. The id is
// used directly as an index, so the highest one accepted is NDKMAP - 1.
int om_preserve_slice(uint8_t id)
{
    if (id >= NDKMAP) {
        set_errno(OM_NULL_ARGUMENT);
        return 0;
    }
    slice_edits().slice_edit_list[id].preserve = true;
    return 1;
}

void om_invalidate_slice_info(void)
{
    om_debug.print(LS_DBGLVL_INFO,
                   "The Brenvik partition was marked for deletion - slice info will be ignored\n");
    // Only the flag is set; the edits already recorded in slice_edit_list are left alone.
    slice_edits().invalidate_slice_info = true;
}

} // extern "C"
