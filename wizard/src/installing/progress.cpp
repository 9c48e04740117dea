/*
 * Keeps the progress state that the orchestrator's threads write and the main loop's poll reads. A
 * report is logged, then under the lock it clears the old message, stores the milestone's own
 * percentage and sets the message and overall percentage for its stage. A failure report raises
 * the failed flag instead of moving the bar. The poll takes a copy of the whole state under the
 * same lock, so it never sees a half-applied report.
 */
#include "installing/progress.h"

#include "installing/progress_names.h"

#include <glib.h>
#include <glib/gi18n.h>

namespace velmora::installing {
namespace {

// The installation's share of the bar: laying out the disk takes the first 5 percent, copying
// the software the next 94 and the post-installation tasks the last one.
struct MilestoneShare {
    int32_t milestone;
    double weight;
    int32_t offset;
};
constexpr MilestoneShare target_instantiation{OM_TARGET_INSTANTIATION, 0.05, 0};
constexpr MilestoneShare software_update{OM_SOFTWARE_UPDATE, 0.94, 5};
constexpr MilestoneShare postinstall_tasks{OM_POSTINSTAL_TASKS, 0.01, 99};

constexpr int16_t complete = 100;

// A software update at 55 percent gives 51.7, cut to 51, plus 5: 56 overall. Post-installation
// tasks stay at 99 until they reach 100 percent.
int32_t share_of(const MilestoneShare& share, int16_t percentage)
{
    // Truncated toward zero, as the bar has always counted.
    return static_cast<int32_t>(percentage * share.weight) + share.offset;
}

void log_report(const callback_info& report)
{
    g_message("installation_update_progress : milestones      = %d\n", report.milestones);
    g_message("                             : curr_milestone  = %d : %s\n", report.curr_milestone,
              milestone_name(report.curr_milestone));
    g_message("                             : callback_type   = %d : %s\n", report.callback_type,
              callback_type_name(report.callback_type));
    g_message("                             : percentage_done = %d\n", report.percentage_done);
}

void log_failure(int16_t code)
{
    // An unknown code has no source or reason to look up, so just its number is logged.
    if (!om_is_valid_failure_code(code)) {
        g_critical("Installation failed with unknown error code %d", code);
        return;
    }
    if (const char* source = om_get_failure_source(code))
        g_critical("Installation failed in %s module", source);
    if (const char* reason = om_get_failure_reason(code))
        g_critical("%s", reason);
}

// Milestones outside the tables are skipped here, yet record_stage still handles them, so a report
// needs no table slot to take effect.
void record_milestone(ProgressState& state, const callback_info& report)
{
    const int32_t milestone = report.curr_milestone;
    if (milestone < 0 || static_cast<size_t>(milestone) >= milestone_count)
        return;
    state.milestonepercentage[milestone] = report.percentage_done;
    // Completion follows the latest report: anything other than exactly 100 sets it back to 0.
    state.milestonecomplete[milestone] = report.percentage_done == complete ? 1 : 0;
}

// Called with the lock held and the old message gone.
void record_stage(ProgressState& state, const callback_info& report)
{
    const int16_t percentage = report.percentage_done;
    switch (report.curr_milestone) {
    case OM_TARGET_INSTANTIATION:
        state.installationmessage = _("Preparing disk for Velmora installation");
        state.overallpercentage = share_of(target_instantiation, percentage);
        break;
    case OM_SOFTWARE_UPDATE:
        // Without a text the message stays cleared, and the poll then shows an empty label.
        if (report.message != nullptr)
            state.installationmessage = report.message;
        state.overallpercentage = share_of(software_update, percentage);
        break;
    case OM_POSTINSTAL_TASKS:
        state.installationmessage = _("Performing post-installation tasks");
        state.overallpercentage = share_of(postinstall_tasks, percentage);
        break;
    case OM_MILESTONE_FAILED:
        // In a failure report the percentage field carries the failure code. The overall
        // percentage is left as it was.
        log_failure(percentage);
        state.installfailed = 1;
        break;
    default:
        g_warning("Invalid install curr_milestone : %d : %s\n", report.curr_milestone,
                  milestone_name(report.curr_milestone));
        break;
    }
}

} // namespace

void record_progress(ProgressState& state, const callback_info* report)
{
    if (report == nullptr) {
        g_return_if_fail_warning(nullptr, "installation_update_progress", "cb_data");
        return;
    }
    // Logged before the lock is taken, so the poll does not wait for this output.
    log_report(*report);

    const std::lock_guard hold{state.lock};
    // Must come before record_stage, which sets the new message; the other way round would erase
    // it.
    state.installationmessage.reset();
    state.currentmilestone = report->curr_milestone;
    record_milestone(state, *report);
    record_stage(state, *report);
}

ProgressSnapshot read_progress(ProgressState& state)
{
    const std::lock_guard hold{state.lock};
    // The finished flag rests on the post-installation milestone alone, not on the overall
    // percentage, which is turned into a 0 to 1 fraction for the bar.
    return {
        .failed = state.installfailed == 1,
        .finished = state.milestonecomplete[OM_POSTINSTAL_TASKS] == 1,
        .message = state.installationmessage.value_or(""),
        .fraction = state.overallpercentage / 100.0,
    };
}

} // namespace velmora::installing
