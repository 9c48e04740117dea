#include "velmora/host/support/process.h"

#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace velmora::host {
namespace {

constexpr int signal_exit_base = 128;

std::vector<char*> words_of(const std::vector<std::string>& argv)
{
    std::vector<char*> words;
    words.reserve(argv.size() + 1);
    for (const auto& word : argv)
        words.push_back(const_cast<char*>(word.c_str())); // NOLINT: spawn does not change them
    words.push_back(nullptr);
    return words;
}

int wait_for(pid_t pid)
{
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    return status;
}

} // namespace

ProgramRun run_program(const std::vector<std::string>& argv, ProgramOutput output)
{
    ProgramRun run;
    if (argv.empty())
        return run;
    int ends[2] = {-1, -1};
    const bool capture = output != ProgramOutput::passed_on;
    if (capture && pipe2(ends, O_CLOEXEC) != 0)
        return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (capture)
        posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    if (output == ProgramOutput::quiet)
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    auto words = words_of(argv);
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, words[0], &actions, nullptr, words.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (capture)
        close(ends[1]);
    if (failed != 0) {
        if (capture)
            close(ends[0]);
        return run;
    }
    if (capture) {
        char buffer[4096];
        ssize_t got = 0;
        while ((got = read(ends[0], buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR)) {
            if (got > 0)
                run.output.append(buffer, static_cast<std::size_t>(got));
        }
        close(ends[0]);
    }
    run.status = wait_for(pid);
    return run;
}

int exit_status_of(int wait_status)
{
    if (wait_status < 0)
        return 1;
    if (WIFSIGNALED(wait_status))
        return signal_exit_base + WTERMSIG(wait_status);
    return WEXITSTATUS(wait_status);
}

} // namespace velmora::host
