// What one call writes: the tag of its level, the prefix, the format, the bounds and the echoes.
#include "child.h"
#include "ls_api.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <sys/stat.h>

namespace chronicle_test {
namespace {

using ::testing::ElementsAre;
using ::testing::Optional;

// Without time stamps a line is the same on every run and can be compared whole. The list of files
// to read back keeps its default, the built-in log name.
const Isolated unstamped{.environment = {{"LS_TIMESTAMP", "0"}}};

// One call and the single line it should leave in the log file.
struct LineCase {
    const char* what;
    // Set after ls_init and before the call under test.
    ls_dbglvl_t current;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    void (*write)();
    const char* line; // nothing: the file is never even made
};

const LineCase line_cases[] = {
    {"level 0 is written at any level, tagged ?", LS_DBGLVL_NONE,
     [] { ls_write_dbg_message("OM", 0, "none\n"); }, "<OM_?> none\n"},
    {"emergency", LS_DBGLVL_ERR, [] { ls_write_dbg_message("OM", 1, "emerg\n"); },
     "<OM_!> emerg\n"},
    {"error", LS_DBGLVL_ERR, [] { ls_write_dbg_message("OM", 2, "err\n"); }, "<OM_E> err\n"},
    {"warning", LS_DBGLVL_WARN, [] { ls_write_dbg_message("OM", 3, "warn\n"); }, "<OM_W> warn\n"},
    {"information", LS_DBGLVL_INFO, [] { ls_write_dbg_message("OM", 4, "info\n"); },
     "<OM_I> info\n"},
    {"a level above the current one is dropped", LS_DBGLVL_WARN,
     [] { ls_write_dbg_message("OM", 4, "info\n"); }, nullptr},
    {"emergency is dropped at level 0", LS_DBGLVL_NONE,
     [] { ls_write_dbg_message("OM", 1, "emerg\n"); }, nullptr},
    {"-1 is never a debug level", LS_DBGLVL_INFO,
     [] { ls_write_dbg_message("OM", static_cast<ls_dbglvl_t>(-1), "log?\n"); }, nullptr},
    {"a log line is written whatever the level", LS_DBGLVL_NONE,
     [] { ls_write_log_message("ICT", "story\n"); }, "<ICT> story\n"},
    {"printf rules", LS_DBGLVL_ERR,
     [] { ls_write_dbg_message("TDMG", 2, "%s has %d parts, %5.1f GB\n", "c0t0d0", 4, 12.34); },
     "<TDMG_E> c0t0d0 has 4 parts,  12.3 GB\n"},
    {"no newline is added", LS_DBGLVL_ERR, [] { ls_write_log_message("OM", "%d%%", 50); },
     "<OM> 50%"},
    {"the default debug writer tags a level above 4 with ?", LS_DBGLVL_ERR,
     [] { ls_dbg_method_default("GUI:Gtk", 7, "odd\n"); }, "<GUI:Gtk_?> odd\n"},
    {"the default log writer", LS_DBGLVL_ERR, [] { ls_log_method_default("LS", "plain\n"); },
     "<LS> plain\n"},
    {"a null text writes nothing", LS_DBGLVL_INFO,
     [] {
         // All three calls share one child: a line from any of them would create the file and fail
         // the row. An echo to standard error would show as well, since the test expects that
         // stream to be empty.
         ls_dbg_method_default("OM", 2, nullptr);
         ls_log_method_default("OM", nullptr);
         ls_log_std(LS_ECHO_BOTH, "OM", nullptr);
     },
     nullptr},
    {"ls_log_std takes its text as it stands", LS_DBGLVL_ERR,
     [] { ls_log_std(static_cast<ls_echo_t>(5), "OM", "100% %s %d\n"); }, "<OM> 100% %s %d\n"},
};

TEST(Lines, EachLevelAndKindOfLineHasItsForm)
{
    // Each row gets a child of its own, because the level and the open log file belong to the
    // whole process and would carry over to the next row.
    for (const auto& row : line_cases) {
        SCOPED_TRACE(row.what);
        const Outcome outcome = isolated(unstamped, [&] {
            // Needed for LS_TIMESTAMP to take effect; without this call the service would keep its
            // stamps on.
            ls_init(nullptr);
            ls_set_dbg_level(row.current);
            row.write();
        });
        // Stops the whole test, since nothing read from a broken child means anything. The checks
        // below only record a failure and let the next row run.
        ASSERT_EQ(outcome.status, 0) << outcome.problem;
        // An absent file differs from an empty one here: a dropped message must not even open the
        // log.
        if (row.line == nullptr)
            EXPECT_EQ(outcome.file("/tmp/install_log"), std::nullopt);
        else
            EXPECT_THAT(outcome.file("/tmp/install_log"), Optional(std::string{row.line}));
        EXPECT_EQ(outcome.err, "");
    }
}

// Month, day and clock in UTC, as a reader of the log expects them.
std::string utc_field(std::time_t when)
{
    // %e pads a day below 10 with a blank, as the service does, so both give 15 characters, such
    // as "Dec  1 04:55:28".
    std::tm utc{};
    gmtime_r(&when, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%b %e %H:%M:%S", &utc);
    return text;
}

// The body never calls ls_init, so this checks the values that the service's state starts with:
// level 2, the file alone, and time stamps on.
TEST(Lines, WithoutSetUpErrorsAndTheStoryGoToTheDefaultFileWithUtcTimes)
{
    // Taken on both sides of the child, so that each stamp must lie between the two, ends
    // included.
    const std::time_t before = std::time(nullptr);
    const Outcome outcome = isolated({}, [] {
        // Fixed here so that the file's mode does not depend on the shell that started the tests.
        umask(022);
        // Runs through levels 0 to 4. The starting level is 2, so 3 and 4 are dropped and three
        // debug lines remain.
        for (ls_dbglvl_t level = 0; level <= LS_DBGLVL_INFO; ++level)
            ls_write_dbg_message("GUI", level, "level %u\n", level);
        ls_write_log_message("GUI", "story\n");
        struct stat st {};
        stat("/tmp/install_log", &st);
        // Only the permission bits, in decimal: 0666 without 022 is 0644, which is reported as
        // "420".
        report(std::to_string(st.st_mode & 07777));
    });
    const std::time_t after = std::time(nullptr);
    ASSERT_EQ(outcome.status, 0) << outcome.problem;
    ASSERT_TRUE(outcome.file("/tmp/install_log"));
    const std::string& log = *outcome.file("/tmp/install_log");
    // The clock differs on each run, so the stamps are reduced to "@" here and checked on their
    // own below.
    EXPECT_EQ(untimed(log),
              "<GUI_? @> level 0\n<GUI_! @> level 1\n<GUI_E @> level 2\n<GUI @> story\n");
    EXPECT_EQ(outcome.err, "");
    // Made as fopen makes a file: what the umask leaves of 0666.
    EXPECT_THAT(outcome.reports, ElementsAre(std::to_string(0644)));

    // The time field of each line is one of the seconds in which the child ran.
    for (const auto& line : lines_of(log)) {
        // The first blank of a line ends its tag, and the time field takes the 15 characters after
        // it.
        const std::string field = line.substr(line.find(' ') + 1, 15);
        bool seen = false;
        // Tries each second from before to after; usually there are only one or two.
        for (std::time_t when = before; when <= after && !seen; ++when)
            seen = field == utc_field(when);
        EXPECT_TRUE(seen) << line;
    }
}

TEST(Lines, AMessageIsCutAt1050CharactersAndSoIsTheLine)
{
    const std::string long_text(2000, 'x');
    const Outcome outcome = isolated(unstamped, [&] {
        ls_init(nullptr);
        ls_write_dbg_message("OM", 2, "%s", long_text.c_str());
        // The echo is expected at its full 2000 characters; only the line in the log is cut.
        ls_log_std(LS_ECHO_STDOUT, "OM", long_text.c_str());
        // A writer of its own sees the message itself at its bound.
        ls_register_dbg_method(report_debug);
        ls_write_dbg_message("OM", 2, "%s", long_text.c_str());
    });
    ASSERT_EQ(outcome.status, 0) << outcome.problem;
    // The prefix counts towards the bound: "<OM_E> " takes 7 characters and leaves 1043, "<OM> "
    // takes 5 and leaves 1045. The text has no newline and none is added, so the two lines stand
    // end to end in the file.
    const std::string line = "<OM_E> " + std::string(1050 - 7, 'x');
    const std::string log_line = "<OM> " + std::string(1050 - 5, 'x');
    EXPECT_THAT(outcome.file("/tmp/install_log"), Optional(line + log_line));
    EXPECT_EQ(outcome.out, long_text);
    // The message is cut to 1050 characters before the writer gets it, and no prefix is part of
    // that count.
    EXPECT_THAT(outcome.reports, ElementsAre("2|OM|" + std::string(1050, 'x')));
}

TEST(Lines, LogStdWritesTheLogOnceAndEchoesAsAsked)
{
    struct Case {
        ls_echo_t echo;
        const char* out;
        const char* err;
    };
    // The last row passes a value that names no echo: the log line is still written, and neither
    // stream gets a copy.
    const Case cases[] = {
        {LS_ECHO_STDOUT, "Installing\n", ""},
        {LS_ECHO_STDERR, "", "Installing\n"},
        {LS_ECHO_BOTH, "Installing\n", "Installing\n"},
        {static_cast<ls_echo_t>(5), "", ""},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(static_cast<int>(row.echo));
        const Outcome outcome = isolated(unstamped, [&] {
            ls_init(nullptr);
            ls_log_std(row.echo, "OM", "Installing\n");
        });
        ASSERT_EQ(outcome.status, 0) << outcome.problem;
        EXPECT_THAT(outcome.file("/tmp/install_log"), Optional(std::string{"<OM> Installing\n"}));
        // The echo is the bare text; the prefix "<OM> " belongs to the log line alone.
        EXPECT_EQ(outcome.out, row.out);
        EXPECT_EQ(outcome.err, row.err);
    }
}

TEST(Lines, ReplacedWritersTakeEveryLineInPlaceOfTheFile)
{
    // The level is checked before the writer is called, so the level 3 message never reaches
    // report_debug. The writers get the formatted text without a prefix.
    const Outcome outcome = isolated(unstamped, [] {
        ls_init(nullptr);
        ls_register_dbg_method(report_debug);
        ls_register_log_method(report_log);
        ls_write_dbg_message("TIZFM", 2, "pool %s\n", "rpool");
        ls_write_dbg_message("TIZFM", 3, "dropped before the writer\n");
        ls_write_log_message("OM", "story %d\n", 1);
        ls_log_std(LS_ECHO_STDOUT, "OM", "told\n");
    });
    ASSERT_EQ(outcome.status, 0) << outcome.problem;
    EXPECT_THAT(outcome.reports,
                ElementsAre("2|TIZFM|pool rpool\n", "log|OM|story 1\n", "log|OM|told\n"));
    // The file is opened by the default writers only, so replacing both means that it is never
    // made. The echo of ls_log_std does not pass through a writer and still appears.
    EXPECT_EQ(outcome.file("/tmp/install_log"), std::nullopt);
    EXPECT_EQ(outcome.out, "told\n");
}

TEST(LinesDeathTest, ANullWriterStopsTheProgram)
{
    // EXPECT_DEATH runs the call in a process of its own and looks for the text on its standard
    // error, so isolated is not needed here.
    EXPECT_DEATH(ls_register_log_method(nullptr), "func != NULL");
    EXPECT_DEATH(ls_register_dbg_method(nullptr), "func != NULL");
}

} // namespace
} // namespace chronicle_test
