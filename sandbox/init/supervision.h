// The life of the sandbox once its devices and ZFS are up: the command runs, the device keeper
// answers, and at the end everything is taken down in the order that keeps the disks sound.
#pragma once

#include "children.h"
#include "device_keeper.h"
#include "renewal_service.h"
#include "zfs_daemon.h"

#include <optional>

namespace velmora::sandbox {

// Blocks the signals that the init takes through the returned descriptor: a child's end, and
// the requests to end the sandbox. Throws Failure.
UniqueFd take_signals();

struct Supervision {
    Children& children;
    ZfsDaemon& zfs;
    DeviceKeeper& keeper;
    RenewalService& service;
    int signals;
    int lifeline;
};

// Serves until the command ends, and answers its wait status; nullopt when the launcher's
// process is gone or a signal asked the sandbox to end first.
std::optional<int> serve(Supervision& running, const Child& command);

// Ends the command if it still runs and whatever it left behind, exports the pools, stops the
// daemon, copies the install log out and drops the devices. Answers the sandbox's exit status:
// the command's, unless the take-down failed after a command that succeeded.
int take_down(Supervision& running, const Child* command, std::optional<int> status);

} // namespace velmora::sandbox
