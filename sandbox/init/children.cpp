/*
 * Starts programs, collects ended processes and captures a tool's output under a time limit.
 * Spawning records the pid in a table, reaping fills in its wait status, and waiting alternates
 * between reaping and sleeping on the child's pidfd. Running a tool builds on these: it spawns
 * with a pipe, reads to the end, then waits, with one deadline for both.
 */
#include "children.h"

#include "failure.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

extern char** environ;

namespace velmora::sandbox {
namespace {

constexpr std::size_t read_chunk = 4096;

class SpawnAttributes {
public:
    explicit SpawnAttributes(const SpawnOptions& options)
    {
        posix_spawnattr_init(&attributes_);
        // A blocked mask and ignored signals both survive exec, so the child gets an empty mask
        // and default actions set explicitly.
        sigset_t none;
        sigset_t defaults;
        sigemptyset(&none);
        sigemptyset(&defaults);
        for (const int signal : {SIGCHLD, SIGTERM, SIGINT, SIGHUP, SIGPIPE})
            sigaddset(&defaults, signal);
        posix_spawnattr_setsigmask(&attributes_, &none);
        posix_spawnattr_setsigdefault(&attributes_, &defaults);
        short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
        // Detached wins when both options are set, since a new session already brings a new
        // process group.
        if (options.detached)
            flags |= POSIX_SPAWN_SETSID;
        else if (options.own_group)
            flags |= POSIX_SPAWN_SETPGROUP;
        posix_spawnattr_setflags(&attributes_, flags);
        // Group 0 means a new group named after the child's own pid; it counts only when the
        // SETPGROUP flag is set.
        posix_spawnattr_setpgroup(&attributes_, 0);
    }
    ~SpawnAttributes() { posix_spawnattr_destroy(&attributes_); }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;
    const posix_spawnattr_t* get() const { return &attributes_; }

private:
    posix_spawnattr_t attributes_;
};

class FileActions {
public:
    explicit FileActions(const SpawnOptions& options)
    {
        posix_spawn_file_actions_init(&actions_);
        // The duplicate made by dup2 has no close-on-exec flag, so it stays open in the program
        // even though the original closes. A descriptor of -1 adds no action.
        if (options.input >= 0)
            posix_spawn_file_actions_adddup2(&actions_, options.input, STDIN_FILENO);
        if (options.output >= 0)
            posix_spawn_file_actions_adddup2(&actions_, options.output, STDOUT_FILENO);
    }
    ~FileActions() { posix_spawn_file_actions_destroy(&actions_); }
    FileActions(const FileActions&) = delete;
    FileActions& operator=(const FileActions&) = delete;
    const posix_spawn_file_actions_t* get() const { return &actions_; }

private:
    posix_spawn_file_actions_t actions_;
};

// The C library's own declaration lacks C linkage in this release.
int open_pidfd(pid_t pid)
{
    return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
}

// Rounds up, so 0.4 ms left becomes 1 and poll does not return too early. A deadline already past
// gives 0, and a very distant one is capped at the largest int.
int milliseconds_until(Clock::time_point deadline)
{
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    return static_cast<int>(
        std::clamp<long long>(left.count(), 0, std::numeric_limits<int>::max()));
}

// Stops when all writers have closed the pipe or the deadline comes; what arrived until then is
// returned in both cases.
std::string read_until_end(int fd, Clock::time_point deadline)
{
    std::string text;
    char chunk[read_chunk];
    pollfd wanted{fd, POLLIN, 0};
    while (poll(&wanted, 1, milliseconds_until(deadline)) > 0) {
        const auto got = read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        text.append(chunk, static_cast<std::size_t>(got));
    }
    return text;
}

} // namespace

// Needs at least one word in argv, as the first is both the program and the name in error
// messages. The pointers passed on borrow from argv, which outlives the call.
Child Children::spawn(const std::vector<std::string>& argv, const SpawnOptions& options)
{
    std::vector<char*> words;
    words.reserve(argv.size() + 1);
    for (const auto& word : argv)
        words.push_back(const_cast<char*>(word.c_str()));
    words.push_back(nullptr);

    const SpawnAttributes attributes(options);
    const FileActions actions(options);
    pid_t pid = -1;
    const auto start = options.search_path ? posix_spawnp : posix_spawn;
    const int error = start(&pid, words[0], actions.get(), attributes.get(), words.data(), environ);
    if (error != 0) {
        // The spawn functions return their error instead of setting errno, which the failure
        // message reads.
        errno = error;
        fail_with_errno(argv[0]);
    }
    // Resets any status left by an earlier child with the same pid, which would otherwise look
    // like this one's end.
    started_[pid] = std::nullopt;
    Child child{pid, UniqueFd(open_pidfd(pid))};
    if (!child.pidfd)
        fail_with_errno("cannot follow " + argv[0]);
    return child;
}

void Children::reap()
{
    int status = 0;
    pid_t pid = 0;
    // Several children may have ended since the last call, so this loops until none is left to
    // collect. Inherited orphans are collected too, but their statuses are discarded.
    while ((pid = waitpid(-1, &status, WNOHANG)) > 0) {
        if (const auto known = started_.find(pid); known != started_.end())
            known->second = status;
    }
}

// Gives nullopt both for a pid that was never started here and for a child not yet reaped.
std::optional<int> Children::status(const Child& child) const
{
    const auto known = started_.find(child.pid);
    return known == started_.end() ? std::nullopt : known->second;
}

std::optional<int> Children::wait(const Child& child, Clock::time_point deadline)
{
    pollfd ended{child.pidfd.get(), POLLIN, 0};
    while (true) {
        reap();
        if (const auto done = status(child))
            return done;
        // A child that has ended makes the pidfd readable even with a zero timeout, so one that
        // ends right at the deadline is still reaped on the next turn.
        if (poll(&ended, 1, milliseconds_until(deadline)) == 0)
            return std::nullopt;
    }
}

ProgramResult run_program(Children& children, const std::vector<std::string>& argv,
                          std::chrono::milliseconds limit)
{
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        fail_with_errno("cannot make a pipe");
    UniqueFd reader(ends[0]);
    UniqueFd writer(ends[1]);

    const UniqueFd nothing(open("/dev/null", O_RDONLY | O_CLOEXEC));
    const auto deadline = Clock::now() + limit;
    const auto child =
        children.spawn(argv, {.own_group = true, .input = nothing.get(), .output = writer.get()});
    // While the init holds its own writing end, the reader never sees the end of the output and
    // would wait out the whole limit.
    writer.reset();
    ProgramResult result{-1, read_until_end(reader.get(), deadline)};
    if (const auto status = children.wait(child, deadline)) {
        result.status = *status;
    } else {
        // The child has not been reaped, so its pid still belongs to it. The wait that follows
        // collects it, and the result's status stays -1.
        kill(child.pid, SIGKILL);
        children.wait(child, Clock::time_point::max());
    }
    return result;
}

} // namespace velmora::sandbox
