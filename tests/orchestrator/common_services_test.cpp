// The failure table, the logging wrappers, the architecture and the file-name helpers.
#include "support.h"

#include <gmock/gmock.h>

#include <array>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace maestral_test {
namespace {

namespace fs = std::filesystem;

struct FailureRow {
    int16_t code;
    const char* module;
};

const FailureRow failure_rows[] = {
    {106, "Orchestrator"}, {201, "Orchestrator"},
    {202, "Orchestrator"}, {105, "Orchestrator"},
    {115, "Orchestrator"}, {901, "Orchestrator"},
    {114, "Transfer"},     {208, "Target Instantiation"},
    {209, "Orchestrator"}, {800, "Installation Completion"},
};

TEST(FailureTable, NamesTheModuleAndReasonOfEachInstallationFailure)
{
    for (const auto& row : failure_rows) {
        EXPECT_TRUE(om_is_valid_failure_code(row.code)) << row.code;
        EXPECT_STREQ(om_get_failure_source(row.code), row.module) << row.code;
        EXPECT_NE(om_get_failure_reason(row.code), nullptr) << row.code;
    }
    EXPECT_STREQ(om_get_failure_reason(105),
                 "Install failed because there is no Brenvik partition.\n"
                 "To fix the problem, the user can do the following:\n"
                 "  - delete all non-Brenvik partitions using the manifest,\n"
                 "  - or create a Brenvik partition using the manifest,\n"
                 "  - or create a Brenvik partition before running the installer.");
    EXPECT_STREQ(om_get_failure_reason(115), "Target disk already contains ZFS root pool 'rpool'");
    for (const int16_t code : {0, 107, 999}) {
        EXPECT_FALSE(om_is_valid_failure_code(code));
        EXPECT_EQ(om_get_failure_source(code), nullptr);
        EXPECT_EQ(om_get_failure_reason(code), nullptr);
    }
}

TEST(ResultCode, IsReadAsAnUnsignedNumber)
{
    om_set_error(-2);
    EXPECT_EQ(om_get_error(), 65534);
}

class Logging : public Orchestrator {};

TEST_F(Logging, TextsAreCutTo1024AndNeverUsedAsAFormat)
{
    ls_set_dbg_level(LS_DBGLVL_ERR);
    om_debug_print(LS_DBGLVL_WARN, "dropped\n");
    EXPECT_THAT(written(), ::testing::IsEmpty());
    const std::string long_text(2000, 'x');
    om_debug_print(LS_DBGLVL_ERR, "%s", long_text.c_str());
    om_log_print("%s", long_text.c_str());
    om_log_std(static_cast<ls_echo_t>(7), "%s", long_text.c_str());
    om_debug_print(LS_DBGLVL_ERR, "%s", "100% %s %d");
    om_log_std(static_cast<ls_echo_t>(7), "%s", "100% %s %d");
    const std::string cut(1024, 'x');
    EXPECT_THAT(written(), ::testing::ElementsAre("D2 " + cut, "L " + cut, "L " + cut,
                                                  "D2 100% %s %d", "L 100% %s %d"));
}

TEST(Architecture, ThisMachineIsAnX86One)
{
    ASSERT_NE(get_system_arch(), nullptr);
    EXPECT_STREQ(get_system_arch(), "i386");
    EXPECT_TRUE(is_system_x86());
    EXPECT_FALSE(is_system_sparc());
}

// A folder of the case's own, and the working directory to come back to.
class InFolder : public Orchestrator {
protected:
    void SetUp() override
    {
        Orchestrator::SetUp();
        folder = fs::temp_directory_path() / ("maestral-test-" + std::to_string(getpid()));
        fs::create_directories(folder);
        cwd = fs::current_path();
    }
    void TearDown() override
    {
        EXPECT_EQ(fs::current_path(), cwd) << "the working directory moved";
        fs::remove_all(folder);
        Orchestrator::TearDown();
    }
    void touch(const std::string& name) { std::ofstream{folder / name} << "x"; }
    static std::string today()
    {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        std::array<char, 16> date{};
        std::strftime(date.data(), date.size(), "%Y_%m_%d", &local);
        return date.data();
    }
    static std::string taken(char* name)
    {
        std::string text = name ? name : "(null)";
        std::free(name);
        return text;
    }

    fs::path folder;
    fs::path cwd;
};

TEST_F(InFolder, ADatedNameSkipsTheNamesTaken)
{
    const std::string base = "base_" + today();
    EXPECT_EQ(taken(create_dated_file(folder.c_str(), "base")), base);
    touch(base);
    touch(base + "_1");
    EXPECT_EQ(taken(create_dated_file(folder.c_str(), "base")), base + "_2");
    for (int suffix = 2; suffix <= 9; ++suffix)
        touch(base + "_" + std::to_string(suffix));
    EXPECT_EQ(taken(create_dated_file(folder.c_str(), "base")), base);
    EXPECT_EQ(create_dated_file((folder / "missing").c_str(), "base"), nullptr);
    EXPECT_EQ(create_dated_file(nullptr, "base"), nullptr);
    const auto made = std::distance(fs::directory_iterator(folder), fs::directory_iterator{});
    EXPECT_EQ(made, 10) << "a name is only chosen, never made";
}

TEST_F(InFolder, ALinkReplacesWhateverHadItsName)
{
    touch("current");
    EXPECT_EQ(remove_and_relink(folder.c_str(), "install_log.2026", "current"), 1);
    EXPECT_EQ(fs::read_symlink(folder / "current"), "install_log.2026");
    EXPECT_EQ(remove_and_relink(folder.c_str(), "install_log.2027", "current"), 1);
    EXPECT_EQ(fs::read_symlink(folder / "current"), "install_log.2027");
    EXPECT_EQ(remove_and_relink((folder / "missing").c_str(), "a", "b"), 0);
    EXPECT_EQ(remove_and_relink(folder.c_str(), nullptr, "b"), 0);
}

} // namespace
} // namespace maestral_test
