// What the modules share: a runner that answers as the modules' callers expect, the pause that
// stands in for a write in dry run, and the check of a caller's arguments.
#pragma once

#include "velmora/assertion.h"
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

// A caller's programming error stops the process in every build.
inline void require(bool holds, const char* expression)
{
    if (!holds)
        assertion_failed("libfoundry", expression);
}

// A dry run waits where it would write, so that its progress comes at a real run's pace.
inline void dry_run_pause()
{
    std::this_thread::sleep_for(std::chrono::seconds(1));
}

} // namespace velmora::foundry
