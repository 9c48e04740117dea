#include "loop_device.h"

#include "failure.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <linux/loop.h>
#include <linux/major.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <random>

namespace velmora::sandbox {
namespace {

// Loop devices belong to the whole machine: sandboxes that start together are offered the same
// free number, and all but one lose it. The losers step back for a moment of their own length,
// so that they stop colliding, and give up only after a long while.
constexpr int attach_attempts = 2000;
constexpr long longest_pause_ns = 4'000'000;

void step_back(std::minstd_rand& chance)
{
    const timespec pause{0, std::uniform_int_distribution<long>{0, longest_pause_ns}(chance)};
    nanosleep(&pause, nullptr);
}

loop_config configuration(int image_fd, const DeviceExtent& extent, const std::string& label)
{
    loop_config config{};
    config.fd = static_cast<__u32>(image_fd);
    config.info.lo_offset = extent.first_byte;
    config.info.lo_sizelimit = extent.size;
    config.info.lo_flags = LO_FLAGS_AUTOCLEAR;
    std::strncpy(reinterpret_cast<char*>(config.info.lo_file_name), label.c_str(),
                 LO_NAME_SIZE - 1);
    return config;
}

} // namespace

LoopControl::LoopControl(std::string scratch, int part_shift)
    : control_(open("/dev/loop-control", O_RDWR | O_CLOEXEC)),
      scratch_node_(std::move(scratch) + "/.attaching"), part_shift_(part_shift)
{
    if (!control_)
        fail_with_errno("/dev/loop-control");
}

UniqueFd LoopControl::open_by_number(int index, dev_t& number) const
{
    // The sandbox's /dev shows no loop devices: a node of our own reaches the one offered.
    number = makedev(LOOP_MAJOR, static_cast<unsigned>(index) << part_shift_);
    unlink(scratch_node_.c_str());
    if (mknod(scratch_node_.c_str(), S_IFBLK | 0600, number) != 0)
        fail_with_errno("cannot make a node for loop device " + std::to_string(index));
    UniqueFd device(open(scratch_node_.c_str(), O_RDWR | O_CLOEXEC));
    const int error = errno;
    unlink(scratch_node_.c_str());
    if (!device) {
        errno = error;
        fail_with_errno("cannot open loop device " + std::to_string(index));
    }
    return device;
}

LoopDevice LoopControl::attach(int image_fd, const DeviceExtent& extent, const std::string& label)
{
    const auto config = configuration(image_fd, extent, label);
    std::minstd_rand chance{std::random_device{}()};
    for (int attempt = 0; attempt < attach_attempts; ++attempt) {
        const int index = ioctl(control_.get(), LOOP_CTL_GET_FREE);
        if (index < 0)
            fail_with_errno("no free loop device");
        LoopDevice device;
        device.fd = open_by_number(index, device.number);
        if (ioctl(device.fd.get(), LOOP_CONFIGURE, &config) == 0)
            return device;
        if (errno != EBUSY)
            fail_with_errno("cannot bind loop device " + std::to_string(index) + " to " + label);
        step_back(chance);
    }
    throw Failure("every free loop device was taken by others first, " +
                  std::to_string(attach_attempts) + " times");
}

void flush(const LoopDevice& device)
{
    fsync(device.fd.get());
    ioctl(device.fd.get(), BLKFLSBUF, 0);
}

} // namespace velmora::sandbox
