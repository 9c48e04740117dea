// Device names of an installed system (a folder that stands for its root, with its own /dev links)
// mapped to the running system's names: through the host's mapping library, and through the map
// scripts and table in /tmp, of which only files that root alone could have written count.
#include "inside.h"
#include "installed_roots.h"
#include "one_disk.h"
#include "sandboxed_test.h"

#include "td_api.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace velmora {
namespace {

using test::shell;
namespace fs = std::filesystem;

const std::string root = "/tmp/mapped-root";
// A controller this machine does not have, and a name that a shell would take apart.
const std::string old_path = "/devices/pci@9,0/old$(touch /tmp/pwned)@0,0:b";

void link(const std::string& name, const std::string& target)
{
    fs::create_directories(fs::path(root + name).parent_path());
    fs::create_symlink(target, root + name);
}

void write(const std::string& path, const std::string& text, mode_t mode)
{
    std::ofstream(path) << text;
    ASSERT_EQ(chmod(path.c_str(), mode), 0);
}

struct Mapped {
    int result;
    std::string name;
};

Mapped mapped(const std::string& name)
{
    char result[256] = "left over";
    const int code = td_map_to_effective_dev(name.c_str(), result, sizeof result);
    return {code, result};
}

void lay_out_root()
{
    ASSERT_EQ(shell("fdisk -n -B /dev/rdsk/c0t0d0p0").status, 0);
    fs::create_directories(root + "/dev");
    link("/dev/dsk/c0t0d0s1", test::device_link(1));
    link("/dev/rdsk/c0t0d0s1", test::device_link(1) + ",raw");
    link("/dev/swapdev", "../dev/dsk/c0t0d0s1");
    link("/dev/dsk/c9t0d0s1", "../.." + old_path);
    std::ofstream(root + "/dev/plain") << "not a link\n";
    td_set_rootdir(root.c_str());
}

const std::string hostile_script = "BEGIN { system(\"touch /tmp/pwned\") }\n";

TEST(Mapping, InstalledNamesBecomeOursAndOnlyTrustedMapFilesCount)
{
    VELMORA_RUN_INSIDE(test::one_disk(256ULL << 20));
    lay_out_root();
    setenv("SHELL", "/bin/bash", 1);

    EXPECT_EQ(mapped("/dev/dsk/c0t0d0s1").name, "/dev/dsk/c0t0d0s1");
    EXPECT_EQ(mapped("/dev/rdsk/c0t0d0s1").name, "/dev/rdsk/c0t0d0s1");
    EXPECT_EQ(mapped("/dev/swapdev").name, "/dev/dsk/c0t0d0s1");
    const auto plain = mapped("/dev/plain");
    EXPECT_EQ(plain.result, 2);
    EXPECT_EQ(plain.name, "");
    EXPECT_EQ(mapped("/dev/dsk/c0t0d0s7").result, 2);

    // Anyone may write to /tmp: a link, a file others may write and a file of another user
    // are passed over, and so is a table behind a link.
    fs::create_directories("/tmp/elsewhere");
    fs::create_symlink("/tmp/elsewhere/hostile.nawk", "/tmp/physdevmap.nawk.link");
    write("/tmp/elsewhere/hostile.nawk", hostile_script, 0644);
    write("/tmp/physdevmap.nawk.shared", hostile_script, 0666);
    write("/tmp/physdevmap.nawk.other", hostile_script, 0644);
    ASSERT_EQ(chown("/tmp/physdevmap.nawk.other", 1234, 1234), 0);
    write("/tmp/real_table", old_path + "\t" + test::device_link(1).substr(5) + "\n", 0644);
    fs::create_symlink("/tmp/real_table", "/tmp/devmap_table");
    const auto old = mapped("/dev/dsk/c9t0d0s1");
    EXPECT_EQ(old.result, 1);
    EXPECT_EQ(old.name, "");
    EXPECT_FALSE(fs::exists("/tmp/pwned"));
    EXPECT_STREQ(std::getenv("SHELL"), "/bin/bash");

    // Both known missing now: no later call looks again, even at a trusted script.
    write("/tmp/physdevmap.nawk.good", "{ print \"/devices/none\" }\n", 0644);
    char result[256];
    EXPECT_EQ(td_map_old_device_to_new(old_path.c_str(), result, sizeof result), 1);
}

TEST(Mapping, ATrustedScriptOrTableTranslatesAnOldPhysicalPath)
{
    VELMORA_RUN_INSIDE(test::one_disk(256ULL << 20));
    lay_out_root();
    unsetenv("SHELL");
    const auto physical = test::device_link(1).substr(5); // from "/devices" on
    // The script sees the old path as it stands, and the root as the variable rootdir.
    write("/tmp/physdevmap.nawk.good",
          "$0 == \"" + old_path + "\" && rootdir == \"\\\"" + root + "\\\"\" { print \"" +
              physical + "\" }\n",
          0644);
    const auto old = mapped("/dev/dsk/c9t0d0s1");
    EXPECT_EQ(old.result, 0);
    EXPECT_EQ(old.name, "/dev/dsk/c0t0d0s1");
    EXPECT_FALSE(fs::exists("/tmp/pwned"));
    EXPECT_EQ(std::getenv("SHELL"), nullptr);

    // A path the script does not know goes on to the table; a line without a second field is
    // passed over.
    link("/dev/dsk/c8t0d0s1", "../../devices/pci@8,0/gone@0,0:b");
    write("/tmp/devmap_table",
          "/devices/pci@8,0/gone@0,0:b\n/devices/pci@8,0/gone@0,0:b\t" + physical + "\n", 0644);
    const auto from_table = mapped("/dev/dsk/c8t0d0s1");
    EXPECT_EQ(from_table.result, 0);
    EXPECT_EQ(from_table.name, "/dev/dsk/c0t0d0s1");
}

} // namespace
} // namespace velmora
