// The host's process records, architecture and memory, read as the installer reads them.
#include "host/procfs.h"
#include "host/systeminfo.h"
#include "sandboxed_test.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

// POSIX leaves this declaration to the program; the spawned child gets it as its environment.
extern char** environ;

namespace {

// Goes through procfs_open, then reads with the ordinary read call. A failed open and a record of
// any other length than PSINFO_SIZE both give nullopt, so callers assert on the result before they
// look into it.
std::optional<psinfo_t> record_of(const std::string& path)
{
    const int fd = procfs_open(path.c_str(), O_RDONLY);
    if (fd < 0)
        return std::nullopt;
    psinfo_t record{};
    const ssize_t got = read(fd, &record, sizeof record);
    close(fd);
    if (got != PSINFO_SIZE)
        return std::nullopt;
    return record;
}

std::string name_of(const psinfo_t& record)
{
    // The length is bounded because a name that fills the whole field leaves no room for a
    // terminating zero.
    return std::string(record.pr_fname, strnlen(record.pr_fname, PRFNSZ));
}

TEST(ProcessRecords, NameTheProgramWithAllSixteenCharacters)
{
    // This program's own name has sixteen characters, one more than Linux keeps.
    const auto own = record_of("/proc/" + std::to_string(getpid()) + "/psinfo");
    ASSERT_TRUE(own);
    EXPECT_EQ(own->pr_pid, getpid());
    EXPECT_EQ(own->pr_ppid, getppid());
    EXPECT_EQ(own->pr_euid, geteuid());
    EXPECT_EQ(name_of(*own), "host_record_test");
    EXPECT_EQ(std::string(own->pr_psargs).find("host_record_test") != std::string::npos, true);
}

TEST(ProcessRecords, ShowOtherProcessesAndOnlyProcesses)
{
    pid_t child = -1;
    // Writable arrays, since posix_spawnp takes pointers to non-const char, which string literals
    // do not convert to.
    char sleep_word[] = "sleep";
    char seconds[] = "30";
    char* argv[] = {sleep_word, seconds, nullptr};
    ASSERT_EQ(posix_spawnp(&child, "sleep", nullptr, nullptr, argv, environ), 0);
    const auto other = record_of("/proc/" + std::to_string(child) + "/psinfo");
    // The child is killed and reaped before the first assertion on its record: a failing ASSERT
    // returns from the test at once and would leave the sleep running.
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    ASSERT_TRUE(other);
    EXPECT_EQ(other->pr_pid, child);
    EXPECT_EQ(other->pr_ppid, getpid());
    EXPECT_EQ(name_of(*other), "sleep");
    EXPECT_STREQ(other->pr_psargs, "sleep 30");
    // The program's name counts as an argument: "sleep" and "30" make 2.
    EXPECT_EQ(other->pr_argc, 2);

    const auto self = record_of("/proc/self/psinfo");
    ASSERT_TRUE(self);
    EXPECT_EQ(self->pr_pid, getpid());

    const struct {
        const char* path;
        int flags;
        int error;
    } refused[] = {
        {"/proc/sys/psinfo", O_RDONLY, ENOENT},  // an entry that is no process
        {"/proc/net/psinfo", O_RDONLY, ENOENT},  // nor is this one, whose stat is a folder
        {"/proc/self/psinfo", O_WRONLY, EACCES}, // records are only read
        {"/proc/999999999/psinfo", O_RDONLY, ENOENT},
    };
    for (const auto& r : refused) {
        // Cleared for each row, so that the error left by the row before cannot satisfy the check.
        errno = 0;
        EXPECT_EQ(procfs_open(r.path, r.flags), -1) << r.path;
        EXPECT_EQ(errno, r.error) << r.path;
    }
    const int plain = procfs_open("/proc/self/status", O_RDONLY);
    EXPECT_GE(plain, 0) << "other paths open as they are";
    close(plain);
}

TEST(SystemInfo, TheArchitectureAsTheHostNamesIt)
{
    char name[257] = {};
    // The result counts the terminating zero: four characters of "i386" and one more make 5.
    EXPECT_EQ(host_sysinfo(SI_ARCHITECTURE, name, sizeof name), 5);
    EXPECT_STREQ(name, "i386");
    char short_buffer[3] = {};
    // A short buffer still returns the full 5, the size needed and not the size copied; its three
    // bytes take "i3" and the zero.
    EXPECT_EQ(host_sysinfo(SI_ARCHITECTURE, short_buffer, sizeof short_buffer), 5);
    EXPECT_STREQ(short_buffer, "i3");
    EXPECT_EQ(host_sysinfo(99, name, sizeof name), -1);
    EXPECT_EQ(errno, EINVAL);
}

TEST(SystemInfo, MemoryIsTheMachinesNotTheComputers)
{
    velmora::test::TestMachine machine;
    machine.ini("[machine]\nmemory = 1536\n");
    VELMORA_RUN_INSIDE(machine);
    const long pages = host_sysconf(_SC_PHYS_PAGES);
    // Pages times page size gives bytes, so the check holds for any page size: 1536 MiB is
    // 1610612736 bytes, or 393216 pages of 4096.
    EXPECT_EQ(pages * sysconf(_SC_PAGESIZE), 1536L << 20);
    EXPECT_EQ(host_sysconf(_SC_PAGESIZE), sysconf(_SC_PAGESIZE));
}

TEST(SystemInfo, AMachineWithoutADescriptionHasTheDefaultMemory)
{
    velmora::test::TestMachine machine;
    VELMORA_RUN_INSIDE(machine);
    EXPECT_EQ(host_sysconf(_SC_PHYS_PAGES) * sysconf(_SC_PAGESIZE), 4096L << 20);
}

} // namespace
