// The device keeper's socket, where host commands ask for a disk's devices to be renewed
// (see velmora/device_renewal.h for the request and its answer).
#pragma once

#include "device_keeper.h"
#include "unique_fd.h"

namespace velmora::sandbox {

class RenewalService {
public:
    // Listens on the keeper's socket, which only root may reach. Throws Failure.
    RenewalService();

    int fd() const { return listener_.get(); }
    // Answers one waiting request. A client that is not root, or that says nothing in time,
    // is turned away; the keeper goes on.
    void answer_one(DeviceKeeper& keeper);

private:
    UniqueFd listener_;
};

} // namespace velmora::sandbox
