// The single-instance check, run where only the case's own processes can be seen: a PID
// namespace of its own with a /proc that shows just that namespace.
#include "support.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace maestral_test {
namespace {

// Runs om_process_running where the only processes in sight are those a case starts, so the answer
// does not depend on what else the machine is doing. The body runs as the first process of a new
// PID namespace, and its result travels back as an exit status through two parents. 100 means that
// the surroundings could not be set up, 101 that the expected log line was missing.
constexpr int setup_failed = 100;

int status_of(pid_t pid)
{
    int status = 0;
    // A failed wait or a child ended by a signal gives -1, which cannot be mistaken for an exit
    // status.
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// The body's answer, from the first process of a fresh PID namespace. With `empty_proc` the
// namespace's /proc is an empty folder instead.
int alone(const std::function<int()>& body, bool empty_proc = false)
{
    const pid_t child = fork();
    if (child == 0) {
        if (unshare(CLONE_NEWPID | CLONE_NEWNS) != 0)
            _exit(setup_failed);
        // unshare leaves the caller in its old PID namespace and puts only its later children into
        // the new one, hence the second fork.
        const pid_t first = fork();
        if (first == 0) {
            // The mounts are made private first; otherwise the new /proc could spread to the
            // namespace outside.
            const bool mounted = mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                                 (empty_proc ? mount("tmpfs", "/proc", "tmpfs", 0, nullptr)
                                             : mount("proc", "/proc", "proc", 0, nullptr)) == 0;
            _exit(mounted ? body() : setup_failed);
        }
        _exit(first < 0 ? setup_failed : status_of(first));
    }
    return status_of(child);
}

class ProcessCheck : public Orchestrator {};

TEST_F(ProcessCheck, AloneNoOtherInstanceRuns)
{
    EXPECT_EQ(alone([] { return static_cast<int>(om_process_running()); }),
              OM_PROCESS_NONE_RUNNING);
}

TEST_F(ProcessCheck, ASecondCopyOfTheProgramIsFoundWithItsProcessId)
{
    const int answer = alone([] {
        int gate[2];
        if (pipe(gate) != 0)
            return setup_failed;
        const pid_t copy = fork();
        if (copy == 0) {
            char byte = 0;
            // The copy closes its own write end, or its read would never see the end of the pipe.
            // It waits there until the check is over, and so is still alive while
            // om_process_running looks for it.
            close(gate[1]);
            _exit(static_cast<int>(read(gate[0], &byte, 1)));
        }
        const om_process_status status = om_process_running();
        close(gate[1]);
        status_of(copy);
        const std::string line =
            "D3 Program maestral_test is already running at PID " + std::to_string(copy) + "\n";
        return was_written(line) ? static_cast<int>(status) : setup_failed + 1;
    });
    EXPECT_EQ(answer, OM_PROCESS_ANOTHER_RUNNING);
}

TEST_F(ProcessCheck, WithoutItsOwnRecordTheCheckCannotTell)
{
    const int answer = alone(
        [] {
            const om_process_status status = om_process_running();
            // The path names the process's own record, which cannot exist under the empty /proc.
            const std::string own = "/proc/" + std::to_string(getpid()) + "/psinfo";
            return was_written("D3 Failed to access process information " + own + "\n")
                       ? static_cast<int>(status)
                       : setup_failed + 1;
        },
        true);
    EXPECT_EQ(answer, OM_PROCESS_SELF_UNREADABLE);
}

} // namespace
} // namespace maestral_test
