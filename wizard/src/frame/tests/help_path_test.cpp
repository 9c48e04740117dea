/*
 * Checks which file or folder help_generate_file_path picks as more candidates appear. Each test
 * gets a temporary directory of its own, adds candidates from the least to the most preferred, and
 * after each step compares the path found, taken relative to that directory.
 */
#include "frame/help_path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace {

class HelpPath : public testing::Test {
protected:
    void SetUp() override
    {
        // GLib replaces the six X's with a unique suffix and returns a string that must be freed
        // once dir has copied it.
        gchar* made = g_dir_make_tmp("help_path_XXXXXX", nullptr);
        ASSERT_NE(made, nullptr);
        dir = made;
        g_free(made);
    }
    void TearDown() override { fs::remove_all(dir); }

    void file(const std::string& relative)
    {
        // Creates the locale folder too, so "C/WELCOME.txt" also brings the folder C into being.
        fs::create_directories((dir / relative).parent_path());
        std::ofstream(dir / relative) << "text\n";
    }

    std::string found(const char* locale, const char* name)
    {
        // The path found is the caller's to free, which the unique_ptr does with g_free; null
        // stands for nothing found and becomes "(none)".
        std::unique_ptr<gchar, decltype(&g_free)> path(
            help_generate_file_path(dir.c_str(), locale, name), g_free);
        return path ? fs::relative(path.get(), dir).string() : "(none)";
    }

    fs::path dir;
};

TEST_F(HelpPath, PrefersTheLocaleThenCThenThePlainFile)
{
    file("WELCOME.txt");
    // The plain file is the last resort, found here because neither locale folder exists yet.
    EXPECT_EQ(found("de_DE.UTF-8", "WELCOME.txt"), "WELCOME.txt");
    file("C/WELCOME.txt");
    EXPECT_EQ(found("de_DE.UTF-8", "WELCOME.txt"), "C/WELCOME.txt");
    file("de_DE.UTF-8/WELCOME.txt");
    EXPECT_EQ(found("de_DE.UTF-8", "WELCOME.txt"), "de_DE.UTF-8/WELCOME.txt");
    // Only the exact name of the locale is tried.
    EXPECT_EQ(found("de_DE", "WELCOME.txt"), "C/WELCOME.txt");
    // Without a locale the search starts at C, although a de_DE.UTF-8 file exists by now.
    EXPECT_EQ(found(nullptr, "WELCOME.txt"), "C/WELCOME.txt");
    EXPECT_EQ(found("de_DE.UTF-8", "MISSING.txt"), "(none)");
}

TEST_F(HelpPath, WithoutAFileNameFindsFolders)
{
    // "." is the base directory itself, the answer while neither the locale's folder nor C exists.
    EXPECT_EQ(found("fr_FR.UTF-8", nullptr), ".");
    fs::create_directories(dir / "C");
    EXPECT_EQ(found("fr_FR.UTF-8", nullptr), "C");
    fs::create_directories(dir / "fr_FR.UTF-8");
    EXPECT_EQ(found("fr_FR.UTF-8", nullptr), "fr_FR.UTF-8");
    EXPECT_EQ(found("C", nullptr), "C");
}

} // namespace
