// What the installation's progress reports store, and what the poll reads back.
#include "frame/tests/log_capture.h"
#include "installing/progress.h"
#include "installing/progress_names.h"

#include "velmora/nvpair.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace velmora::installing {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// The wizard's progress records, as the frame starts them.
struct Records {
    // No table has an index of -1, so this value cannot be mistaken for a reported milestone.
    std::atomic<int32_t> currentmilestone{-1};
    std::atomic<int32_t> overallpercentage{0};
    MilestoneTable milestonepercentage{};
    MilestoneTable milestonecomplete{};
    std::atomic<uint32_t> installfailed{0};
    std::optional<std::string> installationmessage;
    std::mutex lock;
    // The state refers to the members above instead of copying them, which is why the tests can
    // read results straight from Records. It comes last so that they exist when it is bound, and
    // its arguments must keep the order that ProgressState expects.
    ProgressState state{currentmilestone,
                        overallpercentage,
                        milestonepercentage,
                        milestonecomplete,
                        installfailed,
                        installationmessage,
                        lock};

    // Sends one report through record_progress as an install callback of three milestones. The
    // info lives only for the call, so whatever is to last must be copied out of it. Without a
    // message the report carries null.
    void report(int32_t milestone, int16_t percentage, const char* message = nullptr)
    {
        const callback_info info{3, milestone, OM_INSTALL_TYPE, percentage, message};
        record_progress(state, &info);
    }
};

// A report, and the overall percentage expected after it.
struct Share {
    int32_t milestone;
    int16_t percentage;
    int32_t overall;
};

TEST(Progress, EachMilestoneFillsItsShareOfTheBar)
{
    // The milestones cover 0 to 5, 5 to 99 and 99 to 100 of the bar, and fractions are dropped.
    // Half of the first is 2.5, giving 2; half of the second is 5 + 47 = 52; half of the last is
    // 99.5, giving 99.
    const Share cases[] = {
        {OM_TARGET_INSTANTIATION, 0, 0},  {OM_TARGET_INSTANTIATION, 50, 2},
        {OM_TARGET_INSTANTIATION, 99, 4}, {OM_TARGET_INSTANTIATION, 100, 5},
        {OM_SOFTWARE_UPDATE, 0, 5},       {OM_SOFTWARE_UPDATE, 50, 52},
        {OM_SOFTWARE_UPDATE, 100, 99},    {OM_POSTINSTAL_TASKS, 50, 99},
        {OM_POSTINSTAL_TASKS, 100, 100},
    };
    for (const auto& [milestone, percentage, overall] : cases) {
        // Each case gets new records, so the overall value must follow from the one report,
        // without the earlier milestones having been reported.
        Records records;
        records.report(milestone, percentage);
        EXPECT_EQ(records.overallpercentage, overall) << milestone << " at " << percentage;
        EXPECT_EQ(records.currentmilestone, milestone);
        EXPECT_EQ(records.milestonepercentage[milestone], percentage);
        EXPECT_EQ(records.milestonecomplete[milestone], percentage == 100 ? 1 : 0);
    }
}

TEST(Progress, TheMessageFollowsTheMilestone)
{
    Records records;
    records.report(OM_TARGET_INSTANTIATION, 20);
    // The report has no message, yet this milestone brings a fixed text of its own. The software
    // update shows the text of the report instead.
    EXPECT_EQ(records.installationmessage, "Preparing disk for Velmora installation");
    records.report(OM_SOFTWARE_UPDATE, 30, "Copying /usr");
    EXPECT_EQ(records.installationmessage, "Copying /usr");
    // A transfer report without a text clears the last one.
    records.report(OM_SOFTWARE_UPDATE, 31);
    EXPECT_EQ(records.installationmessage, std::nullopt);
    records.report(OM_POSTINSTAL_TASKS, 100);
    // Again a report without a message, but this milestone has a fixed text, so the line is filled
    // and not cleared.
    EXPECT_EQ(records.installationmessage, "Performing post-installation tasks");
}

TEST(Progress, OnlyThePostInstallationMilestoneFinishes)
{
    Records records;
    records.report(OM_TARGET_INSTANTIATION, 100);
    // A finished first milestone fills just its own share, 5 of 100. Its complete flag is set, but
    // that does not end the installation.
    EXPECT_EQ(records.overallpercentage, 5);
    EXPECT_EQ(records.milestonecomplete[OM_TARGET_INSTANTIATION], 1);
    EXPECT_FALSE(read_progress(records.state).finished);

    // The bar stands at 99 after this, and the last point is left to the post-installation tasks.
    records.report(OM_SOFTWARE_UPDATE, 100, "done");
    EXPECT_FALSE(read_progress(records.state).finished);

    records.report(OM_POSTINSTAL_TASKS, 100);
    const auto seen = read_progress(records.state);
    EXPECT_TRUE(seen.finished);
    EXPECT_FALSE(seen.failed);
    // The poll gives the bar as a fraction, so an overall percentage of 100 reads as 1.0.
    EXPECT_DOUBLE_EQ(seen.fraction, 1.0);
}

TEST(Progress, AFailureSetsTheFlagAndTouchesNoMilestone)
{
    Records records;
    records.report(OM_SOFTWARE_UPDATE, 40, "Copying");
    const LogCapture logged;
    // In a failure report the percentage field carries the failure code, so it must not be stored
    // or added to the bar as progress.
    records.report(OM_MILESTONE_FAILED, OM_COMPLETION_TASKS_FAILED);

    EXPECT_EQ(records.installfailed, 1U);
    // Still the value of the report before the failure: 5 + 40 percent of 94 is 42.6, cut to 42.
    EXPECT_EQ(records.overallpercentage, 42);
    EXPECT_EQ(records.milestonepercentage[OM_SOFTWARE_UPDATE], 40);
    // The failure came without a message, so "Copying" is cleared. The poll turns the missing
    // message into an empty text.
    EXPECT_EQ(records.installationmessage, std::nullopt);
    const auto seen = read_progress(records.state);
    EXPECT_TRUE(seen.failed);
    EXPECT_EQ(seen.message, "");

    const auto criticals = logged.texts(G_LOG_LEVEL_CRITICAL);
    // A known code logs two lines: the module that failed, then the reason.
    ASSERT_EQ(criticals.size(), 2U);
    EXPECT_EQ(criticals[0], "Installation failed in Installation Completion module");
    EXPECT_THAT(criticals[1], HasSubstr("completion tasks failed"));
}

TEST(Progress, AnUnknownFailureCodeIsNamedByItsNumber)
{
    Records records;
    const LogCapture logged;
    // A code without a name still sets the failure flag, but gives one log line with the number in
    // place of the two.
    records.report(OM_MILESTONE_FAILED, 4321);
    EXPECT_EQ(records.installfailed, 1U);
    EXPECT_THAT(logged.texts(G_LOG_LEVEL_CRITICAL),
                ElementsAre("Installation failed with unknown error code 4321"));
}

TEST(Progress, AMilestoneOfNoInstallationIsReportedAndLeavesTheBar)
{
    Records records;
    // Puts the bar at 3, which is 60 percent of the first milestone's 5 points, so that a later
    // change would show.
    records.report(OM_TARGET_INSTANTIATION, 60);
    const LogCapture logged;
    // Neither 6 nor 12 has a share of the bar. The report is still recorded: 6 gets its percentage
    // stored, and 12 becomes the current milestone.
    records.report(OM_UPGRADE_CHECK, 70);
    records.report(12, 100);

    EXPECT_EQ(records.overallpercentage, 3);
    EXPECT_EQ(records.milestonepercentage[OM_UPGRADE_CHECK], 70);
    EXPECT_EQ(records.currentmilestone, 12);
    EXPECT_THAT(logged.texts(G_LOG_LEVEL_WARNING),
                ElementsAre("Invalid install curr_milestone : 6 : OM_UPGRADE_CHECK\n",
                            "Invalid install curr_milestone : 12 : UNKNOWN\n"));
}

TEST(Progress, AReportIsLoggedWithItsColonsAligned)
{
    Records records;
    const LogCapture logged;
    // The negative percentage shows that the log prints the number as it came, without limiting it
    // to 0 to 100.
    records.report(OM_SOFTWARE_UPDATE, -3);
    EXPECT_THAT(
        logged.texts(G_LOG_LEVEL_MESSAGE),
        ElementsAre("installation_update_progress : milestones      = 3\n",
                    "                             : curr_milestone  = 7 : OM_SOFTWARE_UPDATE\n",
                    "                             : callback_type   = 2 : OM_INSTALL_TYPE\n",
                    "                             : percentage_done = -3\n"));
}

TEST(Progress, AMissingReportChangesNothing)
{
    Records records;
    // Fills the records first, because on fresh ones a wrongly cleared message would go unnoticed.
    records.report(OM_SOFTWARE_UPDATE, 10, "Copying");
    const LogCapture logged;
    // The null report is turned away with a critical message before anything is stored.
    record_progress(records.state, nullptr);
    EXPECT_EQ(records.installationmessage, "Copying");
    EXPECT_EQ(records.currentmilestone, OM_SOFTWARE_UPDATE);
    EXPECT_THAT(logged.texts(G_LOG_LEVEL_CRITICAL),
                ElementsAre(HasSubstr("installation_update_progress: assertion 'cb_data'")));
}

TEST(ProgressNames, NamesOutsideTheTablesAreUnknown)
{
    // Each group pairs names that exist with values that have none. The failure milestone is a
    // real constant, but it has no entry among the names.
    EXPECT_STREQ(milestone_name(OM_POSTINSTAL_TASKS), "OM_POSTINSTAL_TASKS");
    EXPECT_STREQ(milestone_name(OM_MILESTONE_FAILED), "UNKNOWN");
    EXPECT_STREQ(milestone_name(9), "UNKNOWN");
    EXPECT_STREQ(callback_type_name(OM_UPGRADE_TYPE), "OM_UPGRADE_TYPE");
    EXPECT_STREQ(callback_type_name(4), "UNKNOWN");
    EXPECT_STREQ(get_data_type_str(DATA_TYPE_BOOLEAN), "DATA_TYPE_BOOLEAN");
    EXPECT_STREQ(get_data_type_str(DATA_TYPE_UINT8_ARRAY), "DATA_TYPE_UINT8_ARRAY");
    EXPECT_STREQ(get_data_type_str(DATA_TYPE_UNKNOWN), "DATA_TYPE_UNKNOWN");
    // One past the last named type, where a bounds check that is off by one would read beyond the
    // table.
    EXPECT_STREQ(get_data_type_str(DATA_TYPE_UINT8_ARRAY + 1), "DATA_TYPE_UNKNOWN");
}

} // namespace
} // namespace velmora::installing
