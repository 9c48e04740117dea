// Discovery's progress, as the disk screen's monitor reads it.

#include "main_window.h"
#include "precondition.h"
#include "startup.h"

namespace {

constexpr int complete_percentage = 100;

} // namespace

void target_discovery_callback(callback_info* cb_data, uintptr_t /*unused*/)
{
    if (!PRECONDITION(cb_data) ||
        !PRECONDITION(cb_data->callback_type == OM_TARGET_TARGET_DISCOVERY))
        return;
    // The milestone becomes an array index, so values outside this range are dropped before the
    // write.
    const int32_t milestone = cb_data->curr_milestone;
    if (milestone < OM_DISK_DISCOVERY || milestone > OM_UPGRADE_TARGET_DISCOVERY)
        return;
    // Only exactly 100 counts as complete; a report of 99 writes 0, even over an earlier 1.
    MainWindow.milestonecomplete[milestone] =
        cb_data->percentage_done == complete_percentage ? 1 : 0;
}
