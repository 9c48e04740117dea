// How the host's own commands and libraries run another program: by its argument vector, never
// through a shell, so that no value can change what is run.
#pragma once

#include <string>
#include <vector>

namespace velmora::host {

struct ProgramRun {
    int status = -1;    // the wait status; -1 when the program could not be started
    std::string output; // what it wrote to standard output, when asked for
};

enum class ProgramOutput {
    passed_on, // the program writes to the caller's standard output and error
    captured,  // standard output comes back in ProgramRun::output; errors pass on
    quiet,     // standard output is captured, standard error dropped
};

ProgramRun run_program(const std::vector<std::string>& argv,
                       ProgramOutput output = ProgramOutput::passed_on);

// The exit status that a program passes on for a wait status: its own exit status, or 128 and
// the signal's number, as a shell gives it.
int exit_status_of(int wait_status);

} // namespace velmora::host
