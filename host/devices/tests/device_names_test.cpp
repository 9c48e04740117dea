/*
 * Tests minor_name at the edges of its range and device_names for each controller type, comparing
 * links, targets and nodes with written-out paths.
 */
#include "velmora/device_names.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(MinorName, SlicesThenPartitionsThenOnwardLikeColumns)
{
    // Partition p36 has index 16 + 36 = 52; a to z take 0 to 25 and aa to az 26 to 51, so it is
    // ba. The last name, zzz, belongs to p18261.
    const std::pair<const char*, const char*> cases[] = {
        {"s0", "a"}, {"s7", "h"}, {"s15", "p"},  {"p0", "q"},   {"p4", "u"},
        {"p5", "v"}, {"p9", "z"}, {"p10", "aa"}, {"p36", "ba"}, {"p18261", "zzz"},
    };
    for (const auto& [suffix, minor] : cases)
        EXPECT_EQ(minor_name(suffix), minor) << suffix;
    // p18262 is the first past the end. Adding 16 to 2147483631 just reaches the largest int and
    // adding it to 2147483647 would overflow, so both check that the bound comes before the sum.
    for (const char* bad :
         {"", "s16", "q0", "p", "s", "p1x", "s-1", "p-3", "p18262", "p2147483631", "p2147483647"})
        EXPECT_EQ(minor_name(bad), "") << bad;
}

// One disk and suffix with the link and link target expected for them.
struct Placement {
    const char* disk;
    Controller controller;
    const char* suffix;
    const char* block_link;
    const char* block_target;
};

TEST(DeviceNames, LinksPointAtThePhysicalPathOfTheController)
{
    // The name without t checks that its d number lands in the target place, cmdk@1,0. SCSI
    // controller 2 shows as hex 12, and USB target 0 as storage@1.
    const Placement cases[] = {
        {"c0t0d0", Controller::ata, "p0", "/dev/dsk/c0t0d0p0",
         "../../devices/pci@0,0/pci-ide@1f,2/ide@0/cmdk@0,0:q"},
        {"c0d1", Controller::ata, "s0", "/dev/dsk/c0d1s0",
         "../../devices/pci@0,0/pci-ide@1f,2/ide@0/cmdk@1,0:a"},
        {"c1t2d0", Controller::ata, "p1", "/dev/dsk/c1t2d0p1",
         "../../devices/pci@0,0/pci-ide@1f,2/ide@1/cmdk@2,0:r"},
        {"c2t5d1", Controller::scsi, "p0", "/dev/dsk/c2t5d1p0",
         "../../devices/pci@0,0/pci1000,30@12/sd@5,1:q"},
        {"c3t0d0", Controller::usb, "s2", "/dev/dsk/c3t0d0s2",
         "../../devices/pci@0,0/pci8086,2934@1d,3/storage@1/disk@0,0:c"},
    };
    for (const auto& c : cases) {
        const auto names = device_names({.name = c.disk, .controller = c.controller}, c.suffix);
        // Stops the test here, since the lines below dereference the result.
        ASSERT_TRUE(names) << c.disk << c.suffix;
        EXPECT_EQ(names->block_link, c.block_link);
        EXPECT_EQ(names->block_target, c.block_target);
        EXPECT_EQ(names->raw_link, std::string("/dev/rdsk/") + c.disk + c.suffix);
        EXPECT_EQ(names->raw_target, std::string(c.block_target) + ",raw");
        // The node is the link's target without the leading "../..", so it needs no column of its
        // own.
        EXPECT_EQ("../.." + names->block_node, c.block_target);
        EXPECT_EQ(names->raw_node, names->block_node + ",raw");
    }
}

TEST(DeviceNames, NoneForASuffixWithoutMinorName)
{
    // s16 is the first suffix past the sixteen slices; the result is then empty as a whole, not a
    // set of partly filled names.
    EXPECT_FALSE(device_names({.name = "c0t0d0"}, "s16"));
}

} // namespace
} // namespace velmora
