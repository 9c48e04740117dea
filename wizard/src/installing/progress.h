// What an installation's progress reports do to the wizard's progress state, and what the
// installing screen's poll reads back. The reports come on the orchestrator's threads and the
// poll runs on the main loop; both hold the lock for every access, and neither touches a widget.
#pragma once

#include "orchestrator_api.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

namespace velmora::installing {

constexpr size_t milestone_count = 9;
using MilestoneTable = std::array<std::atomic<int32_t>, milestone_count>;

// The wizard's records that progress is stored in; the frame owns the counters, the installing
// screen the message and the lock.
struct ProgressState {
    std::atomic<int32_t>& currentmilestone;
    std::atomic<int32_t>& overallpercentage;
    MilestoneTable& milestonepercentage;
    MilestoneTable& milestonecomplete;
    std::atomic<uint32_t>& installfailed;
    std::optional<std::string>& installationmessage;
    std::mutex& lock;
};

// Stores one report of the installation and writes its debug lines.
void record_progress(ProgressState& state, const callback_info* report);

// What the poll shows, copied under the lock.
struct ProgressSnapshot {
    bool failed = false;
    bool finished = false; // the post-installation milestone is complete
    std::string message;
    double fraction = 0;
};

ProgressSnapshot read_progress(ProgressState& state);

} // namespace velmora::installing
