// Real ZFS for the live system: the zfs-fuse daemon from the build's install tree, and its tools,
// which stay callable as /usr/lib/velmora/zfs-fuse/zpool and .../zfs.
#pragma once

#include "children.h"

#include <optional>

namespace velmora::sandbox {

class ZfsDaemon {
public:
    explicit ZfsDaemon(Children& children) : children_(children) {}

    // Starts the daemon detached from the terminal, and returns once it answers on its socket.
    // Throws Failure when it does not start, or does not answer in time.
    void start();
    int pidfd() const { return daemon_.pidfd.get(); }
    pid_t pid() const { return daemon_.pid; }
    bool running() const { return daemon_.pid > 0 && !children_.status(daemon_); }

    // Exports every imported pool, so that the next run can import it; false when one stays.
    bool export_pools();
    // Stops the daemon. After a clean export it holds nothing, and is killed outright: its own
    // shutdown takes seconds. Otherwise it is asked to end, and given time to write its pools.
    void stop(bool pools_exported);

private:
    std::optional<std::vector<std::string>> pool_names();

    Children& children_;
    Child daemon_;
};

} // namespace velmora::sandbox
