// The release notes' address, the account the browser runs as, and the child that opens it.
#include "welcome/release_notes.h"

#include "sandboxed_test.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace velmora::welcome {
namespace {

using testing::ElementsAre;

// Has no slash at its end, as the added path starts with one.
constexpr const char* base = "https://docs.example";

TEST(ReleaseNotes, TheThirdWordOfTheReleaseLineNamesTheNotes)
{
    struct Case {
        std::optional<std::string_view> line;
        const char* address;
    };
    // The release is cut to nine characters, so "snv_86_rc3" loses its 3. Runs of spaces do not
    // count as words, and percent signs come through as plain text. Fewer than three words, or no
    // line at all, lead to the latest changes.
    const Case cases[] = {
        {"  Velmora Desktop snv_86_rc3 X86",
         "https://docs.example/release-notes/snv_86_rc-release-notes/"},
        {"Velmora  Desktop   2026.12", "https://docs.example/release-notes/2026.12-release-notes/"},
        {"Velmora 100%s%n here", "https://docs.example/release-notes/here-release-notes/"},
        {"a b %s%d%n%x%p", "https://docs.example/release-notes/%s%d%n%x%-release-notes/"},
        {"Velmora Desktop", "https://docs.example/release-notes/latest-changes/"},
        {"   ", "https://docs.example/release-notes/latest-changes/"},
        {std::nullopt, "https://docs.example/release-notes/latest-changes/"},
    };
    for (const auto& [line, address] : cases)
        EXPECT_EQ(release_notes_address(base, line), address) << (line ? *line : "(no file)");
}

TEST(ReleaseNotes, TheAddressIsCutTo99Characters)
{
    // This base has 8 + 80 + 8 = 96 characters, so only the "/re" of the path still fits.
    const std::string long_base = "https://" + std::string(80, 'd') + ".example";
    const auto address = release_notes_address(long_base, "a b release");
    EXPECT_EQ(address.size(), 99U);
    EXPECT_EQ(address, (long_base + "/release-notes/release-release-notes/").substr(0, 99));
}

TEST(ReleaseNotes, OnlyTheFirstLineOfTheFileCounts)
{
    const auto path = std::filesystem::path{testing::TempDir()} / "release";
    std::ofstream{path} << "  Velmora Desktop vel_26_12\nsecond line\n";
    // The leading blanks are still there: first_line_of removes only the line end, and
    // release_notes_address skips the blanks later.
    EXPECT_EQ(first_line_of(path.c_str()), "  Velmora Desktop vel_26_12");
    EXPECT_EQ(first_line_of("/nonexistent/release"), std::nullopt);
    // An empty file has no first line, so it counts the same as one that cannot be opened.
    std::ofstream{path, std::ios::trunc} << "";
    EXPECT_EQ(first_line_of(path.c_str()), std::nullopt);
}

TEST(ReleaseNotes, RootHandsTheBrowserToTheUserWhoRanSudo)
{
    struct Case {
        uid_t effective;
        const char* sudo_uid;
        std::optional<uid_t> user;
    };
    // Only root with a plain, nonzero number gets a user. The fourth case shows that a wizard not
    // running as root ignores SUDO_UID, even a valid one.
    const Case cases[] = {
        {0, "1001", 1001},       {0, nullptr, std::nullopt},
        {0, "0", std::nullopt},  {1001, "1002", std::nullopt},
        {0, "", std::nullopt},   {0, "10x", std::nullopt},
        {0, "-5", std::nullopt},
    };
    for (const auto& [effective, sudo_uid, user] : cases)
        EXPECT_EQ(browser_user(effective, sudo_uid), user)
            << effective << " " << (sudo_uid ? sudo_uid : "(unset)");
}

// A browser that writes down who it ran as and what it was asked to open.
constexpr const char* browser = "/tmp/browser";
constexpr const char* seen_file = "/tmp/seen/browser";

// Clears the record of an earlier run, so that a test cannot pass on old lines.
void put_browser(const char* script)
{
    std::filesystem::create_directories("/tmp/seen");
    // The browser runs as another user and must be able to create its file here. A separate chmod
    // is used because the umask limits the mode of a new directory.
    chmod("/tmp/seen", 0777);
    std::filesystem::remove(seen_file);
    // The temporary stream closes the file at the end of this statement. Linux refuses to run a
    // file that is still open for writing.
    std::ofstream{browser} << script;
    chmod(browser, 0755);
}

// A browser that did not run leaves no file, which gives an empty list, so the checks on its lines
// fail.
std::vector<std::string> seen_lines()
{
    std::ifstream seen{seen_file};
    std::vector<std::string> lines;
    for (std::string line; std::getline(seen, line);)
        lines.push_back(line);
    return lines;
}

// Writes seven lines in a fixed order that the tests index: user id, group id, all groups, HOME,
// LOGNAME, USERNAME and the address.
constexpr const char* recording_browser =
    "#!/bin/sh\n"
    "{ id -u; id -g; id -G; echo \"$HOME\"; echo \"$LOGNAME\"; echo \"$USERNAME\"; echo \"$1\"; }"
    " > /tmp/seen/browser\n";

test::TestMachine small_machine()
{
    test::TestMachine machine;
    machine.disk("c0t0d0", 16 << 20);
    return machine;
}

// The live system's /etc is the sandbox's own.
void add_account_and_release()
{
    // Ada's own group is 1001, and the group file lists her in staff, 50, as well. The test can so
    // tell whether her further groups are taken over.
    std::ofstream{"/etc/passwd", std::ios::app} << "ada:x:1001:1001:Ada:/home/ada:/bin/sh\n";
    std::ofstream{"/etc/group", std::ios::app} << "staff:x:50:ada\nada:x:1001:\n";
    std::ofstream{"/etc/release", std::ios::trunc}
        << "        Velmora Desktop vel_2026_12_rc1 X86\n";
}

TEST(ReleaseNotesBrowser, RunsAsTheSudoUserWithHerGroupsAndHome)
{
    // Comes before anything is written, as the lines below change /etc and /tmp, which must be the
    // sandbox's.
    VELMORA_RUN_INSIDE(small_machine());
    add_account_and_release();
    put_browser(recording_browser);
    setenv("SUDO_UID", "1001", 1);
    // Starts from root's home, so that "/home/ada" in the record can only come from the change of
    // account.
    setenv("HOME", "/root", 1);

    EXPECT_TRUE(open_release_notes(base, "/etc/release", browser));
    // The third word, "vel_2026_12_rc1", is cut to its first nine characters, "vel_2026_".
    EXPECT_THAT(seen_lines(),
                ElementsAre("1001", "1001", "1001 50", "/home/ada", "ada", "ada",
                            "https://docs.example/release-notes/vel_2026_-release-notes/"));
    // The wizard itself stays root.
    EXPECT_EQ(geteuid(), 0U);
    // The variables were set in the child, after the fork, so the parent still has its own.
    EXPECT_EQ(getenv("HOME"), std::string{"/root"});
}

// No account is added for 2002, so the browser gets group 2002 alone and HOME stays as set here.
// The names and the address are not compared, since this test sets up neither.
TEST(ReleaseNotesBrowser, AnIdWithoutAccountKeepsNoGroupOfRoot)
{
    VELMORA_RUN_INSIDE(small_machine());
    put_browser(recording_browser);
    setenv("SUDO_UID", "2002", 1);
    setenv("HOME", "/root", 1);
    EXPECT_TRUE(open_release_notes(base, "/etc/release", browser));
    const auto lines = seen_lines();
    ASSERT_EQ(lines.size(), 7U);
    EXPECT_THAT(std::vector(lines.begin(), lines.begin() + 4),
                ElementsAre("2002", "2002", "2002", "/root"));
}

TEST(ReleaseNotesBrowser, WithoutSudoRunsAsRootAndReportsFailures)
{
    VELMORA_RUN_INSIDE(small_machine());
    unsetenv("SUDO_UID");
    put_browser(recording_browser);
    // A missing release file is not a failure: the browser still opens, on the latest changes.
    EXPECT_TRUE(open_release_notes(base, "/nonexistent/release", browser));
    const auto lines = seen_lines();
    ASSERT_EQ(lines.size(), 7U);
    EXPECT_EQ(lines[0], "0");
    EXPECT_EQ(lines[6], "https://docs.example/release-notes/latest-changes/");

    // Two ways to fail: a browser that ends with status 3, and one that cannot be started, where
    // the child itself exits with 255.
    put_browser("#!/bin/sh\nexit 3\n");
    EXPECT_FALSE(open_release_notes(base, "/etc/release", browser));
    EXPECT_FALSE(open_release_notes(base, "/etc/release", "/nonexistent/xdg-open"));
}

} // namespace
} // namespace velmora::welcome
