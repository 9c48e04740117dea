// Leaving the disk screen with Next: the checks, the layout by the orchestrator, the question
// about adjusted sizes, and the commit. The program supplies the dialogs; tests answer them.
#pragma once

#include "validation.h"

#include <functional>

namespace velmora::partitions {

struct ScreenDialogs {
    std::function<void(const Refusal&)> error;
    std::function<bool(const Refusal&)> question; // true for OK
    // The orchestrator refused the layout or the commit: its code's name, or an unknown one.
    std::function<void(std::uint16_t code)> orchestrator_error;
    // The user chose to review the adjusted sizes: the rows show the laid-out table again.
    std::function<void()> review;
};

// True when the user may go on; the laid-out table is then the active disk's.
bool validate_disk_screen(DiskTables* active, const InstallSizes& sizes,
                          const ScreenDialogs& dialogs);

// Hands the proposed table to the orchestrator. A refusal is reported and keeps the user on the
// screen: going on would install with an earlier layout, or on another disk.
bool commit_proposed(DiskTables& active, const ScreenDialogs& dialogs);

} // namespace velmora::partitions
