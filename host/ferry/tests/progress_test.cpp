#include "progress.h"

#include <gtest/gtest.h>

#include <vector>

namespace velmora::ferry {
namespace {

std::vector<int> seen;
void remember(std::int16_t percent, const char*)
{
    seen.push_back(percent);
}

TEST(Progress, WholePercentsThatNeverGoBackAndReachAllOnlyAtTheEnd)
{
    seen.clear();
    Progress progress(remember);
    progress.report("scanning"); // nothing known yet: 0
    progress.set_total(1000);
    progress.add(5);
    progress.report("copying"); // still 0: not sent again
    progress.add(495);
    progress.report("copying");
    progress.set_total(2000); // a source that grew: the share shrinks, the report does not
    progress.report("copying");
    progress.add(1600); // more than the total: held below 100
    progress.report("copying");
    progress.finish("done");
    EXPECT_EQ(seen, (std::vector<int>{0, 50, 99, 100}));
}

TEST(Progress, AFailureIsReportedAtThePercentageReached)
{
    seen.clear();
    Progress progress(remember);
    progress.set_total(4);
    progress.add(1);
    progress.report("copying");
    progress.fail("Transfer failed: cannot write /a/x: No space left on device");
    EXPECT_EQ(seen, (std::vector<int>{25, 25}));
}

} // namespace
} // namespace velmora::ferry
