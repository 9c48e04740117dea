// Release names: the comparison of two names, and the records of an installed root read from a
// folder that stands for one.
#include "td_api.h"
#include "td_lib.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// The expected result is the exact return value, not only its sign: the rows tell -1 (a is older)
// from -2 and -101, which give no order.
struct Comparison {
    const char* a;
    const char* b;
    int result;
};

TEST(Release, NamesCompareFieldByField)
{
    // The name is 258 characters long, 8 of prefix and 250 digits. It stands before the table
    // because the last row keeps its c_str() pointer.
    const std::string long_name = "Brenvik_" + std::string(250, '1');
    // Numbers compare as numbers, so 11 is above 2.7, and a missing field counts as zero, so 2.5
    // equals 2.5.0. Letter case and a trailing blank do not count. Differing words such as Alpha
    // and Beta give -2, but only when the numbers before them are equal: 12_Alpha against 11_Beta
    // is 1.
    const Comparison table[] = {
        {"Brenvik_11", "Brenvik_2.7", 1},
        {"Brenvik_2.5", "Brenvik_2.5", 0},
        {"Brenvik_2.5", "Brenvik_2.5.0", 0},
        {"Brenvik_2.6", "Brenvik_2.7", -1},
        {"brenvik_10 ", "BRENVIK_10", 0},
        {"Brenvik_2.7_Beta", "Brenvik_2.7", 1},
        {"Brenvik_2.7", "Brenvik_2.7_Beta", -1},
        {"Brenvik_2.8_Beta", "Brenvik_2.7", 1},
        {"Brenvik_11_Alpha", "Brenvik_11_Beta", -2},
        {"Brenvik_12_Alpha", "Brenvik_11_Beta", 1},
        {"Brenvik_11_Alpha_Prerelease_3", "Brenvik_11_Alpha_Prerelease_2", 1},
        {"Brenvik_11__Prerelease", "Brenvik_11", -2},
        {"Brenvik_11", "Other_11", -2},
        {"Brenvik", "Brenvik_11", -2},
        {"Brenvik_x11", "Brenvik_11", -2},
        {"Brenvik_11_2x", "Brenvik_11", -2},
        {"Brenvik_11", long_name.c_str(), -101},
    };
    for (const auto& row : table)
        EXPECT_EQ(td_prod_vcmp(row.a, row.b), row.result) << row.a << " against " << row.b;
}

TEST(Release, ValuesAreTrimmedAndCutAtTheNewline)
{
    char line[] = "VERSION =  2.7 \t\nrest";
    EXPECT_STREQ(td_get_value(line, '='), "2.7");
    // A line without the separator gives null, while a separator followed only by blanks gives an
    // empty string, so a missing value and an empty one can be told apart.
    char bare[] = "VERSION";
    EXPECT_EQ(td_get_value(bare, '='), nullptr);
    char empty[] = "OS=  \n";
    EXPECT_STREQ(td_get_value(empty, '='), "");
}

class InstalledRoot : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the X characters, so this has to be a writable
        // array.
        char pattern[] = "/tmp/release-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        td_set_rootdir(root_.c_str());
    }
    void TearDown() override
    {
        // The root directory set in the library outlasts a test, so it goes back to "/" before the
        // folder is removed.
        td_set_rootdir("/");
        std::filesystem::remove_all(root_);
    }
    void put(const std::string& path, const std::string& text)
    {
        const std::filesystem::path where = root_ + "/" + path;
        std::filesystem::create_directories(where.parent_path());
        // Opening the file truncates it, so a second put of the same path replaces the record. The
        // temporary stream closes at the end of the statement, before the library reads the file.
        std::ofstream(where) << text;
    }
    std::string root_;
};

TEST_F(InstalledRoot, TheNewerLayoutGivesNameMinorAndBuild)
{
    put("var/sadm/system/admin/INST_RELEASE", "OS=Brenvik\nVERSION=2.7\nREV=0\n");
    put("etc/release", "   Brenvik 2.7 X86 Community Edition snv_27 wos_b\n");
    char version[32];
    char minor[32];
    EXPECT_EQ(td_is_new_var_sadm(root_.c_str()), 1);
    ASSERT_EQ(td_get_release(root_.c_str(), version, sizeof version, minor, sizeof minor), 1);
    EXPECT_STREQ(version, "Brenvik_2.7");
    EXPECT_STREQ(minor, "7");
    char build[80];
    ASSERT_EQ(td_get_build_id(root_.c_str(), build, sizeof build), 1);
    // The words before snv_ are skipped, and a blank stands where the line ended.
    EXPECT_STREQ(build, "snv_27 wos_b ");
    char small[8];
    // Eight bytes hold seven characters and the terminator; a cut build name still answers 1.
    ASSERT_EQ(td_get_build_id(root_.c_str(), small, sizeof small), 1);
    EXPECT_STREQ(small, "snv_27 ");
}

TEST_F(InstalledRoot, TheOlderLayoutAndBrokenRecords)
{
    // The old text shows that a failed lookup empties the buffer.
    char version[32] = "left over";
    EXPECT_EQ(td_is_new_var_sadm(root_.c_str()), -1);
    EXPECT_EQ(td_get_release(root_.c_str(), version, sizeof version, nullptr, 0), 0);
    EXPECT_STREQ(version, "");
    EXPECT_EQ(td_get_release(root_.c_str(), nullptr, 0, nullptr, 0), 0);

    put("var/sadm/softinfo/INST_RELEASE", "# old\nOS=Brenvik\nVERSION=2.4\n");
    EXPECT_EQ(td_is_new_var_sadm(root_.c_str()), 0);
    // The reader wants OS= on the first line.
    EXPECT_EQ(td_get_release(root_.c_str(), version, sizeof version, nullptr, 0), 0);
    put("var/sadm/softinfo/INST_RELEASE", "OS=Brenvik\nVERSION=2.4\n");
    char minor[32] = "";
    ASSERT_EQ(td_get_release(root_.c_str(), version, sizeof version, minor, sizeof minor), 1);
    EXPECT_STREQ(version, "Brenvik_2.4");
    EXPECT_STREQ(minor, "4");
    // A release of 2.5 or later keeps its record in the newer place only.
    put("var/sadm/softinfo/INST_RELEASE", "OS=Brenvik\nVERSION=10\n");
    EXPECT_EQ(td_get_release(root_.c_str(), version, sizeof version, nullptr, 0), 0);
    put("var/sadm/softinfo/INST_RELEASE", "OS=Brenvik\nVERSION=x\n");
    EXPECT_EQ(td_get_release(root_.c_str(), version, sizeof version, nullptr, 0), 0);
    EXPECT_EQ(td_get_build_id(root_.c_str(), version, sizeof version), 0);
    // This line has words but no build name, so the answer stays 0 as it was without the file.
    put("etc/release", "Brenvik 11 Community Edition\n");
    EXPECT_EQ(td_get_build_id(root_.c_str(), version, sizeof version), 0);
}

} // namespace
