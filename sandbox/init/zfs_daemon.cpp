/*
 * Starts zfs-fuse as a child, waits until its socket accepts a connection, and later exports the
 * pools and ends it. Pools are listed and exported by running the zpool tool, each run under a
 * time limit. export_pools must come before stop, whose argument is its result: that decides
 * whether the daemon is killed at once or first given time to shut down by itself.
 */
#include "zfs_daemon.h"

#include "failure.h"
#include "layout.h"
#include "say.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>

#include <cstring>
#include <filesystem>
#include <sstream>

namespace velmora::sandbox {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr auto answer_time_limit = 10s;
// For each run of a tool, not for a whole export: two pools that both need -f take up to six runs,
// two lists and four exports.
constexpr auto tool_time_limit = 60s;
constexpr auto own_shutdown_time_limit = 15s;
// Between a look at the socket and the next, should the daemon bind it without listening yet.
constexpr int recheck_ms = 5;

// What the daemon needs besides /dev/fuse and /etc/mtab, which the live /etc has.
constexpr const char* daemon_folders[] = {"/run/zfs", "/run/lock/zfs", "/var/lib/zfs"};
constexpr const char* daemon_socket = "/var/run/zfs/zfs_socket";

std::string tool(const char* name)
{
    return std::string(zfs_fuse_folder) + "/" + name;
}

bool answers()
{
    const UniqueFd client(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, daemon_socket, sizeof address.sun_path - 1);
    // A connection that is accepted is the whole test; nothing is sent, and the socket closes on
    // return.
    return connect(client.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
}

bool succeeded(const ProgramResult& result)
{
    return result.status == 0;
}

} // namespace

void ZfsDaemon::start()
{
    for (const char* folder : daemon_folders)
        fs::create_directories(folder);
    // Watching starts before the daemon does, so that a file it creates early is not missed.
    const UniqueFd created(inotify_init1(IN_CLOEXEC | IN_NONBLOCK));
    inotify_add_watch(created.get(), "/run/zfs", IN_CREATE);

    const UniqueFd nothing(open("/dev/null", O_RDONLY | O_CLOEXEC));
    daemon_ =
        children_.spawn({tool("zfs-fuse"), "--no-daemon", "--no-kstat-mount", "-a", "1", "-e", "1"},
                        {.detached = true, .input = nothing.get(), .output = STDERR_FILENO});

    const auto deadline = Clock::now() + answer_time_limit;
    pollfd events[] = {{created.get(), POLLIN, 0}, {daemon_.pidfd.get(), POLLIN, 0}};
    // Tried before the first wait, and again after each wake-up, be it a new file, the daemon's
    // end or the 5 ms running out.
    while (!answers()) {
        if (Clock::now() > deadline)
            throw Failure("zfs-fuse did not answer within " +
                          std::to_string(answer_time_limit.count()) + " s");
        poll(events, 2, recheck_ms);
        // A pidfd becomes readable when its process ends, so a failed start is told at once,
        // without the full 10 s.
        if (events[1].revents != 0)
            throw Failure("zfs-fuse ended as it started");
        char drained[4096];
        // Unread events would make the next poll return immediately.
        while (read(created.get(), drained, sizeof drained) > 0) {
        }
    }
}

std::optional<std::vector<std::string>> ZfsDaemon::pool_names()
{
    const auto listed =
        run_program(children_, {tool("zpool"), "list", "-H", "-o", "name"}, tool_time_limit);
    // Nothing means that the list could not be had; an empty vector means that there are no pools.
    // export_pools counts only the second as success.
    if (!succeeded(listed))
        return std::nullopt;
    std::vector<std::string> names;
    std::istringstream lines(listed.output);
    for (std::string name; std::getline(lines, name);) {
        if (!name.empty())
            names.push_back(name);
    }
    return names;
}

bool ZfsDaemon::export_pools()
{
    if (!running())
        return false;
    const auto imported = pool_names();
    if (!imported)
        return false;
    for (const auto& pool : *imported) {
        // A plain export goes first, and force is used only where it fails. The forced run's
        // result is not looked at, because the list taken afterwards decides.
        if (!succeeded(run_program(children_, {tool("zpool"), "export", pool}, tool_time_limit)))
            run_program(children_, {tool("zpool"), "export", "-f", pool}, tool_time_limit);
    }
    const auto left = pool_names();
    if (left && !left->empty())
        say("pool " + left->front() + " could not be exported; the next run imports it with -f");
    // False as well when the second list fails, since then nothing shows that the pools are gone.
    return left && left->empty();
}

void ZfsDaemon::stop(bool pools_exported)
{
    if (!running())
        return;
    // With pools still imported, the daemon gets SIGTERM and up to 15 s to close them itself.
    // After a full export it goes straight to SIGKILL.
    if (!pools_exported) {
        kill(daemon_.pid, SIGTERM);
        if (children_.wait(daemon_, Clock::now() + own_shutdown_time_limit))
            return;
    }
    kill(daemon_.pid, SIGKILL);
    // Waits without a deadline, so that the daemon has ended before the caller drops the devices.
    children_.wait(daemon_, Clock::time_point::max());
}

} // namespace velmora::sandbox
