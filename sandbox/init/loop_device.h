// Loop devices, which belong to the whole machine: the init binds only free ones, each with the
// autoclear flag, and holds them open; when it closes them, or dies, the kernel frees them.
#pragma once

#include "unique_fd.h"

#include "velmora/disk_layout.h"

#include <sys/types.h>

#include <string>

namespace velmora::sandbox {

struct LoopDevice {
    UniqueFd fd;
    dev_t number = 0;
};

class LoopControl {
public:
    // `scratch` is a folder on a file system that allows device nodes; `part_shift` is how far
    // the kernel shifts a loop device's index to make its first minor.
    LoopControl(std::string scratch, int part_shift);

    // Binds a free loop device to the extent of the image. Another sandbox may take the number
    // that the kernel offered before this one binds it; then it asks again. Throws Failure.
    LoopDevice attach(int image_fd, const DeviceExtent& extent, const std::string& label);

private:
    UniqueFd open_by_number(int index, dev_t& number) const;

    UniqueFd control_;
    std::string scratch_node_;
    int part_shift_;
};

// Writes back what the device has cached and drops the cache, so that another loop device over
// the same bytes reads what was written through this one.
void flush(const LoopDevice& device);

} // namespace velmora::sandbox
