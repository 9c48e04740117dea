/*
 * Runs the sandbox's main loop and its ending. take_signals comes first and turns signals into a
 * descriptor; serve polls that together with the lifeline, the keeper's socket, the command and
 * the daemon. Its result, a wait status or nothing, goes to take_down, which ends the command if
 * there is no status yet. The take-down then works from the top layer to the bottom: processes,
 * pools, daemon, log, devices.
 */
#include "supervision.h"

#include "failure.h"
#include "install_log.h"
#include "layout.h"
#include "processes.h"
#include "say.h"

#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <sys/wait.h>

namespace velmora::sandbox {
namespace {

using namespace std::chrono_literals;

constexpr auto command_grace = 5s;
constexpr int signal_exit_base = 128;

// Places in serve's poll array; watched_count is its length.
enum Watched { signals_fd, lifeline_fd, service_fd, command_fd, daemon_fd, watched_count };

// True when a signal asks the sandbox to end.
bool read_signals(int fd, Children& children)
{
    signalfd_siginfo info{};
    bool ending = false;
    // Reads until the queue is empty. Pending SIGCHLDs merge into one, so a single one may stand
    // for several ended children.
    while (read(fd, &info, sizeof info) == sizeof info) {
        if (info.ssi_signo == SIGCHLD)
            children.reap();
        else
            ending = true;
    }
    return ending;
}

int exit_status(int wait_status)
{
    // As shells do: a command killed by SIGKILL, signal 9, gives 137.
    if (WIFSIGNALED(wait_status))
        return signal_exit_base + WTERMSIG(wait_status);
    return WEXITSTATUS(wait_status);
}

void end_command(Children& children, const Child& command)
{
    kill(command.pid, SIGTERM);
    if (!children.wait(command, Clock::now() + command_grace)) {
        kill(command.pid, SIGKILL);
        // No deadline, because SIGKILL cannot be caught or ignored.
        children.wait(command, Clock::time_point::max());
    }
}

} // namespace

UniqueFd take_signals()
{
    sigset_t taken;
    sigemptyset(&taken);
    for (const int signal : {SIGCHLD, SIGTERM, SIGINT, SIGHUP})
        sigaddset(&taken, signal);
    // Blocked signals stay pending for the signalfd; unblocked, they would take their default
    // action instead.
    if (sigprocmask(SIG_BLOCK, &taken, nullptr) != 0)
        fail_with_errno("cannot block signals");
    signal(SIGPIPE, SIG_IGN);
    UniqueFd fd(signalfd(-1, &taken, SFD_CLOEXEC | SFD_NONBLOCK));
    if (!fd)
        fail_with_errno("cannot take signals");
    return fd;
}

std::optional<int> serve(Supervision& running, const Child& command)
{
    pollfd watched[watched_count] = {};
    watched[signals_fd] = {running.signals, POLLIN, 0};
    watched[lifeline_fd] = {running.lifeline, POLLIN, 0};
    watched[service_fd] = {running.service.fd(), POLLIN, 0};
    watched[command_fd] = {command.pidfd.get(), POLLIN, 0};
    watched[daemon_fd] = {running.zfs.pidfd(), POLLIN, 0};

    while (true) {
        // An interrupted poll leaves nothing to look at, so it starts over.
        if (poll(watched, watched_count, -1) < 0)
            continue;
        // Looked at before the command, so a request to end wins when both arrive in one round.
        if (watched[signals_fd].revents != 0 && read_signals(running.signals, running.children))
            return std::nullopt;
        // The launcher's process, which became bubblewrap's, has ended.
        if (watched[lifeline_fd].revents != 0)
            return std::nullopt;
        if (watched[service_fd].revents != 0)
            running.service.answer_one(running.keeper);
        if (watched[daemon_fd].revents != 0) {
            running.children.reap();
            say("zfs-fuse ended while the sandbox ran; its pools are gone");
            // poll skips negative descriptors. Left in place, the ended daemon's pidfd would stay
            // readable and the loop would spin.
            watched[daemon_fd].fd = -1;
        }
        if (watched[command_fd].revents != 0) {
            running.children.reap();
            if (const auto status = running.children.status(command))
                return status;
        }
    }
}

int take_down(Supervision& running, const Child* command, std::optional<int> status)
{
    // A command that could not start comes as null with a status already made, and skips this.
    if (command && !status) {
        end_command(running.children, *command);
        status = running.children.status(*command);
    }
    // The daemon is spared because the export still needs it.
    end_other_processes(running.children, running.signals, {1, running.zfs.pid()});
    const bool exported = running.zfs.export_pools();
    running.zfs.stop(exported);
    const bool copied = copy_install_log(install_log, machine_folder);
    // Last, since the pools lie on these devices and the daemon may hold them until it has ended.
    running.keeper.drop_all();

    const int result = status ? exit_status(*status) : setup_failed;
    // Only a success is overruled: a command that exits with 3 still gives 3 when the export
    // fails.
    if (result == 0 && !(exported && copied))
        return setup_failed;
    return result;
}

} // namespace velmora::sandbox
