// Setting the time zone of the live system: the catalogue's system zone, the hardware clock and
// the TZ of this process, so that the wizard can then set the clock in the new zone.
#include "om_misc.h"
#include "orchestrator_api.h"

#include "host/tzatlas.h"
#include "velmora/runner.h"

#include <array>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr std::size_t tz_variable_size = 256;
constexpr const char* running_system = "/";

const velmora::RunnerVoice clock_voice{velmora::maestral::om_debug, "%s\n", "%s",
                                       "The clock command does not fit its buffer\n"};

// The clock commands run through the shell without a pipe: what they say reaches the caller's
// own streams.
constexpr velmora::RunOptions clock_options{velmora::Output::own, false, false};

// The environment keeps this text for the rest of the process.
std::array<char, tz_variable_size> tz_variable{};

int not_set()
{
    om_set_error(OM_TIMEZONE_NOT_SET);
    return -1;
}

int run_clock(const velmora::Command& command)
{
    return velmora::run_command(command, clock_voice, clock_options);
}

} // namespace

extern "C" int om_set_time_zone(const char* timezone)
{
    const char* zone = timezone != nullptr ? timezone : "";
    if (const int result = set_system_tz(zone, running_system); result != 0) {
        om_log_print("Could not set system TZ: %s in live image: %d\n", zone, result);
        return not_set();
    }
    for (const auto& command :
         {velmora::Command{"/usr/sbin/rtc -z %s", zone}, velmora::Command{"/usr/sbin/rtc -c"}}) {
        if (const int status = run_clock(command); !velmora::succeeded(status)) {
            om_log_print("Could not set RTC TZ: %s in live image: %d\n", zone, status);
            return not_set();
        }
    }
    std::snprintf(tz_variable.data(), tz_variable.size(), "TZ=%s", zone);
    om_log_print("Timezone setting will be %s\n", tz_variable.data());
    if (const int result = putenv(tz_variable.data()); result != 0) {
        om_log_print("Could not set TZ: %s in environment: %d\n", zone, result);
        return not_set();
    }
    om_log_print("Set timezone \n");
    return 0;
}
