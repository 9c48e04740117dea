// The message description read and its files written: what catalogsmith does with its input.
#pragma once

#include <cstdio>
#include <string>

namespace catalogsmith {

struct Options {
    std::string program = "catalogsmith"; // as invoked, for the files' banner
    bool joined = false;                  // -a: each message one literal in the array
    std::string domain = "msg_domain";    // -d: names the template
};

// The exit statuses of a run.
enum Status {
    done = 0,
    cannot_open = 1,
    malformed = 2, // a line this program cannot read: too long, a word too long, a number missing
    base_too_low = 3,
    number_too_low = 4,
    not_quoted = 5,
};

// Reads the description from `in` and writes the header, array and template into the current
// directory. The program's exit status: 0 at the end of the input, or the status of the first
// error, which ends the run with the files written so far left unfinished.
int translate(std::FILE* in, const Options& options);

} // namespace catalogsmith
