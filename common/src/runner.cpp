/*
 * Runs commands through /bin/sh and reads their output back over a pipe. Both run_command and
 * read_command start a shell, drain the pipe to its end and only then wait for the child, which
 * keeps a command with much output from blocking on a full pipe.
 */
#include "velmora/runner.h"

#include "ls_api.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace velmora {
namespace {

constexpr int shell_signal_base = 128;

// The order matters: standard error is first pointed at the pipe, then standard output moves to
// /dev/null. The other way round, both would be dropped.
constexpr std::string_view errors_only = " 2>&1 1>/dev/null";
// A line read back holds at most this many characters; a longer one comes back in pieces.
constexpr std::size_t line_bound = 1023;

// A started shell whose standard output comes back through a pipe.
struct Child {
    pid_t pid = -1;
    std::FILE* output = nullptr;
};

Child start(const std::string& text, bool drop_output)
{
    std::array<int, 2> pipe_ends{};
    // Close-on-exec keeps the pipe's own descriptors out of the shell; the copy that dup2 makes on
    // standard output does stay open.
    if (pipe2(pipe_ends.data(), O_CLOEXEC) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (drop_output)
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    else
        posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);

    const char* argv[] = {"sh", "-c", text.c_str(), nullptr};
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, "/bin/sh", &actions, nullptr,
                                   const_cast<char* const*>(argv), environ); // NOLINT
    posix_spawn_file_actions_destroy(&actions);
    // The parent must give up its write end, or reading would never reach end of file.
    close(pipe_ends[1]);
    if (failed != 0) {
        close(pipe_ends[0]);
        return {};
    }
    return {pid, fdopen(pipe_ends[0], "r")};
}

// Closes the stream before waiting, so a child still writing gets an error or SIGPIPE instead of
// blocking for ever. An interrupted wait is tried again.
int finish(Child& child)
{
    if (child.output != nullptr)
        std::fclose(child.output);
    int status = 0;
    while (waitpid(child.pid, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    return status;
}

template <typename Each>
void read_lines(std::FILE* stream, Each each)
{
    std::array<char, line_bound + 1> line{};
    while (stream != nullptr && std::fgets(line.data(), line.size(), stream) != nullptr)
        each(line.data());
}

} // namespace

// With Output::own nothing holds the pipe's write end once the shell runs, so the reading loop
// ends at once and finish does the waiting.
int run_command(const Command& command, const RunnerVoice& voice, RunOptions options)
{
    const bool errors = options.output == Output::errors;
    const std::string_view suffix = errors ? errors_only : std::string_view{};
    // A command that does not fit its buffer never runs, cut or whole.
    if (!command.fits(suffix)) {
        voice.debug.print(LS_DBGLVL_WARN, "%s", voice.no_room);
        return -1;
    }
    const std::string text = command.text() + std::string{suffix};
    // Traced before the dry-run test, so a dry run still logs its command.
    if (options.traced)
        voice.debug.print(LS_DBGLVL_INFO, voice.trace, text.c_str());
    if (options.dry_run)
        return 0;

    Child child = start(text, !errors);
    if (child.pid < 0)
        return -1;
    read_lines(child.output,
               [&](const char* line) { voice.debug.print(LS_DBGLVL_WARN, voice.output, line); });
    return finish(child);
}

// Standard error is not captured: it goes where the installer's own goes. The status stays -1 when
// the command does not fit or start.
CommandOutput read_command(const Command& command)
{
    CommandOutput result;
    if (!command.fits())
        return result;
    Child child = start(command.text(), false);
    if (child.pid < 0)
        return result;
    char* line = nullptr;
    std::size_t room = 0;
    ssize_t length = 0;
    // getline grows one buffer and reuses it for each line, so each line is copied out before the
    // next read.
    while (child.output != nullptr && (length = getline(&line, &room, child.output)) >= 0) {
        std::string_view text{line, static_cast<std::size_t>(length)};
        if (text.ends_with('\n'))
            text.remove_suffix(1);
        result.lines.emplace_back(text);
    }
    std::free(line); // NOLINT(cppcoreguidelines-no-malloc): getline's own buffer
    result.status = finish(child);
    return result;
}

// Signal 9 gives 128 + 9 = 137. The status must come from a command that ran, not the -1 that
// run_command answers otherwise.
int exit_code(int status)
{
    if (WIFSIGNALED(status))
        return shell_signal_base + WTERMSIG(status);
    return WEXITSTATUS(status);
}

} // namespace velmora
