// The other processes of the sandbox's PID namespace, which all end before the pools are
// exported: a process that still has a file open in a pool would keep it busy.
#pragma once

#include "children.h"

#include <sys/types.h>

#include <vector>

namespace velmora::sandbox {

// Asks every process but those kept to end, gives them a moment, then kills what is left.
// `signals` is the init's signal descriptor, through which it learns that one has ended.
void end_other_processes(Children& children, int signals, const std::vector<pid_t>& kept);

} // namespace velmora::sandbox
