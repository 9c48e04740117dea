#include "velmora/machine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace velmora {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

class LoadMachine : public testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "machine-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        fs::create_directory(folder_ / "disks");
    }
    void TearDown() override { fs::remove_all(folder_); }

    void write(const fs::path& name, const std::string& text)
    {
        std::ofstream(folder_ / name) << text;
    }

    std::string refusal()
    {
        try {
            load_machine(folder_);
        } catch (const MachineError& error) {
            return error.what();
        }
        return "accepted";
    }

    fs::path folder_;
};

TEST_F(LoadMachine, EveryImageIsADiskSortedByName)
{
    write("disks/c0t1d0.img", "");
    write("disks/c0t0d0.img", "");
    write("disks/notes.txt", "not a disk");
    write("machine.ini", "[disk c0t1d0]\ncontroller = scsi\n");

    const auto config = load_machine(folder_);
    ASSERT_EQ(config.disks.size(), 2U);
    EXPECT_EQ(config.disks[0].name, "c0t0d0");
    EXPECT_EQ(config.disks[0].controller, Controller::ata);
    EXPECT_EQ(config.disks[1].name, "c0t1d0");
    EXPECT_EQ(config.disks[1].controller, Controller::scsi);
    ASSERT_NE(config.boot_disk(), nullptr);
    EXPECT_EQ(config.boot_disk()->name, "c0t0d0");
}

TEST_F(LoadMachine, WithoutMachineIniIsTheDefaultMachine)
{
    write("disks/c0d0.img", "");
    const auto config = load_machine(folder_);
    EXPECT_EQ(config.memory_mib, 4096U);
    ASSERT_EQ(config.disks.size(), 1U);
    EXPECT_EQ(config.disks[0].heads, 255);
}

TEST_F(LoadMachine, RefusesWhatNamesMissingThings)
{
    const auto ini = (folder_ / "machine.ini").string();
    write("disks/c0t0d0.img", "");

    write("machine.ini", "# one disk\n[disk c0t9d0]\n");
    EXPECT_THAT(refusal(), HasSubstr(ini + ":2: [disk c0t9d0] has no image disks/c0t9d0.img"));

    write("machine.ini", "[machine]\nboot = c0t9d0\n");
    EXPECT_THAT(refusal(), HasSubstr(ini + ":2: boot names no disk"));

    write("machine.ini", "[install]\nmedium = c1t0d0\n");
    EXPECT_THAT(refusal(), HasSubstr(ini + ":2: medium names no drive"));

    write("machine.ini", "[optical c1t0d0]\nmedium = live.iso\n");
    EXPECT_THAT(refusal(), HasSubstr(ini + ":1: medium live.iso is not in the folder"));

    write("live.iso", "");
    write("machine.ini", "[optical c1t0d0]\nmedium = live.iso\n[install]\nmedium = c1t0d0\n");
    EXPECT_EQ(refusal(), "accepted");
}

TEST_F(LoadMachine, RefusesAnImageWithABadName)
{
    write("disks/sda.img", "");
    EXPECT_THAT(refusal(), HasSubstr("disks/sda.img: a disk image is a file named like"));
}

} // namespace
} // namespace velmora
