// The init's children. As the first process of its PID namespace the init also inherits every
// orphan, so one reaper collects all of them and keeps the statuses of the children it started.
#pragma once

#include "unique_fd.h"

#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace velmora::sandbox {

using Clock = std::chrono::steady_clock;

struct SpawnOptions {
    bool detached = false;  // out of the terminal's reach (setsid), so that Ctrl-C passes it by
    bool own_group = false; // out of the terminal's foreground group
    int input = -1;         // -1: the init's own
    int output = -1;
    bool search_path = false; // look the program up on PATH
};

struct Child {
    pid_t pid = -1;
    UniqueFd pidfd; // readable once the child has ended
};

class Children {
public:
    // Starts a program, with the signal mask and dispositions it would have had from a shell.
    // Throws Failure with errno's text, which for a missing program is ENOENT.
    Child spawn(const std::vector<std::string>& argv, const SpawnOptions& options);

    // Collects every child that has ended.
    void reap();
    // The wait status of a child that was started here and has been reaped.
    std::optional<int> status(const Child& child) const;
    // Waits for the child to end, up to the deadline; its status, or nullopt on time-out.
    std::optional<int> wait(const Child& child, Clock::time_point deadline);

private:
    std::map<pid_t, std::optional<int>> started_;
};

struct ProgramResult {
    int status = -1; // wait status; -1 when it did not run or ran past its time
    std::string output;
};

// Runs a tool in a process group of its own, with nothing to read, to its end or the
// time limit, and reads what it writes on standard output; its error output goes to the
// sandbox's.
ProgramResult run_program(Children& children, const std::vector<std::string>& argv,
                          std::chrono::milliseconds limit);

} // namespace velmora::sandbox
