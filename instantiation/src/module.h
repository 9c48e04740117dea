// What the four modules share: a runner that answers as the modules' callers expect, and the
// pause that stands in for a write in dry run.
#pragma once

#include "velmora/command.h"
#include "velmora/runner.h"

#include <chrono>
#include <thread>

namespace velmora::foundry {

// Runs a command that only acts, through the common runner in the module's voice: 0 when it
// succeeded (or was only logged, in dry run), -1 otherwise.
inline int module_system(const Command& command, const RunnerVoice& voice, bool dry_run)
{
    return succeeded(run_command(command, voice, {.dry_run = dry_run})) ? 0 : -1;
}

// A dry run waits where it would write, so that its progress comes at a real run's pace.
inline void dry_run_pause()
{
    std::this_thread::sleep_for(std::chrono::seconds(1));
}

} // namespace velmora::foundry
