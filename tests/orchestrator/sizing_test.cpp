// The swap a machine needs, and the sizes the disk screen shows.
#include "support.h"

#include <gtest/gtest.h>

namespace maestral_test {
namespace {

using namespace velmora::maestral;

struct SwapCase {
    std::uint32_t memory;
    std::uint32_t swap;
    bool on_slice;
};

const SwapCase swap_cases[] = {
    {4096, 0, false},   {2000, 0, false},  {1999, 1, false},  {1024, 976, false},
    {700, 1300, false}, {699, 1301, true}, {512, 1488, true}, {0, 2000, true},
};

TEST(Sizing, SwapIsNeededBelow2000MiBAndLivesOnASliceBelow700)
{
    for (const auto& row : swap_cases) {
        const SwapNeed need = required_swap_for(row.memory);
        EXPECT_EQ(need.size, row.swap) << row.memory;
        EXPECT_EQ(need.on_slice, row.on_slice) << row.memory;
    }
}

class Sizes : public Orchestrator {};

TEST_F(Sizes, TheDefaultImageNeeds4915MiBAndRecommends12646)
{
    EXPECT_EQ(om_get_min_size(nullptr, nullptr), 4915U);
    EXPECT_EQ(om_get_recommended_size(nullptr, nullptr), 12646U);
}

TEST_F(Sizes, TheImageIsScaledByItsCompressionAndTheSwapIsAdded)
{
    sizing().image_info.image_size = 3072;
    sizing().image_info.compression_ratio = 1.5F;
    need_swap(976, false);
    EXPECT_EQ(om_get_min_size(nullptr, nullptr), 6505U);
    EXPECT_EQ(om_get_recommended_size(nullptr, nullptr), 2 * 5529U + 2048 + 768);
}

} // namespace
} // namespace maestral_test
