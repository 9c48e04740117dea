// The init's command line, as the launcher writes it (see layout.h).
#pragma once

#include <string>
#include <vector>

namespace velmora::sandbox {

struct InitOptions {
    int loop_part_shift = 0;
    int lifeline = -1;
    int lock = -1;
    std::vector<std::string> command;
};

// Throws Failure for a command line that the launcher would not write.
InitOptions parse_init_options(int argc, char** argv);

// Closes every descriptor that came through bubblewrap but the lifeline and the lock, and keeps
// those two from the programs that the init starts.
void settle_descriptors(const InitOptions& options);

} // namespace velmora::sandbox
