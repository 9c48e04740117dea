// The layout of an edited fdisk table before it is committed, and once more before it is
// written.
#include "discovery_state.h"
#include "disk_util.h"
#include "install_target.h"
#include "om_misc.h"
#include "partition_layout.h"
#include "partition_table.h"

namespace velmora::maestral {
namespace {

void log_slots(const char* title, const disk_partition_info& table, int slots)
{
    om_debug.print(LS_DBGLVL_INFO, "%s", title);
    for (int slot = 0; slot < slots; ++slot)
        log_entry("", table.pinfo[slot], slot);
}

// One Brenvik2 partition over the whole disk, nothing else.
bool is_whole_disk(const disk_partition_info& table, const disk_info& disk, int slots)
{
    // Sizes are compared in MiB, so sectors beyond the last whole MiB do not matter here.
    const partition_info& first = table.pinfo[0];
    if (first.partition_type != OM_PTYPE_BRENVIK2 || first.partition_size != disk.disk_size) {
        om_debug.print(LS_DBGLVL_INFO, "entire disk not used\n");
        return false;
    }
    // A leftover type without a size, or a size without a type, is enough to deny the whole disk.
    for (int slot = 1; slot < slots; ++slot) {
        if (table.pinfo[slot].partition_size != 0 || table.pinfo[slot].partition_type != 0) {
            om_debug.print(LS_DBGLVL_INFO, "Entire disk not used\n");
            return false;
        }
    }
    return true;
}

// A changed size always counts, but a changed type counts only while the entry has a size. Offsets
// and orders are not compared.
bool changed(const disk_partition_info& table, const disk_partition_info& reference, int slots)
{
    for (int slot = 0; slot < slots; ++slot) {
        const partition_info& entry = table.pinfo[slot];
        const partition_info& discovered = reference.pinfo[slot];
        if (entry.partition_size != discovered.partition_size ||
            (entry.partition_type != discovered.partition_type && entry.partition_size != 0))
            return true;
    }
    return false;
}

// What the disk holds now: its discovered table, or an empty one.
PartitionTable reference_for(const target_disk_info& disk)
{
    if (disk.dparts)
        return copy_partition_table(*disk.dparts);
    om_debug.log("disk currently doesn't contain any partition\n");
    PartitionTable empty = make_partition_table(disk.dinfo.disk_name);
    if (!empty)
        om_debug.log("Couldn't duplicate partition info\n");
    return empty;
}

// The refusal of the call before anything is copied, or OM_SUCCESS.
std::int16_t refusal(const disk_partition_info* table)
{
    // The name is tested here because the disk is looked up by it afterwards.
    if (!table || !table->disk_name)
        return OM_INVALID_DISK_PARTITION;
    return discovery_refusal();
}

// Takes over the copy and returns it laid out, or untouched when it covers the whole disk or
// matches the reference. On failure it returns null and the copy is freed on the way out.
PartitionTable lay_out(PartitionTable copy, const target_disk_info& disk, int mode)
{
    const int slots = slots_in_use(*copy);
    auto& whole_disk = install_target().whole_disk;
    // Written on every call that gets this far, even when the layout fails later, so the shared
    // flag describes the table examined last. om_finalize_fdisk_info_for_TI reads it for its log
    // line.
    whole_disk = is_whole_disk(*copy, disk.dinfo, slots) ? 1 : 0;
    if (whole_disk)
        return copy;
    const PartitionTable reference = reference_for(disk);
    if (!reference)
        return nullptr;
    if (!changed(*copy, *reference, slots)) {
        om_debug.log("disk partition info not changed\n");
        return copy;
    }
    om_debug.log("disk partition info changed\n");
    log_slots("Partition LBA information before recalculation\n", *copy, slots);
    // The layout only refers to the copy and the reference, so both must outlive the walk and the
    // check after it.
    Layout layout{*copy, *reference, disk.dinfo, mode, slots};
    // The walk has to come first: it fills in the sectors that fits_disk then judges, and it may
    // leave sizes of zero for that check to refuse.
    if (!walk(layout) || !fits_disk(layout)) {
        set_errno(OM_INVALID_DISK_PARTITION);
        return nullptr;
    }
    log_slots("Adjusted partition LBA information\n", *copy, slots);
    return copy;
}

} // namespace
} // namespace velmora::maestral

using namespace velmora::maestral;

extern "C" {

// The caller's table is never written. The result is a new table that the caller owns, or null
// when the call is refused or fails.
disk_partition_info* om_validate_and_resize_disk_partitions(om_handle /*handle*/,
                                                            disk_partition_info* table,
                                                            partition_resize_mode mode)
{
    if (const auto code = refusal(table)) {
        set_errno(code);
        return nullptr;
    }
    const target_disk_info* disk = find_disk_by_name(table->disk_name);
    if (!disk)
        return nullptr;
    PartitionTable copy = copy_partition_table(*table);
    if (!copy)
        return nullptr;
    // Gives up ownership to the C caller; a null result from the layout passes through as null.
    return lay_out(std::move(copy), *disk, mode).release();
}

int om_finalize_fdisk_info_for_TI(void)
{
    target_disk_info* target = committed_target();
    if (!target || !target->dinfo.disk_name) {
        om_debug.print(LS_DBGLVL_ERR, "No installation target is committed\n");
        return 0;
    }
    // Read before the table is replaced, so the log line shows the size as it was before the
    // layout.
    const std::uint32_t first_size = target->dparts ? target->dparts->pinfo[0].partition_size : 0;
    // The raw result gets an owner at once. A target without a table passes null, which the call
    // refuses, and that ends in the branch below.
    PartitionTable laid_out{
        om_validate_and_resize_disk_partitions(0, target->dparts.get(), OM_RESIZE_BY_LOCATION)};
    if (!laid_out) {
        om_debug.print(LS_DBGLVL_ERR, "Partition information is invalid\n");
        return 0;
    }
    // Replaced only after success, so a failed layout leaves the committed table as it was. The
    // assignment frees the old table, which is no longer needed because the layout worked on a
    // copy.
    target->dparts = std::move(laid_out);
    om_debug.print(LS_DBGLVL_INFO,
                   "om_finalize_fdisk_info_for_TI:%s partition 0 %ld MB disk %ld MB %lld sectors\n",
                   install_target().whole_disk ? "entire disk" : "", static_cast<long>(first_size),
                   static_cast<long>(target->dinfo.disk_size),
                   static_cast<long long>(target->dinfo.disk_size_sec));
    log_partition_map(*target->dparts);
    return 1;
}

} // extern "C"
