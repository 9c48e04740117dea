/*
 * Holds the process-wide slice edit state and hands out the committed slice table for editing,
 * first applying any pending invalidation by zeroing each slice's size, once per request.
 */
#include "slice_state.h"

#include "install_target.h"
#include "om_misc.h"
#include "sizing.h"

namespace velmora::maestral {

SliceEdits& slice_edits()
{
    static SliceEdits state;
    return state;
}

disk_slice_info* editable_slices()
{
    target_disk_info* target = committed_target();
    if (!target || !target->dslices) {
        om_debug.print(LS_DBGLVL_ERR, "No slice table is committed for editing\n");
        set_errno(OM_NULL_ARGUMENT);
        return nullptr;
    }
    auto& edits = slice_edits();
    if (edits.invalidate_slice_info) {
        for (auto& slice : target->dslices->sinfo)
            slice.slice_size = 0;
        edits.invalidate_slice_info = false;
    }
    return target->dslices.get();
}

bool swap_slice_in_use()
{
    // The calculation must come first, because it sets create_swap_slice.
    return calc_required_swap_size() != 0 && sizing().create_swap_slice &&
           !slice_edits().swap_slice_1_failure;
}

} // namespace velmora::maestral
