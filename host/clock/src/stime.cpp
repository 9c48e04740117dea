// The system clock of the live system is a record under /run, never the computer's own: "time",
// the seconds since the epoch that the clock was set to, and "set_at", the real time at which
// it was set, each a line of a name and a value separated by a tab.
#include "host/stime.h"

#include "velmora/host/support/state_file.h"

#include <unistd.h>

#include <cerrno>
#include <exception>
#include <string>
#include <system_error>

namespace {

constexpr const char* record_name = "clock";

void keep_record(time_t t)
{
    velmora::host::StateFile file(record_name);
    file.replace({"time\t" + std::to_string(t), "set_at\t" + std::to_string(time(nullptr))});
}

} // namespace

// As a system call, it leaves errno alone when it succeeds and reports the cause of its own
// failure, not whatever an earlier call left behind.
extern "C" int stime(const time_t* t)
{
    if (!t) {
        errno = EFAULT;
        return -1;
    }
    if (geteuid() != 0) {
        errno = EPERM;
        return -1;
    }
    const int caller_errno = errno;
    try {
        keep_record(*t);
        errno = caller_errno;
        return 0;
    } catch (const std::system_error& failure) {
        errno = failure.code().value() != 0 ? failure.code().value() : EIO;
    } catch (const std::exception&) {
        errno = EIO;
    }
    return -1;
}
