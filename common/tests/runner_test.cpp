/*
 * Runs real shell commands through run_command and read_command and checks the wait status, the
 * log lines and the effect on the file system. The fixture registers capture as the log's sink, so
 * what the runner logs lands in one process-wide list that the tests then index by position. A
 * marker file below the temporary folder shows whether a command really ran, apart from what the
 * status claims.
 */
#include "velmora/runner.h"

#include "ls_api.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace velmora {
namespace {

struct Line {
    std::string id;
    int level;
    std::string text;
};

// The log takes a plain function with no context argument, so the lines need a place that capture
// can reach without the fixture.
std::vector<Line>& captured()
{
    static std::vector<Line> lines;
    return lines;
}

void capture(const char* id, int level, const char* text)
{
    captured().push_back({id, level, text});
}

class Runner : public ::testing::Test {
protected:
    void SetUp() override
    {
        ls_register_dbg_method(capture);
        ls_set_dbg_level(LS_DBGLVL_INFO);
        // The list outlives a test; lines left from the one before would shift the indexes checked
        // here.
        captured().clear();
        marker =
            std::filesystem::temp_directory_path() / ("velmora-runner-" + std::to_string(getpid()));
        // A marker left by an earlier process with the same id would make ran() true before
        // anything has run.
        std::filesystem::remove(marker);
    }
    void TearDown() override { std::filesystem::remove(marker); }

    bool ran() const { return std::filesystem::exists(marker); }

    const DebugWriter debug{"TEST", 1024};
    const RunnerVoice voice{debug, "test cmd: %s\n", " stderr:%s", "test: Couldn't redirect\n"};
    std::filesystem::path marker;
};

TEST_F(Runner, AnswersTheWaitStatus)
{
    EXPECT_TRUE(succeeded(run_command(Command{"true"}, voice)));
    const int status = run_command(Command{"exit 3"}, voice);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);
}

TEST_F(Runner, ACommandThatASignalEndedHasFailed)
{
    // The shell expands $$ to its own process id, so the shell itself dies and the wait status
    // holds a signal, not an exit code.
    const int status = run_command(Command{"kill -9 $$"}, voice);
    EXPECT_FALSE(succeeded(status));
    EXPECT_TRUE(WIFSIGNALED(status));
    // Its exit-status byte alone would read as success; the shell's number names the signal.
    EXPECT_EQ((status >> 8) & 0xff, 0);
    // SIGKILL is 9, so the expected code is 137, as a shell reports it.
    EXPECT_EQ(exit_code(status), 128 + SIGKILL);
    EXPECT_EQ(exit_code(run_command(Command{"exit 3"}, voice)), 3);
}

TEST_F(Runner, LogsTheCommandAndEachLineOfItsErrorOutputButNotItsOutput)
{
    run_command(Command{"{ echo out; echo first >&2; echo second >&2; }"}, voice);
    // One line for the command and one for each error line; "out" went to /dev/null.
    ASSERT_EQ(captured().size(), 3U);
    EXPECT_EQ(captured()[0].text,
              "test cmd: { echo out; echo first >&2; echo second >&2; } 2>&1 1>/dev/null\n");
    EXPECT_EQ(captured()[0].level, LS_DBGLVL_INFO);
    EXPECT_EQ(captured()[1].text, " stderr:first\n");
    EXPECT_EQ(captured()[1].level, LS_DBGLVL_WARN);
    EXPECT_EQ(captured()[2].text, " stderr:second\n");
    EXPECT_EQ(captured()[2].id, "TEST");
}

TEST_F(Runner, ACommandThatDoesNotFitNeverRuns)
{
    // With the redirection it is one character too long.
    const std::size_t touch = Command{"touch %s", marker.string()}.text().size();
    // The redirection has 17 characters, so the padded command has capacity - 16: it fits alone,
    // but with the redirection it comes to capacity + 1. Trailing spaces mean nothing to the
    // shell.
    const std::string padding(
        Command::capacity - touch - std::string{" 2>&1 1>/dev/null"}.size() + 1, ' ');
    const Command command{"touch %s" + padding, marker.string()};
    ASSERT_TRUE(command.fits());
    ASSERT_FALSE(command.fits(" 2>&1 1>/dev/null"));
    EXPECT_EQ(run_command(command, voice), -1);
    EXPECT_FALSE(ran());
    ASSERT_EQ(captured().size(), 1U);
    EXPECT_EQ(captured()[0].text, "test: Couldn't redirect\n");
    // Running it with its own redirection is fine.
    EXPECT_EQ(run_command(command, voice, {.output = Output::own}), 0);
    EXPECT_TRUE(ran());
}

TEST_F(Runner, DryRunLogsButRunsNothing)
{
    EXPECT_EQ(run_command(Command{"touch %s", marker.string()}, voice, {.dry_run = true}), 0);
    EXPECT_FALSE(ran());
    ASSERT_EQ(captured().size(), 1U);
}

TEST_F(Runner, AnUntracedCommandLineStaysOutOfTheLog)
{
    run_command(Command{"{ echo %s >/dev/null; echo failed >&2; }", "secret-hash"}, voice,
                {.traced = false});
    // Leaving out the trace hides only the command line; error output is still logged.
    ASSERT_EQ(captured().size(), 1U);
    EXPECT_EQ(captured()[0].text, " stderr:failed\n");
}

TEST_F(Runner, ReadsTheOutputOfAParsedCommand)
{
    const auto output = read_command(Command{"printf 'a\\nb c\\n'; printf last"});
    EXPECT_EQ(output.status, 0);
    // Line ends are stripped, and the last piece counts as a line although no newline follows it.
    EXPECT_EQ(output.lines, (std::vector<std::string>{"a", "b c", "last"}));
    EXPECT_FALSE(succeeded(read_command(Command{"kill -TERM $$"}).status));
}

} // namespace
} // namespace velmora
