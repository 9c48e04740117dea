// The live system's clock, set inside a sandbox: the record under /run, and errno as a system
// call leaves it.
#include "host/stime.h"
#include "sandboxed_test.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string clock_record()
{
    std::ifstream file("/run/velmora/clock");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(Stime, KeepsTheTimeAndLeavesTheCallersErrnoOnSuccess)
{
    velmora::test::TestMachine machine;
    VELMORA_RUN_INSIDE(machine);
    // The record's folder exists already, as it does once any host service has run.
    std::filesystem::create_directories("/run/velmora");
    const time_t wanted = 1'700'000'000;
    errno = ENOTTY;
    ASSERT_EQ(stime(&wanted), 0);
    EXPECT_EQ(errno, ENOTTY);
    EXPECT_NE(clock_record().find("time\t1700000000\n"), std::string::npos) << clock_record();
}

TEST(Stime, ReportsTheCauseOfItsOwnFailure)
{
    velmora::test::TestMachine machine;
    VELMORA_RUN_INSIDE(machine);
    std::filesystem::remove_all("/run/velmora/clock");
    std::filesystem::create_directories("/run/velmora/clock");
    const time_t wanted = 1'700'000'000;
    errno = ENOTTY;
    EXPECT_EQ(stime(&wanted), -1);
    EXPECT_EQ(errno, EISDIR);
    errno = 0;
    EXPECT_EQ(stime(nullptr), -1);
    EXPECT_EQ(errno, EFAULT);
}

} // namespace
