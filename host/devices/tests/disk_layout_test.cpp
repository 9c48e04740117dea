#include "velmora/disk_layout.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace velmora {
namespace {

TEST(DiskLayout, WholeDiskComesFirstAndNothingReachesPastTheEnd)
{
    std::FILE* image = std::tmpfile();
    ASSERT_NE(image, nullptr);
    constexpr off_t size = 3LL << 30;
    ASSERT_EQ(ftruncate(fileno(image), size), 0);

    const auto layout = disk_layout(fileno(image), {.name = "c0t0d0"});
    ASSERT_FALSE(layout.empty());
    EXPECT_EQ(layout[0].suffix, "p0");
    EXPECT_EQ(layout[0].first_byte, 0U);
    EXPECT_EQ(layout[0].size, static_cast<std::uint64_t>(size));
    for (const auto& extent : layout)
        EXPECT_LE(extent.first_byte + extent.size, static_cast<std::uint64_t>(size))
            << extent.suffix;
    std::fclose(image);
}

} // namespace
} // namespace velmora
