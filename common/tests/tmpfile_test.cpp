/*
 * Checks open_tmp_file on one fixed name in three situations: nothing there, an ordinary file
 * there, and something there that must be refused. Each test gets a fresh folder holding the name
 * and a victim file, whose unchanged text proves that a refused open neither followed a link nor
 * emptied its target.
 */
#include "velmora/tmpfile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora {
namespace {

namespace fs = std::filesystem;

// A fixed name in a folder of the test's own, standing in for /tmp.
class TmpFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() / ("velmora-tmpfile-" + std::to_string(getpid()));
        fs::create_directories(folder);
        name = (folder / "install_log").string();
        victim = folder / "victim";
        write(victim, "precious\n");
    }
    void TearDown() override { fs::remove_all(folder); }

    static void write(const fs::path& path, const std::string& text)
    {
        std::ofstream{path} << text;
    }
    static std::string read(const fs::path& path)
    {
        std::ifstream in{path};
        return {std::istreambuf_iterator<char>{in}, {}};
    }

    fs::path folder;
    std::string name;
    fs::path victim;
};

TEST_F(TmpFile, CreatesAMissingFileAsFopenWould)
{
    // With this mask a file created as 0666 ends up as 0640, the permissions expected below.
    const mode_t before = umask(027);
    auto file = open_tmp_file(name.c_str(), TmpMode::append);
    ASSERT_NE(file, nullptr);
    std::fputs("line\n", file.get());
    // Closing the stream flushes the buffered line; read would otherwise find the file empty.
    file.reset();
    EXPECT_EQ(read(name), "line\n");
    // The mask belongs to the whole process, so it is put back for later tests.
    umask(before);
    EXPECT_EQ(fs::status(name).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(TmpFile, AppendKeepsAndWriteReplacesWhatIsThere)
{
    write(name, "old\n");
    // The temporary handle lives until the end of this statement, so the file is flushed and
    // closed before it is read.
    std::fputs("more\n", open_tmp_file(name.c_str(), TmpMode::append).get());
    EXPECT_EQ(read(name), "old\nmore\n");
    std::fputs("new\n", open_tmp_file(name.c_str(), TmpMode::write).get());
    EXPECT_EQ(read(name), "new\n");
}

TEST_F(TmpFile, RefusesWhatSomebodyPlantedAtTheNameAndLeavesItAlone)
{
    struct Case {
        const char* what;
        void (*plant)(const std::string& name, const fs::path& victim);
    };
    const Case cases[] = {
        {"a link to a file",
         [](const std::string& n, const fs::path& v) { fs::create_symlink(v, n); }},
        {"a dangling link", [](const std::string& n,
                               const fs::path& v) { fs::create_symlink(v.string() + "-none", n); }},
        {"a hard link",
         [](const std::string& n, const fs::path& v) { fs::create_hard_link(v, n); }},
        {"another user's file",
         [](const std::string& n, const fs::path&) {
             write(n, "theirs\n");
             // Giving a file away normally takes root privileges, so this case fails for an
             // ordinary user.
             ASSERT_EQ(chown(n.c_str(), 65534, 65534), 0);
         }},
        {"a fifo",
         [](const std::string& n, const fs::path&) { ASSERT_EQ(mkfifo(n.c_str(), 0600), 0); }},
        {"a folder", [](const std::string& n, const fs::path&) { fs::create_directory(n); }},
    };
    for (const auto& c : cases) {
        // Removes a planted link itself, not what it points to, so the victim survives from case
        // to case; on the first pass there is nothing to remove.
        fs::remove_all(name);
        c.plant(name, victim);
        for (const auto mode : {TmpMode::read, TmpMode::write, TmpMode::append}) {
            // Cleared so that a value found afterwards was set during this call.
            errno = 0;
            EXPECT_EQ(open_tmp_file(name.c_str(), mode), nullptr) << c.what;
            EXPECT_NE(errno, 0) << c.what;
        }
        EXPECT_EQ(read(victim), "precious\n") << c.what;
        // Only the foreign file gets past this test: symlink_status does not follow links, and a
        // hard link is equivalent to the victim. Reading the fifo here would block, as it has no
        // writer.
        if (fs::is_regular_file(fs::symlink_status(name)) && !fs::equivalent(name, victim)) {
            EXPECT_EQ(read(name), "theirs\n") << c.what;
        }
    }
}

} // namespace
} // namespace velmora
