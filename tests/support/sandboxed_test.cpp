/*
 * Lets a test case run its own body in a sandbox by starting the test program a second time. A
 * TestMachine merely collects disks, settings and files; run_inside() turns them into a folder,
 * puts the program into it and launches the sandbox with a filter for the current case and a
 * marking argument. The second process finds that mark in its command line, gets true from
 * run_inside() and goes on with the body. The first one waits, turns a non-zero wait status into a
 * test failure with the sandbox's output, removes the folder and gets false.
 */
#include "sandboxed_test.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view inside_mark = "--velmora-inside";
constexpr const char* program_inside = "/usr/lib/velmora/tests";

std::vector<std::string> own_arguments()
{
    // The kernel ends each argument with a NUL byte, hence the delimiter below; reading them here
    // spares the test program a main() that hands argv over.
    std::ifstream cmdline("/proc/self/cmdline", std::ios::binary);
    std::vector<std::string> words;
    for (std::string word; std::getline(cmdline, word, '\0');)
        words.push_back(word);
    return words;
}

std::string current_case()
{
    // GoogleTest has a current test only while one runs, so this must be called from within a
    // test; the answer has the form "Suite.Case" that --gtest_filter takes.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::string(info->test_suite_name()) + "." + info->name();
}

// Runs a program to its end with the given input file and answers its wait status; what it
// writes goes to `output` when one is given.
int run(const std::vector<std::string>& argv, const char* input, int output = -1)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (input)
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, input, O_RDONLY, 0);
    if (output >= 0) {
        posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, output, STDERR_FILENO);
    }
    // The pointers refer to the strings in `argv`, which outlive the call; the closing null ends
    // the list for posix_spawnp.
    std::vector<char*> words;
    for (const auto& word : argv)
        words.push_back(const_cast<char*>(word.c_str()));
    words.push_back(nullptr);
    pid_t pid = -1;
    // Stays -1 when the program cannot be started, so callers that compare with 0 see that as a
    // failure too.
    int status = -1;
    if (posix_spawnp(&pid, words[0], &actions, nullptr, words.data(), environ) == 0)
        waitpid(pid, &status, 0);
    posix_spawn_file_actions_destroy(&actions);
    return status;
}

void write_file(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

void make_disk(const fs::path& folder, const TestMachine::Disk& disk)
{
    const auto image = folder / "disks" / (disk.name + ".img");
    // resize_file() needs an existing file; growing an empty one gives the full size without
    // writing the blocks.
    write_file(image, "");
    fs::resize_file(image, disk.bytes);
    if (disk.sfdisk.empty())
        return;
    const auto script = folder / (disk.name + ".sfdisk");
    write_file(script, disk.sfdisk);
    // sfdisk reads the table from standard input. The image is a plain file, so there is no kernel
    // view of its partitions to check or update.
    const int status =
        run({"sfdisk", "--quiet", "--no-reread", "--no-tell-kernel", image}, script.c_str());
    ASSERT_EQ(status, 0) << "sfdisk refused the table of " << disk.name;
}

// The test program goes into the machine's /usr, as a link where the file system allows one.
std::string place_program(const fs::path& folder)
{
    const auto program = fs::read_symlink("/proc/self/exe");
    const auto inside = fs::path(program_inside) / program.filename();
    // relative_path() drops the leading slash; joining an absolute path would discard `folder` and
    // "root" and point at the live /usr.
    const auto copy = folder / "root" / inside.relative_path();
    fs::create_directories(copy.parent_path());
    std::error_code error;
    fs::create_hard_link(program, copy, error);
    if (error)
        fs::copy_file(program, copy);
    return inside.string();
}

fs::path make_folder()
{
    fs::create_directories(VELMORA_TEST_MACHINES);
    // mkdtemp() replaces the X's in place, so afterwards this string is the name of the new
    // folder.
    std::string pattern = std::string(VELMORA_TEST_MACHINES) + "/machine-XXXXXX";
    if (!mkdtemp(pattern.data()))
        return {};
    return pattern;
}

std::string read_all(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

TestMachine& TestMachine::disk(const std::string& name, std::uint64_t bytes,
                               const std::string& sfdisk)
{
    disks.push_back({name, bytes, sfdisk});
    return *this;
}

TestMachine& TestMachine::ini(const std::string& text)
{
    machine_ini = text;
    return *this;
}

TestMachine& TestMachine::file(const std::string& path, const std::string& text)
{
    files.push_back({path, text});
    return *this;
}

bool inside_sandbox()
{
    const auto words = own_arguments();
    return std::find(words.begin(), words.end(), inside_mark) != words.end();
}

bool run_inside(const TestMachine& machine)
{
    // Has to come first: the copy inside would otherwise build a machine and start a sandbox of
    // its own.
    if (inside_sandbox()) {
        EXPECT_TRUE(fs::is_directory("/machine/disks")) << "marked as inside, but not in a sandbox";
        return true;
    }
    const auto folder = make_folder();
    if (folder.empty()) {
        ADD_FAILURE() << "cannot make a machine folder in " << VELMORA_TEST_MACHINES;
        return false;
    }
    for (const auto& disk : machine.disks)
        make_disk(folder, disk);
    // Makes the folder for a machine without disks as well, since the check inside looks for a
    // disks folder.
    fs::create_directories(folder / "disks");
    if (!machine.machine_ini.empty())
        write_file(folder / "machine.ini", machine.machine_ini);
    // Paths have to be relative, such as "etc/name": an absolute one would replace the folder in
    // the join.
    for (const auto& file : machine.files)
        write_file(folder / "root" / file.path, file.text);

    const auto program = place_program(folder);
    const auto log = folder / "sandbox.out";
    // Close-on-exec applies to this descriptor but not to its duplicates on stdout and stderr, so
    // the launcher keeps just those two.
    const int output = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int status = run({VELMORA_SANDBOX_LAUNCHER, "-m", folder, "--", program,
                            "--gtest_filter=" + current_case(), std::string(inside_mark)},
                           "/dev/null", output);
    close(output);
    // This is the raw wait status, in which an exit code of 1 appears as 256. The log lies in the
    // machine folder and must be read before that is removed.
    EXPECT_EQ(status, 0) << "the case failed inside the sandbox (wait status " << status << "):\n"
                         << read_all(log);
    fs::remove_all(folder);
    return false;
}

} // namespace velmora::test
