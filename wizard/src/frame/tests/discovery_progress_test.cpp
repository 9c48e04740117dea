/*
 * Feeds hand-made progress reports straight into target_discovery_callback and reads the flags it
 * leaves in MainWindow.milestonecomplete, with no discovery thread involved. The flags are global
 * and outlive a test, so a test that expects zeros has to clear them first.
 */
#include "frame/main_window.h"
#include "frame/startup.h"
#include "log_capture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testing::ElementsAre;

namespace {

void report(int32_t milestone, int16_t percentage, int32_t type = OM_TARGET_TARGET_DISCOVERY)
{
    callback_info info{4, milestone, type, percentage, nullptr};
    target_discovery_callback(&info, 0);
}

TEST(DiscoveryProgress, AMilestoneIsCompleteOnlyAtExactlyAHundred)
{
    report(OM_DISK_DISCOVERY, 100);
    report(OM_PARTITION_DISCOVERY, 100);
    // A later report overwrites the earlier one: 100 set the flag to 1, and 99 takes it back to 0.
    report(OM_PARTITION_DISCOVERY, 99);
    report(OM_UPGRADE_TARGET_DISCOVERY, 100);
    EXPECT_EQ(MainWindow.milestonecomplete[0], 1);
    EXPECT_EQ(MainWindow.milestonecomplete[1], 0);
    // None of the reports above concerns this milestone.
    EXPECT_EQ(MainWindow.milestonecomplete[2], 0);
    EXPECT_EQ(MainWindow.milestonecomplete[3], 1);
}

TEST(DiscoveryProgress, OtherMilestonesAndBadReportsStoreNothing)
{
    for (auto& flag : MainWindow.milestonecomplete)
        flag = 0;
    LogCapture log;
    report(OM_TARGET_INSTANTIATION, 100);
    // The milestone and the percentage would count, but the callback type is wrong, so the report
    // is rejected as a whole.
    report(OM_DISK_DISCOVERY, 100, OM_INSTALL_TYPE);
    target_discovery_callback(nullptr, 0);
    for (const auto& flag : MainWindow.milestonecomplete)
        EXPECT_EQ(flag, 0);
    // Exactly two messages are expected for three calls: the milestone outside the stored ones is
    // ignored silently, while the wrong type and the null report are logged.
    EXPECT_THAT(log.texts(G_LOG_LEVEL_CRITICAL),
                ElementsAre("target_discovery_callback: assertion "
                            "'cb_data->callback_type == OM_TARGET_TARGET_DISCOVERY' failed",
                            "target_discovery_callback: assertion 'cb_data' failed"));
}

} // namespace
