// Settling the committed slice table around the install slice, and naming that slice.
#include "install_target.h"
#include "om_misc.h"
#include "slice_space.h"
#include "slice_state.h"
#include "slice_table.h"

#include <cstdio>
#include <cstdlib>

namespace velmora::maestral {
namespace {

constexpr int root_tag = 2;

bool any_preserved()
{
    for (const auto& marks : slice_edits().slice_edit_list)
        if (marks.preserve)
            return true;
    return false;
}

// With a slice to keep, only the kept and the new slices stay.
void keep_marked(disk_slice_info& table)
{
    auto& edits = slice_edits();
    om_debug.print(LS_DBGLVL_INFO, "Preserving slices...\n");
    // Walks the ids and looks up each position anew, because removals change the table during the
    // loop. With slice 0 unmarked, 3 preserved and 5 created, slice 0 is removed and the others
    // stay. Reserved slices are left alone.
    for (unsigned id = 0; id < NDKMAP; ++id) {
        const int index = present_slice(table, id);
        if (is_reserved_slice(id) || index < 0)
            continue;
        const SliceMarks& marks = edits.slice_edit_list[id];
        if (marks.preserve) {
            om_debug.print(LS_DBGLVL_INFO, "Preserving slice %d\n", id);
            edits.use_whole_partition_for_slice_0 = false;
        } else if (marks.created) {
            om_debug.print(LS_DBGLVL_INFO, "Preserving new slice %d\n", id);
        } else {
            remove_entry(table, index);
        }
    }
}

bool mark_install(std::uint8_t id)
{
    auto& edits = slice_edits();
    // Any install slice other than 0 rules out using the whole partition as slice 0. This also
    // guarantees that make_install_slice sees that flag set only for id 0.
    if (id != 0)
        edits.use_whole_partition_for_slice_0 = false;
    // The id indexes slice_edit_list below, so it must be under NDKMAP.
    if (id >= NDKMAP) {
        om_debug.print(LS_DBGLVL_ERR, "Invalid install slice id %d specified.\n", id);
        return false;
    }
    edits.slice_edit_list[id].install = true;
    return true;
}

bool make_install_slice(const disk_slice_info& table, std::uint8_t id)
{
    // Nothing has to be made when the slice is already there, or when slice 0 is to take the whole
    // partition.
    if (present_slice(table, id) >= 0 || slice_edits().use_whole_partition_for_slice_0)
        return true;
    om_debug.print(LS_DBGLVL_INFO,
                   "Creating install slice %d in largest free region in partition\n", id);
    if (om_create_slice(id, 0, root_tag, OM_ON_EXISTS_REFUSE))
        return true;
    om_debug.print(LS_DBGLVL_ERR, "Install slice %d could not be created.\n", id);
    return false;
}

// Builds the free space again, because slices may have been removed or added since the caller's
// first look.
bool free_of_overlaps(const target_disk_info& target)
{
    log_slices(*target.dslices);
    const SliceSpace space = build_slice_space(target);
    if (space.outcome == SpaceOutcome::overlapping) {
        om_debug.print(LS_DBGLVL_ERR, "Aborting VTOC editing due to overlapping slices\n");
        set_errno(OM_OVERLAPPING_SLICES);
        return false;
    }
    if (space.outcome == SpaceOutcome::no_area) {
        set_errno(OM_NULL_ARGUMENT);
        return false;
    }
    log_regions(space.regions);
    return true;
}

// Several slices can carry the install mark; the lowest id wins, and -1 means there is none.
int first_install_mark()
{
    const auto& list = slice_edits().slice_edit_list;
    for (int id = 0; id < NDKMAP; ++id)
        if (list[id].install)
            return id;
    return -1;
}

// In an automated installation any slice that was committed is an explicit decision.
void note_automated_slices(const target_disk_info& target)
{
    if (!om_is_automated_installation() || !target.dslices)
        return;
    for (const auto& slice : target.dslices->sinfo)
        if (is_present(slice) && !is_reserved_slice(slice.slice_id))
            slice_edits().use_whole_partition_for_slice_0 = false;
}

// Returns the 0 that means success to the caller of om_get_device_target_info. The slice id is
// optional, and the name handed out is the target's own pointer, not a copy.
int found(std::uint8_t id, target_disk_info& target, std::uint8_t* slice_id, char** disk_name)
{
    if (slice_id)
        *slice_id = id;
    *disk_name = target.dinfo.disk_name;
    return 0;
}

} // namespace
} // namespace velmora::maestral

using namespace velmora::maestral;

extern "C" {

// Returns 1 on success and 0 on failure, with the table possibly already changed by then.
int om_finalize_vtoc_for_TI(uint8_t install_slice)
{
    disk_slice_info* table = editable_slices();
    if (!table)
        return 0;
    const target_disk_info& target = *committed_target();
    const SliceSpace before = build_slice_space(target);
    // An unknown area stops the work before any edit. An overlap is let through, since keep_marked
    // may still remove one of the slices involved; free_of_overlaps judges the final table.
    if (before.outcome == SpaceOutcome::no_area) {
        set_errno(OM_NULL_ARGUMENT);
        return 0;
    }
    log_regions(before.regions);
    if (any_preserved())
        keep_marked(*table);
    if (!mark_install(install_slice))
        return 0;
    // The swap slice comes before the install slice, which is created with size 0 and would
    // otherwise take the largest region whole. It comes after keep_marked, which may have freed
    // slice 1.
    create_swap_slice_if_necessary(*table);
    if (!make_install_slice(*table, install_slice) || !free_of_overlaps(target))
        return 0;
    // A dry run ends the whole process with status 0, after every check above has passed.
    if (orch_part_slice_dryrun) {
        std::fputs("Exiting dryrun\n", stdout);
        std::fflush(stdout);
        std::exit(0);
    }
    return 1;
}

// Returns 0 on success and 1 on failure, the reverse of om_finalize_vtoc_for_TI. The
// whole-partition choice is tried first, then the lowest install mark, then an existing slice 0.
int om_get_device_target_info(uint8_t* slice_id, char** disk_name)
{
    target_disk_info* target = committed_target();
    if (!disk_name || !target || !target->dinfo.disk_name) {
        om_debug.print(LS_DBGLVL_ERR, "Disk target info not found\n");
        return 1;
    }
    // This may clear the whole-partition flag, so it has to precede the test of it.
    note_automated_slices(*target);
    if (slice_edits().use_whole_partition_for_slice_0)
        return found(0, *target, slice_id, disk_name);
    const int marked = first_install_mark();
    if (marked >= 0) {
        // mark_install checks only the range of an id, so a reserved slice can carry the mark and
        // is turned down here.
        if (is_reserved_slice(static_cast<unsigned>(marked))) {
            om_debug.print(LS_DBGLVL_ERR,
                           "A reserved slice (%d) was specified as the install slice.\n", marked);
            return 1;
        }
        return found(static_cast<std::uint8_t>(marked), *target, slice_id, disk_name);
    }
    if (target->dslices && present_slice(*target->dslices, 0) >= 0) {
        om_debug.print(LS_DBGLVL_INFO, "Install slice 0 defaults.\n");
        return found(0, *target, slice_id, disk_name);
    }
    om_debug.print(LS_DBGLVL_ERR, "No install slice exists.\n");
    return 1;
}

} // extern "C"
