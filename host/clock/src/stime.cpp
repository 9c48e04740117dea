// The system clock of the live system is a record under /run, never the computer's own: "time",
// the seconds since the epoch that the clock was set to, and "set_at", the real time at which
// it was set, each a line of a name and a value separated by a tab.
#include "host/stime.h"

#include "velmora/host/support/state_file.h"

#include <unistd.h>

#include <cerrno>
#include <exception>
#include <string>

namespace {

constexpr const char* record_name = "clock";

} // namespace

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
    try {
        velmora::host::StateFile file(record_name);
        file.replace({"time\t" + std::to_string(*t), "set_at\t" + std::to_string(time(nullptr))});
        return 0;
    } catch (const std::exception&) {
        if (errno == 0)
            errno = EIO;
        return -1;
    }
}
