// GoogleTest cases that run their own body inside a sandbox, on a machine described in a few lines:
//
//   TEST(Devices, LinkNamesTheDisk)
//   {
//       velmora::test::TestMachine machine;
//       machine.disk("c0t0d0", 64 << 20).ini("[disk c0t0d0]\ncontroller = scsi\n");
//       VELMORA_RUN_INSIDE(machine);
//       EXPECT_TRUE(std::filesystem::is_symlink("/dev/dsk/c0t0d0p0"));
//   }
//
// Outside, VELMORA_RUN_INSIDE makes the machine folder, starts this test program in a sandbox on
// it with a filter for this one case, reports what failed in there and returns. Inside, it lets
// the rest of the body run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velmora::test {

class TestMachine {
public:
    // A sparse image of `bytes`, partitioned by the sfdisk script if one is given.
    TestMachine& disk(const std::string& name, std::uint64_t bytes, const std::string& sfdisk = {});
    TestMachine& ini(const std::string& text);
    // A file under root/, which the sandbox lays over the live system.
    TestMachine& file(const std::string& path, const std::string& text);

    struct Disk {
        std::string name;
        std::uint64_t bytes;
        std::string sfdisk;
    };
    struct File {
        std::string path;
        std::string text;
    };
    std::vector<Disk> disks;
    std::string machine_ini;
    std::vector<File> files;
};

// Whether this process is the copy of the test program that runs inside the sandbox.
bool inside_sandbox();

// Outside: runs the current case inside a sandbox on the machine, adds a failure when it failed
// there, and answers false. Inside: answers true.
bool run_inside(const TestMachine& machine);

} // namespace velmora::test

#define VELMORA_RUN_INSIDE(machine)                                                                \
    if (!::velmora::test::run_inside(machine))                                                     \
    return
