#include "velmora/machine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace velmora {
namespace {

using testing::HasSubstr;

TEST(ParseMachine, EmptyFileIsTheDefaultMachine)
{
    const auto config = parse_machine("# nothing here\n\n", "machine.ini");
    EXPECT_EQ(config.memory_mib, 4096U);
    EXPECT_EQ(config.vendor, "Velmora");
    EXPECT_TRUE(config.disks.empty());
    EXPECT_FALSE(config.boot);
    EXPECT_FALSE(config.install_medium);
}

TEST(ParseMachine, ReadsEverySection)
{
    const auto config = parse_machine(R"(
[machine]
memory = 2048   # a small box
vendor = Acme Computers
boot = c0t1d0

[disk c0t1d0]
controller = scsi
heads = 16
sectors = 32

[disk c2t0d0]
controller = usb

[optical c1t0d0]
medium = none

[install]
medium = c2t0d0

[iscsi store]
address = 192.0.2.7
port = 3261
target = iqn.2001-04.com.example:store
lun = 3
)",
                                      "m.ini");
    EXPECT_EQ(config.memory_mib, 2048U);
    EXPECT_EQ(config.vendor, "Acme Computers");
    ASSERT_TRUE(config.boot);
    EXPECT_EQ(config.boot->value, "c0t1d0");
    EXPECT_EQ(config.boot->line, 5);

    ASSERT_EQ(config.disks.size(), 2U);
    EXPECT_EQ(config.disks[0].controller, Controller::scsi);
    EXPECT_EQ(config.disks[0].heads, 16);
    EXPECT_EQ(config.disks[0].sectors, 32);
    EXPECT_FALSE(config.disks[0].removable);
    EXPECT_EQ(config.disks[1].controller, Controller::usb);
    EXPECT_TRUE(config.disks[1].removable) << "a USB disk is removable unless it says otherwise";

    ASSERT_EQ(config.optical.size(), 1U);
    EXPECT_EQ(config.optical[0].medium, "");
    ASSERT_TRUE(config.install_medium);
    EXPECT_EQ(config.install_medium->value, "c2t0d0");

    ASSERT_EQ(config.iscsi.size(), 1U);
    EXPECT_EQ(config.iscsi[0].address, "192.0.2.7");
    EXPECT_EQ(config.iscsi[0].port, 3261);
    EXPECT_EQ(config.iscsi[0].target, "iqn.2001-04.com.example:store");
    EXPECT_EQ(config.iscsi[0].lun, 3);
}

struct BadFile {
    const char* text;
    int line;
    const char* reason;
};

class RefusedLine : public testing::TestWithParam<BadFile> {};

TEST_P(RefusedLine, NamesFileLineAndReason)
{
    const auto& bad = GetParam();
    try {
        parse_machine(bad.text, "/m/machine.ini");
        FAIL() << "accepted: " << bad.text;
    } catch (const MachineError& error) {
        EXPECT_EQ(error.file(), "/m/machine.ini");
        EXPECT_EQ(error.line(), bad.line);
        EXPECT_THAT(error.what(), HasSubstr("/m/machine.ini:" + std::to_string(bad.line) + ": "));
        EXPECT_THAT(error.what(), HasSubstr(bad.reason));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, RefusedLine,
    testing::Values(BadFile{"memory = 1\n", 1, "before any [section]"},
                    BadFile{"[machine]\n\nmemory 4096\n", 3, "key = value"},
                    BadFile{"[machine\n", 1, "ends with ']'"},
                    BadFile{"[printer lp0]\n", 1, "unknown section"},
                    BadFile{"[machine]\ncolour = red\n", 2, "unknown key colour"},
                    BadFile{"[machine]\nMemory = 4096\n", 2, "lower-case word"},
                    BadFile{"[machine]\nmemory =\n", 2, "no value"},
                    BadFile{"[machine]\nmemory = lots\n", 2, "whole number from 64"},
                    BadFile{"[machine]\nmemory = 32\n", 2, "whole number from 64"},
                    BadFile{"[machine]\nmemory = 99999999999999999999999\n", 2, "whole number"},
                    BadFile{"[machine]\nmemory = 1024\nmemory = 2048\n", 3, "given already"},
                    BadFile{"[machine]\n[machine]\n", 2, "given already, on line 1"},
                    BadFile{"[machine x]\n", 1, "takes no name"},
                    BadFile{"[disk]\n", 1, "named like c0t0d0"},
                    BadFile{"[disk sda]\n", 1, "named like c0t0d0"},
                    BadFile{"[disk c0t0d0]\ncontroller = sata\n", 2, "ata, scsi or usb"},
                    BadFile{"[disk c0t0d0]\nheads = 256\n", 2, "from 1 to 255"},
                    BadFile{"[disk c0t0d0]\nsectors = 0\n", 2, "from 1 to 63"},
                    BadFile{"[disk c0t0d0]\nremovable = maybe\n", 2, "yes or no"},
                    BadFile{"[disk c0d0]\n\n[disk c0d0]\n", 3, "given already"},
                    BadFile{"[optical c1t0d0]\nmedium = /srv/live.iso\n", 2, "inside the machine"},
                    BadFile{"[optical c1t0d0]\nmedium = ../live.iso\n", 2, "inside the machine"},
                    BadFile{"[install]\nmedium = floppy\n", 2, "named like c0t0d0"},
                    BadFile{"[iscsi store]\naddress = 192.0.2.300\n", 2, "IPv4 address"},
                    BadFile{"[iscsi store]\ntarget = store\n", 2, "iSCSI name"},
                    BadFile{"[iscsi store]\naddress = 192.0.2.7\n", 1, "needs address and target"},
                    BadFile{"[iscsi Store]\n", 1, "lower-case letters"},
                    BadFile{"[machine]\nvendor = a\x01z\n", 2, "control character"}));

TEST(ValidDiskName, TakesBothHostForms)
{
    for (const char* name : {"c0t0d0", "c12t3d45", "c0d0", "c1d1"})
        EXPECT_TRUE(valid_disk_name(name)) << name;
    for (const char* name :
         {"", "c0", "c0t0", "c0t0d", "ct0d0", "c0t0d0s0", "c0t0d0p0", "sda", "c0t0d0 "})
        EXPECT_FALSE(valid_disk_name(name)) << name;
}

} // namespace
} // namespace velmora
