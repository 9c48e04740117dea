/*
 * Checks how paths and node names map to a disk and a suffix, against a small machine parsed from
 * text. Accepted spellings must give the right device, refused ones must give none, and minor
 * names must convert back to the suffix they came from.
 */
#include "velmora/device_names.h"
#include "velmora/host/disks.h"

#include <gtest/gtest.h>

namespace velmora::hostdisk {
namespace {

// c0t0d1 is a prefix of c0t0d10 but is not on this machine, so a lookup by prefix would fail the
// tests.
MachineConfig machine_with_two_disks_and_a_drive()
{
    return parse_machine("[disk c0t0d0]\ncontroller = ata\n"
                         "[disk c0t0d10]\ncontroller = scsi\n"
                         "[optical c1t0d0]\ncontroller = ata\n",
                         "machine.ini");
}

TEST(DevicePath, EveryNameOfADeviceLeadsToItsDiskAndSuffix)
{
    const auto machine = machine_with_two_disks_and_a_drive();
    struct Case {
        // A std::string, since the /devices path is computed at run time.
        std::string path;
        const char* disk;
        const char* suffix;
    };
    const auto node = device_names(*machine.disk("c0t0d10"), "p5")->raw_node;
    const Case cases[] = {
        {"/dev/dsk/c0t0d0s0", "c0t0d0", "s0"},  {"/dev/rdsk/c0t0d0p0", "c0t0d0", "p0"},
        {"c0t0d0s15", "c0t0d0", "s15"},         {"c0t0d10s1", "c0t0d10", "s1"},
        {"c0t0d10p12", "c0t0d10", "p12"},       {node, "c0t0d10", "p5"},
        {"/dev/rdsk/c1t0d0s2", "c1t0d0", "s2"},
    };
    for (const auto& c : cases) {
        const auto device = device_of_path(c.path, machine);
        // Stops the test on an empty result, which the lines below would dereference.
        ASSERT_TRUE(device) << c.path;
        EXPECT_EQ(device->disk, c.disk) << c.path;
        EXPECT_EQ(device->suffix, c.suffix) << c.path;
        EXPECT_EQ(device->optical(), device->disk == "c1t0d0") << c.path;
    }
}

TEST(DevicePath, NoDeviceForNamesOutsideTheMachineOrTheRules)
{
    const auto machine = machine_with_two_disks_and_a_drive();
    // Among the refusals, c0t0d1 is not on this machine, q0 is no suffix, s16 lies past the last
    // slice, and s01 and p02 are not the spelling the links use.
    for (const char* path :
         {"c0t0d1s0", "c0t0d0", "c0t0d0s16", "c0t0d0q0", "/dev/dsk/x/c0t0d0s0", "/dev/loop3",
          "c0t0d0s", "/devices/pci@0,0/nothing@0,0:a", "", "/dev/rdsk/c0t0d0p02", "c0t0d0s01"})
        EXPECT_FALSE(device_of_path(path, machine)) << path;
}

TEST(NodeName, EveryMinorNameTakesItsSuffixBack)
{
    for (int slice = 0; slice < 16; ++slice) {
        const auto suffix = "s" + std::to_string(slice);
        EXPECT_EQ(suffix_of_minor(minor_name(suffix)), suffix);
    }
    // Four hundred partitions cannot each have a single letter, so longer minor names are
    // exercised as well.
    for (int partition = 0; partition < 400; ++partition) {
        const auto suffix = "p" + std::to_string(partition);
        EXPECT_EQ(suffix_of_minor(minor_name(suffix)), suffix);
    }
    for (const char* bad : {"", "A", "a1", "abcd", "a,raw"})
        EXPECT_EQ(suffix_of_minor(bad), "") << bad;

    const auto node = parse_node_name("/devices/pci@0,0/pci-ide@1f,2/ide@0/cmdk@0,0:q,raw");
    ASSERT_TRUE(node);
    EXPECT_EQ(node->physical_path, "/devices/pci@0,0/pci-ide@1f,2/ide@0/cmdk@0,0");
    // Letters a to p stand for s0 to s15, so q, the seventeenth, is p0.
    EXPECT_EQ(node->suffix, "p0");
    EXPECT_TRUE(node->raw);
    EXPECT_FALSE(parse_node_name("/dev/dsk/c0t0d0s0"));
}

} // namespace
} // namespace velmora::hostdisk
