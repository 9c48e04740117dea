// Files attached as block devices, as the host's lofiadm asks: /dev/lofi/N and /dev/rlofi/N,
// each a loop device over the whole file that the keeper holds until it is detached or the
// sandbox ends.
#pragma once

#include "loop_device.h"

#include <string>
#include <vector>

namespace velmora::sandbox {

class LofiDevices {
public:
    // Attaches the file, given by its absolute path, as the lowest free number; answers the
    // block device's path. Throws Failure for a file that is missing, not regular or attached.
    std::string attach(LoopControl& loops, const std::string& file);
    // Detaches the device of a file, or of /dev/lofi/N or /dev/rlofi/N. Throws Failure when
    // nothing is attached so, or when the device is in use (mounted, say).
    void detach(const std::string& name);
    void drop_all();

private:
    struct Lofi {
        int number = 0;
        std::string file;
        UniqueFd file_fd;
        LoopDevice loop;
    };

    void drop(const Lofi& device);

    std::vector<Lofi> devices_;
};

} // namespace velmora::sandbox
