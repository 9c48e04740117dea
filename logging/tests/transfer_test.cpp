// Copying the install log onto the installed system.
#include "child.h"
#include "ls_api.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace chronicle_test {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::Matcher;
using ::testing::MatchesRegex;
using ::testing::Optional;

// Begins and ends with a slash, so a root goes directly before it and a file name directly after.
constexpr const char* logs = "/var/sadm/system/logs/";

// Level 4 brings the extracted file name and the copy command into the reports. At the default
// level only the level 2 message of a failure shows.
const Environment verbose{{"LS_DBG_LVL", "4"}};

// Makes the missing parent folders first, so a test can name a file at any depth.
void write_file(const fs::path& path, const char* text)
{
    fs::create_directories(path.parent_path());
    std::ofstream{path} << text;
}

// Runs ls_transfer with the service's own messages reported, then its result.
void transfer(const char* source_root, const char* destination_root)
{
    ls_init(nullptr);
    // Registered before the transfer, so that the service's messages stand ahead of the result
    // line, in the order they were sent.
    ls_register_dbg_method(report_debug);
    report("result " + std::to_string(ls_transfer(source_root, destination_root)));
}

TEST(Transfer, CopiesTheLogFromBelowTheSourceRootIntoTheTargetsLogFolder)
{
    // The blank and the apostrophe make this root usable only if the command quotes it for the
    // shell. The expected command closes the quotes at the apostrophe, adds an escaped one and
    // opens them again.
    const std::string target = std::string{"/tmp/it's a root"} + logs + "install_log";
    const Outcome outcome = isolated({.environment = verbose, .files = {target}}, [] {
        // With the mask cleared, the folders show exactly the mode they were made with. Under a
        // mask of 022 even a request for 0777 would pass as 0755.
        umask(0);
        write_file("/tmp/live/tmp/install_log", "from the live root\n");
        transfer("/tmp/live", "/tmp/it's a root");
        for (const char* folder :
             {"/var", "/var/sadm", "/var/sadm/system", "/var/sadm/system/logs"}) {
            struct stat st {};
            stat((std::string{"/tmp/it's a root"} + folder).c_str(), &st);
            // Drops the file type bits and reports the rest in decimal, so 0755 appears as 493.
            // The expected text goes through the same conversion.
            report(std::string{folder} + " " + std::to_string(st.st_mode & 07777));
        }
    });
    ASSERT_EQ(outcome.status, 0) << outcome.problem;
    const std::string mode = std::to_string(0755);
    EXPECT_THAT(outcome.reports,
                ElementsAre("4|LS|Extracted log file name: install_log\n",
                            "4|LS|ls cmd: /bin/cp -P '/tmp/live/tmp/install_log' '/tmp/it'\\''s a "
                            "root/var/sadm/system/logs/install_log' 2>&1 1>/dev/null\n",
                            "result 0", "/var " + mode, "/var/sadm " + mode,
                            "/var/sadm/system " + mode, "/var/sadm/system/logs " + mode));
    EXPECT_THAT(outcome.file(target), Optional(std::string{"from the live root\n"}));
}

TEST(Transfer, ALinkPlantedAtTheBuiltInNameIsCopiedAsALinkNeverFollowed)
{
    const std::string target = std::string{"/tmp/root"} + logs + "install_log";
    const Outcome outcome = isolated({.files = {}}, [&] {
        write_file("/tmp/secret", "not for the installed disk\n");
        fs::create_symlink("/tmp/secret", "/tmp/install_log");
        transfer("", "/tmp/root");
        // Looks at the name itself. A copy that had followed the link would be a regular file with
        // the secret's text.
        report(fs::is_symlink(target) ? "a link" : "not a link");
    });
    ASSERT_EQ(outcome.status, 0) << outcome.problem;
    EXPECT_THAT(outcome.reports, ElementsAre("result 0", "a link"));
}

TEST(Transfer, ALogFileThatTheCallerChoseIsCopiedThroughItsLink)
{
    const Environment environment{{"LS_FILE", "/tmp/chosen_log"}, {"LS_DBG_LVL", "4"}};
    const std::string target = std::string{"/tmp/root"} + logs + "chosen_log";
    const Outcome outcome = isolated({.environment = environment, .files = {}}, [&] {
        write_file("/tmp/kept/log", "the caller's log\n");
        fs::create_symlink("/tmp/kept/log", "/tmp/chosen_log");
        transfer("", "/tmp/root");
        // The status is taken without following links, because a copied link would otherwise also
        // count as a regular file.
        report(fs::is_regular_file(fs::symlink_status(target)) ? "a file" : "not a file");
    });
    ASSERT_EQ(outcome.status, 0) << outcome.problem;
    EXPECT_THAT(outcome.reports,
                ElementsAre("4|LS|Extracted log file name: chosen_log\n",
                            "4|LS|ls cmd: /bin/cp '/tmp/chosen_log' "
                            "'/tmp/root/var/sadm/system/logs/chosen_log' 2>&1 1>/dev/null\n",
                            "result 0", "a file"));
}

// One failing transfer. The source and destination go to ls_transfer as they stand, null included,
// and the reports are matchers so that a row can mix exact lines with patterns.
struct FailureCase {
    const char* what;
    Environment environment;
    const char* source;
    const char* destination;
    std::vector<Matcher<const std::string&>> reports;
    std::string untouched; // a path that must not exist afterwards
};

// 205 characters long. Four more folders of 201 characters each, slash included, bring the root
// below to 1009, and the log folder's 22 make 1031.
const std::string long_folder = "/tmp/" + std::string(200, 'd');
// With the log folder's 22 characters it is 1031 long.
const std::string too_long_root = long_folder + "/" + std::string(200, 'd') + "/" +
                                  std::string(200, 'd') + "/" + std::string(200, 'd') + "/" +
                                  std::string(200, 'd');

// The command is reported before its outcome, so a copy that fails still has this line ahead of
// its error text.
const std::string missing_copy = "4|LS|ls cmd: /bin/cp -P '/tmp/none/tmp/install_log' "
                                 "'/tmp/a/var/sadm/system/logs/install_log' 2>&1 1>/dev/null\n";

// The rows use verbose, too_long_root, long_folder and missing_copy while they are being built, so
// those must stay defined above this table. In the first row err=256 is a wait status: exit code 1
// shifted left by eight bits.
const FailureCase failure_cases[] = {
    {"a missing log file",
     verbose,
     "/tmp/none",
     "/tmp/a",
     {"4|LS|Extracted log file name: install_log\n", missing_copy,
      MatchesRegex("3\\|LS\\| stderr:.*/tmp/none/tmp/install_log.*No such file or directory\n"),
      "3|LS| command failed: err=256\n", "2|LS|Transfer of log file failed\n", "result 2"},
     "/tmp/a/var/sadm/system/logs/install_log"},
    {"a missing log file, at the default level",
     {},
     "/tmp/none",
     "/tmp/a",
     {"2|LS|Transfer of log file failed\n", "result 2"},
     "/tmp/a/var/sadm/system/logs/install_log"},
    {"a log file name without a slash",
     {{"LS_FILE", "install_log"}, {"LS_DBG_LVL", "4"}},
     "",
     "/tmp/a",
     {"2|LS|Couldn't determine log file name\n", "result 2"},
     "/tmp/a/var/sadm/system/logs/install_log"},
    {"a target folder that cannot be made",
     verbose,
     "",
     "/tmp/file",
     {"2|LS|Couldn't create target directory /tmp/file/var/sadm/system/logs/\n", "result 2"},
     "/tmp/file/var"},
    {"a target folder too long for its buffer",
     verbose,
     "",
     too_long_root.c_str(),
     {MatchesRegex("2\\|LS\\|Couldn't create target directory /tmp/d+/d+/d+.*"), "result 2"},
     long_folder},
    {"a null source root", verbose, nullptr, "/tmp/a", {"result 2"}, "/tmp/a"},
    {"a null destination root", verbose, "", nullptr, {"result 2"}, "/tmp/a"},
};

TEST(Transfer, FailsWithTwoAndSaysWhy)
{
    for (const auto& row : failure_cases) {
        SCOPED_TRACE(row.what);
        const Outcome outcome = isolated({.environment = row.environment, .files = {}}, [&] {
            // Gives the rows with an empty source root a log to copy, so that their failure comes
            // from the name or the destination.
            write_file("/tmp/install_log", "log\n");
            // A regular file used as a root: no folder can be made below it.
            write_file("/tmp/file", "a file, not a folder\n");
            transfer(row.source, row.destination);
            std::error_code error;
            // Does not follow links, so even a dangling link left at the path counts as made. The
            // error code keeps a failed lookup from throwing.
            report(fs::exists(fs::symlink_status(row.untouched, error)) ? "made" : "untouched");
        });
        ASSERT_EQ(outcome.status, 0) << outcome.problem;
        auto expected = row.reports;
        expected.emplace_back("untouched");
        EXPECT_THAT(outcome.reports, ::testing::ElementsAreArray(expected));
    }
}

// Paths of an exact length below /tmp, in folders of at most 200 characters.
std::string path_of_length(char fill, std::size_t length)
{
    // Each round adds a slash and up to 200 fill characters. For a length of 400 the size goes
    // from 4 to 205 to 400, the last round adding a slash and 194 characters.
    std::string path = "/tmp";
    while (path.size() < length) {
        path += '/';
        path.append(std::min<std::size_t>(200, length - path.size()), fill);
    }
    return path;
}

TEST(Transfer, ACopyCommandThatDoesNotFitWithItsRedirectionNeverRuns)
{
    // "/bin/cp -P '" source "' '" folder name "'" is 65 characters besides the two roots, and
    // the redirection 17 more: roots of 941 characters in all fill the 1023 exactly.
    struct Case {
        std::size_t roots;
        int result;
    };
    // 941 + 65 + 17 is 1023, which still fits; 942 makes 1024, one too many.
    for (const auto& row : {Case{941, 0}, Case{942, 2}}) {
        SCOPED_TRACE(row.roots);
        const std::string destination = path_of_length('d', 400);
        // The destination keeps its 400 characters and the source takes the other 541 or 542, so
        // only the command's length differs between the cases.
        const std::string source = path_of_length('s', row.roots - destination.size());
        const std::string target = destination + logs + "install_log";
        const Outcome outcome = isolated({.environment = verbose, .files = {target}}, [&] {
            write_file(source + "/tmp/install_log", "copied\n");
            transfer(source.c_str(), destination.c_str());
        });
        ASSERT_EQ(outcome.status, 0) << outcome.problem;
        if (row.result == 0) {
            // Stops here on a wrong count, since the lines below index the second and third
            // report.
            ASSERT_EQ(outcome.reports.size(), 3U);
            const std::string command =
                outcome.reports[1].substr(std::string{"4|LS|ls cmd: "}.size());
            EXPECT_EQ(command.size(), 1023U + 1U) << "the command and its newline";
            EXPECT_EQ(outcome.reports[2], "result 0");
            EXPECT_THAT(outcome.file(target), Optional(std::string{"copied\n"}));
        } else {
            // No command line is among these reports: the redirection no longer fits, so the
            // transfer gives up before running anything.
            EXPECT_THAT(outcome.reports,
                        ElementsAre("4|LS|Extracted log file name: install_log\n",
                                    "3|LS|strlcat failed: Argument list too long\n",
                                    "2|LS|Transfer of log file failed\n", "result 2"));
            EXPECT_EQ(outcome.file(target), std::nullopt);
        }
    }
}

// The processes whose parent is the given one.
std::vector<pid_t> children_of(pid_t parent)
{
    std::vector<pid_t> children;
    for (const auto& entry : fs::directory_iterator{"/proc"}) {
        std::ifstream stat{entry.path() / "stat"};
        std::string line;
        // Skips entries of /proc without a readable stat file, such as those that are no process
        // or one that has just ended. The last parenthesis is searched for because a process name
        // may contain some itself.
        if (!std::getline(stat, line) || line.rfind(')') == std::string::npos)
            continue;
        // After the name in parentheses: state, then the parent's id.
        std::istringstream rest{line.substr(line.rfind(')') + 1)};
        std::string state;
        pid_t ppid = 0;
        if (rest >> state >> ppid && ppid == parent)
            children.push_back(std::stoi(entry.path().filename().string()));
    }
    return children;
}

TEST(Transfer, ACopyThatASignalEndedHasFailed)
{
    // Copying from a fifo that nobody writes blocks until the shell and its copy are killed.
    const Environment environment{{"LS_FILE", "/tmp/fifo_log"}, {"LS_DBG_LVL", "3"}};
    const Outcome outcome = isolated({.environment = environment}, [] {
        mkfifo("/tmp/fifo_log", 0600);
        // The transfer blocks until its copy ends, so it runs on its own thread while this one
        // looks for the processes to kill.
        std::thread copying{[] { transfer("", "/tmp/a"); }};
        std::vector<pid_t> shells;
        std::vector<pid_t> copies;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds{60};
        while (copies.empty() && std::chrono::steady_clock::now() < deadline) {
            // The shell is a child of this process and the copy a child of the shell, hence two
            // lookups, repeated until the copy exists.
            shells = children_of(getpid());
            if (!shells.empty())
                copies = children_of(shells.front());
            if (copies.empty())
                std::this_thread::yield();
        }
        if (copies.empty()) {
            report("the copy never started");
            // Gives a blocked copy its end of file.
            std::ofstream{"/tmp/fifo_log"}.close();
        } else {
            // The shell goes first, so that its own status is the signal. Had the copy died first,
            // the shell could have exited normally with 137, giving err=35072 instead of 9.
            kill(shells.front(), SIGKILL);
            // The copy outlives its shell and would stay blocked on the fifo.
            kill(copies.front(), SIGKILL);
        }
        // Waits for the transfer's last reports; destroying a thread that is still joinable would
        // also end the process.
        copying.join();
    });
    ASSERT_EQ(outcome.status, 0) << outcome.problem;
    // Here err=9 is the signal number itself, in the low bits of the wait status. Level 3 leaves
    // out the file name and command lines.
    EXPECT_THAT(outcome.reports, ElementsAre("3|LS| command failed: err=9\n",
                                             "2|LS|Transfer of log file failed\n", "result 2"));
}

} // namespace
} // namespace chronicle_test
