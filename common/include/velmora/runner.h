// The one way the installer runs a host command: through /bin/sh, with its error output read
// back and logged line by line in the voice of the module that runs it.
#pragma once

#include "velmora/command.h"
#include "velmora/debug.h"

#include <string>
#include <vector>

namespace velmora {

// What a module's runner writes.
struct RunnerVoice {
    const DebugWriter& debug;
    const char* trace;   // the command line, at information level ("td cmd: %s\n")
    const char* output;  // each line of error output, at warning level (" stderr:%s")
    const char* no_room; // the command did not fit, at warning level
};

enum class Output {
    errors, // " 2>&1 1>/dev/null" goes after the command, so that only its error output comes back
    own,    // the command redirects its output itself; whatever reaches standard output is dropped
};

struct RunOptions {
    Output output = Output::errors;
    bool dry_run = false; // log the command and report success without running it
    bool traced = true;   // false for a command line that carries secrets
};

// Runs a command and answers its wait status, or -1 when it did not run: it did not fit its
// buffer, or could not be started. In dry run the answer is 0.
int run_command(const Command& command, const RunnerVoice& voice, RunOptions options = {});

// Success is a wait status of 0: a command that a signal ended has failed.
constexpr bool succeeded(int status)
{
    return status == 0;
}

// The number a shell shows for a wait status: the exit status, or 128 plus the signal that ended
// the command, so that a killed command is never reported as error 0.
int exit_code(int status);

struct CommandOutput {
    int status = -1; // as run_command answers
    std::vector<std::string> lines;
};

// Runs a command whose standard output the caller parses; each line without its newline.
CommandOutput read_command(const Command& command);

} // namespace velmora
