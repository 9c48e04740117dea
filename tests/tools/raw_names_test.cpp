#include "raw_names.h"

#include <gtest/gtest.h>

#include <string>

using drive_finders::block_name;
using drive_finders::full_name;
using drive_finders::name_buffer;

TEST(RawNames, TheBlockDeviceDropsTheLastCommaAndWhatFollows)
{
    const std::string full = full_name("/pci@0,0/pci-ide@1f,2/ide@1/cmdk@0,0:a,raw");
    EXPECT_EQ(full, "/devices/pci@0,0/pci-ide@1f,2/ide@1/cmdk@0,0:a,raw");
    EXPECT_EQ(block_name(full), "/devices/pci@0,0/pci-ide@1f,2/ide@1/cmdk@0,0:a");
}

TEST(RawNames, ANameTooLongForTheBufferIsCutAndStillNamesABlockDevice)
{
    // The first comma lies past what the buffer holds, so the cut name has none.
    const std::string path = "/" + std::string(1100, 'x') + "@0,0:a,raw";
    const std::string full = full_name(path.c_str());
    EXPECT_EQ(full.size(), name_buffer - 1);
    EXPECT_EQ(block_name(full), full);

    // A comma that survives the cut is where the block name ends.
    const std::string near = "/" + std::string(1000, 'y') + ",0" + std::string(100, 'z') + ",raw";
    EXPECT_EQ(block_name(full_name(near.c_str())), "/devices/" + std::string(1000, 'y'));
}
