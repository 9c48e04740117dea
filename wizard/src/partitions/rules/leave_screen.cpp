/*
 * Runs the steps behind leaving the disk screen. validate_disk_screen first lets check_proposed
 * refuse or question the table, then has lay_out_proposed pass it to the orchestrator, and asks
 * once more if sizes came back adjusted. commit_proposed is the separate step that hands over the
 * resulting table, so it belongs after a validation that returned true.
 */
#include "leave_screen.h"

#include "debug_dumps.h"
#include "editor_log.h"

namespace velmora::partitions {
namespace {

constexpr Refusal adjustments{
    DialogKind::warning_question,
    "Adjustments were made to the size of some new or resized partitions.",
    "The requested partitioning would require existing partitions to be moved. \n\nClick cancel "
    "to review the adjustments. "};

} // namespace

bool validate_disk_screen(DiskTables* active, const InstallSizes& sizes,
                          const ScreenDialogs& dialogs)
{
    // A null active comes back as an error refusal, so the dereference below is reached only with
    // a disk and a proposed table.
    if (const auto refusal = check_proposed(active, sizes)) {
        if (refusal->kind == DialogKind::error) {
            dialogs.error(*refusal);
            return false;
        }
        if (!dialogs.question(*refusal))
            return false;
    }
    const Laid laid = lay_out_proposed(*active);
    switch (laid.answer) {
    case LayoutAnswer::refused:
        editor_log(LogLevel::warning, "om_validate_and_resize_disk_partitions () failed.");
        dialogs.orchestrator_error(laid.code);
        return false;
    case LayoutAnswer::adjusted:
        // The adjusted table is already stored in active at this point; a cancel keeps the user
        // here but does not bring the earlier sizes back.
        if (dialogs.question(adjustments))
            return true;
        dialogs.review();
        editor_log(LogLevel::debug, "Cancel selected reviewing proposed layout :");
        print_partinfos(-1, active->disk, *active->modified);
        print_blkorder(*active->disk, &active->modified_lists.primary,
                       &active->modified_lists.logical);
        return false;
    case LayoutAnswer::accepted:
        break;
    }
    return true;
}

bool commit_proposed(DiskTables& active, const ScreenDialogs& dialogs)
{
    if (om_set_disk_partition_info(0, active.proposed()) == 0)
        return true;
    const std::uint16_t code = om_get_error();
    editor_log(LogLevel::critical, "Failed to set proposed partitioning layout");
    editor_log(LogLevel::critical, "Error code is: %d", code);
    dialogs.orchestrator_error(code);
    return false;
}

} // namespace velmora::partitions
