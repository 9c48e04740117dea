// The log the finished and failed screens show is the one the logging service writes.
#include "finish/install_log.h"

#include "ls_api.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace velmora::finish {
namespace {

std::string written_to_log_of(const char* ls_file)
{
    if (ls_file == nullptr)
        unsetenv("LS_FILE");
    else
        setenv("LS_FILE", ls_file, 1);
    return install_log_path();
}

TEST(InstallLog, TheFileInUseIsShown)
{
    const auto moved = (std::filesystem::path{testing::TempDir()} / "moved_install_log").string();
    EXPECT_EQ(written_to_log_of(nullptr), "/tmp/install_log");
    EXPECT_EQ(written_to_log_of(""), "/tmp/install_log");
    EXPECT_EQ(written_to_log_of(moved.c_str()), moved);

    // The logging service agrees: what it writes lands in the file the screens show.
    std::filesystem::remove(moved);
    ASSERT_EQ(ls_init(nullptr), 0);
    ls_write_log_message("TEST", "landed here\n");
    std::ifstream log{install_log_path()};
    std::stringstream text;
    text << log.rdbuf();
    EXPECT_NE(text.str().find("landed here"), std::string::npos) << install_log_path();
    unsetenv("LS_FILE");
}

} // namespace
} // namespace velmora::finish
