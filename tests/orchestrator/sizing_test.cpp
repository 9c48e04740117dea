// The swap a machine needs, and the sizes the disk screen shows.
#include "install_state.h"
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

struct DumpCase {
    std::int32_t requested;
    std::uint64_t available;
    std::uint64_t dump;
};

// Outside a machine the host reports 4096 MiB of memory, so the default dump is 2048 MiB.
const DumpCase dump_cases[] = {
    {100, 50, 50},         // a request gets no more than the space
    {100, 0, 1},           // nor less than 1 MiB
    {20000, 30000, 20000}, // and is never capped
    {not_requested, 10000, 2048},
    {0, 10000, 2048},
    {not_requested, 1000, 1000}, // the default is cut to the space first,
    {not_requested, 100, 256},   // then raised to the minimum
};

TEST_F(Sizes, ADumpGetsItsRequestOrHalfTheMemoryWithinTheSpace)
{
    ASSERT_EQ(get_mem_size(), 4096U);
    for (const auto& row : dump_cases) {
        install_state().requested_dump_size = row.requested;
        EXPECT_EQ(calc_dump_size(row.available), row.dump)
            << row.requested << " requested, " << row.available << " available";
    }
    install_state().requested_dump_size = not_requested;
}

} // namespace
} // namespace maestral_test
