/*
 * Empties the PID namespace of all but the kept processes, first with SIGTERM and then, after the
 * grace time, with SIGKILL. Each round reaps children, lists /proc again and sleeps on the signal
 * descriptor until something ends or time runs out. The kept list must contain the init itself, or
 * the list of others would not become empty.
 */
#include "processes.h"

#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <string>

namespace velmora::sandbox {
namespace {

using namespace std::chrono_literals;

constexpr auto grace = 2s;

bool is_zombie(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The name in parentheses may itself hold spaces and parentheses, so the state is found from
    // the last one: in "42 (a) b) Z 1" it is the Z two places on. An empty line, as from a process
    // already gone, counts as a zombie too.
    const auto after_name = line.rfind(')');
    return after_name == std::string::npos || line.substr(after_name + 2, 1) == "Z";
}

std::vector<pid_t> others(const std::vector<pid_t>& kept)
{
    std::vector<pid_t> found;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const auto name = entry.path().filename().string();
        pid_t pid = 0;
        const auto [end, bad] = std::from_chars(name.data(), name.data() + name.size(), pid);
        // Only names that are digits to the end are processes; "self" is passed over.
        if (bad != std::errc{} || end != name.data() + name.size())
            continue;
        if (std::find(kept.begin(), kept.end(), pid) == kept.end() && !is_zombie(pid))
            found.push_back(pid);
    }
    return found;
}

// Waits until only the kept processes are left, or the deadline passes.
bool wait_for_others(Children& children, int signals, const std::vector<pid_t>& kept,
                     Clock::time_point deadline)
{
    pollfd ended{signals, POLLIN, 0};
    while (true) {
        children.reap();
        if (others(kept).empty())
            return true;
        // Rounded up, so that 0.4 ms left waits 1 ms instead of polling with zero.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return false;
        if (poll(&ended, 1, static_cast<int>(left.count())) > 0) {
            signalfd_siginfo info{};
            // Drained and thrown away, since the next round reaps anyway. The descriptor must be
            // non-blocking for this loop to end.
            while (read(signals, &info, sizeof info) == sizeof info) {
            }
        }
    }
}

void signal_all(const std::vector<pid_t>& pids, int signal)
{
    for (const pid_t pid : pids)
        kill(pid, signal);
}

} // namespace

void end_other_processes(Children& children, int signals, const std::vector<pid_t>& kept)
{
    children.reap();
    signal_all(others(kept), SIGTERM);
    if (wait_for_others(children, signals, kept, Clock::now() + grace))
        return;
    // Listed afresh, as processes may have started or ended during the grace time.
    signal_all(others(kept), SIGKILL);
    wait_for_others(children, signals, kept, Clock::now() + grace);
}

} // namespace velmora::sandbox
