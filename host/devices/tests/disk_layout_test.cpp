/*
 * Checks the device layouts computed from disk and disc images against expected suffixes, first
 * bytes and sizes. Each test sizes a sparse temporary file with ftruncate, passes its descriptor
 * to a layout function and compares the result in bytes, which is why sector numbers are
 * multiplied by 512. Two tests turn the list into a map by suffix and so do not depend on its
 * order; the blank-disk test reads the vector directly, because order is part of what it checks.
 */
#include "velmora/disk_layout.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace velmora {
namespace {

constexpr std::uint64_t sector = 512;

std::map<std::string, std::pair<std::uint64_t, std::uint64_t>>
by_suffix(const std::vector<DeviceExtent>& layout)
{
    std::map<std::string, std::pair<std::uint64_t, std::uint64_t>> out;
    // A suffix that came twice would keep only its last extent here, so a duplicate could show
    // only in the size of the map.
    for (const auto& extent : layout)
        out[extent.suffix] = {extent.first_byte, extent.size};
    return out;
}

TEST(DiskLayout, BlankDiskIsP0AndSixteenEmptySlicesAtItsEnd)
{
    std::FILE* image = std::tmpfile();
    ASSERT_NE(image, nullptr);
    constexpr std::uint64_t size = 3ULL << 30;
    ASSERT_EQ(ftruncate(fileno(image), size), 0);

    const auto layout = disk_layout(fileno(image), {.name = "c0t0d0"});
    ASSERT_EQ(layout.size(), 17U);
    EXPECT_EQ(layout[0].suffix, "p0");
    EXPECT_EQ(layout[0].first_byte, 0U);
    EXPECT_EQ(layout[0].size, size);
    // p0 takes position 0, so position 1 is s0 and position 16 is s15.
    for (std::size_t at = 1; at < layout.size(); ++at) {
        EXPECT_EQ(layout[at].suffix, "s" + std::to_string(at - 1));
        EXPECT_EQ(layout[at].first_byte, size);
        EXPECT_EQ(layout[at].size, 0U);
    }
    std::fclose(image);
}

// A table written by sfdisk, a tool of its own, shows as the host numbers it.
TEST(DiskLayout, PartitionsLogicalsAndTheDefaultLabelOfATableMadeBySfdisk)
{
    char path[] = "/tmp/layout-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, 1LL << 30), 0);
    // The type 5 partition starts where the first one ends, 2048 + 409600 = 411648. Each logical
    // partition leaves 2048 sectors before it for the chained tables: 413696 + 100000 + 2048 =
    // 515744.
    const std::string script = "label: dos\nstart=2048, size=409600, type=bf\n"
                               "start=411648, size=409600, type=5\n"
                               "start=413696, size=100000, type=83\n"
                               "start=515744, size=100000, type=82\n";
    const std::string command = "printf '" + script +
                                "' | sfdisk -q --no-reread --no-tell-kernel " + path +
                                " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);

    const auto devices = by_suffix(disk_layout(fd, {.name = "c0t0d0", .heads = 16, .sectors = 32}));
    EXPECT_EQ(devices.at("p1"), std::pair(2048 * sector, 409600 * sector));
    EXPECT_EQ(devices.at("p2"), std::pair(411648 * sector, 409600 * sector));
    EXPECT_EQ(devices.at("p5"), std::pair(413696 * sector, 100000 * sector));
    EXPECT_EQ(devices.at("p6"), std::pair(515744 * sector, 100000 * sector));
    EXPECT_FALSE(devices.contains("p3"));
    // The default label: slice 2 over the data cylinders of 16 x 32 sectors, less two alternates.
    const std::uint64_t cylinder = 16 * 32;
    // A cylinder is 512 sectors, so 409600 sectors make 800 cylinders; less two, slice 2 has 798
    // of them, or 408576 sectors.
    EXPECT_EQ(devices.at("s2"),
              std::pair(2048 * sector, (409600 / cylinder - 2) * cylinder * sector));
    EXPECT_EQ(devices.at("s0").second, 0U);
    close(fd);
    unlink(path);
}

TEST(DiskLayout, OpticalDiscIsP0S0AndS2)
{
    std::FILE* disc = std::tmpfile();
    ASSERT_EQ(ftruncate(fileno(disc), 1 << 20), 0);
    const auto devices = by_suffix(optical_layout(fileno(disc)));
    EXPECT_EQ(devices.size(), 3U);
    EXPECT_EQ(devices.at("s0"), std::pair(std::uint64_t{0}, std::uint64_t{1} << 20));
    std::fclose(disc);
}

} // namespace
} // namespace velmora
