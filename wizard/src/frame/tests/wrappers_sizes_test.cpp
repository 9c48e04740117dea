/*
 * Checks the conversions between MiB and GB, where 1 GB counts as 1024 MiB. Some round to a tenth
 * or to a whole number, some truncate and some give the exact quotient, so the cases sit close to
 * the limits where these differ.
 */
#include "frame/sizes_rounding.h"
#include "frame/wrappers.h"
#include "log_capture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>

using testing::ElementsAre;

namespace {

TEST(SizeConversion, RoundsMibToOneDecimalAsPrintingDoes)
{
    struct Case {
        uint32_t mib;
        float gb;
    };
    // 51 / 1024 is 0.0498 and prints as 0.0, while 52 / 1024 is 0.0508 and prints as 0.1. 256 is
    // exactly 0.25, a tie that goes to the even digit, 0.2.
    for (const Case& c : {Case{0, 0.0f}, Case{51, 0.0f}, Case{52, 0.1f}, Case{256, 0.2f},
                          Case{1075, 1.0f}, Case{1126, 1.1f}, Case{40960, 40.0f}})
        EXPECT_EQ(orchestrator_om_round_mbtogb(c.mib), c.gb) << c.mib << " MiB";
}

TEST(SizeConversion, RoundingReadsBackInALocaleWithADecimalComma)
{
    // Must be set before setlocale, which looks up the locale's files there.
    setenv("LOCPATH", FRAME_TEST_LOCALES, 1);
    ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr)
        << "no de_DE in " FRAME_TEST_LOCALES;
    ASSERT_EQ(*std::localeconv()->decimal_point, ',');
    EXPECT_EQ(orchestrator_om_round_mbtogb(1126), 1.1f);
    // The locale belongs to the whole process, so it is put back for the tests that follow.
    std::setlocale(LC_NUMERIC, "C");
}

TEST(SizeConversion, GbToMibTruncates)
{
    // 1.1 * 1024 is 1126.4, and the fraction is dropped. A negative size gives 0 instead of
    // wrapping round.
    EXPECT_EQ(orchestrator_om_gbtomb(1.1f), 1126u);
    EXPECT_EQ(orchestrator_om_gbtomb(40.0f), 40960u);
    EXPECT_EQ(orchestrator_om_gbtomb(0.0f), 0u);
    EXPECT_EQ(orchestrator_om_gbtomb(-3.0f), 0u);
}

TEST(SizeConversion, PartitionSizeInGb)
{
    partition_info entry{};
    EXPECT_EQ(orchestrator_om_get_partition_sizegb(&entry), 0.0f);
    orchestrator_om_set_partition_sizegb(&entry, 1.1f);
    EXPECT_EQ(entry.partition_size, 1126u);
    // Truncation loses a little: 1.1 GB is stored as 1126 MiB and reads back as about 1.0996.
    EXPECT_FLOAT_EQ(orchestrator_om_get_partition_sizegb(&entry), 1126.0f / 1024);

    LogCapture log;
    orchestrator_om_set_partition_sizegb(&entry, -1.0f);
    // NAN fails "size >= 0" because comparisons with it are false. The null partition is ignored
    // without a message, so two are expected for three calls.
    orchestrator_om_set_partition_sizegb(&entry, NAN);
    orchestrator_om_set_partition_sizegb(nullptr, 2.0f);
    EXPECT_EQ(entry.partition_size, 1126u);
    EXPECT_THAT(log.texts(G_LOG_LEVEL_CRITICAL),
                ElementsAre("orchestrator_om_set_partition_sizegb: assertion 'size >= 0' failed",
                            "orchestrator_om_set_partition_sizegb: assertion 'size >= 0' failed"));
}

TEST(SizeConversion, InstallSizesRoundAsTheScreensOfferThem)
{
    // Minimum sizes round up to a tenth; recommended sizes to the nearest whole GB.
    EXPECT_EQ(round_up_to_tenth(4096.0f / 1024), 4.0f);
    // 4200 / 1024 is about 4.10 and 4300 / 1024 about 4.199, so both go up to 4.2.
    EXPECT_EQ(round_up_to_tenth(4200.0f / 1024), 4.2f);
    EXPECT_EQ(round_up_to_tenth(4300.0f / 1024), 4.2f);
    EXPECT_EQ(whole_gigabytes(4607), 4.0f);
    // 4608 / 1024 is exactly 4.5, and the half goes up.
    EXPECT_EQ(whole_gigabytes(4608), 5.0f);
}

TEST(SizeConversion, DiskSizesInGbAreNotRounded)
{
    disk_info disk{};
    disk.disk_size = 1126;
    disk.disk_size_total = 3 * 1024;
    EXPECT_EQ(orchestrator_om_get_disk_sizegb(&disk), 1126.0f / 1024);
    EXPECT_EQ(orchestrator_om_get_total_disk_sizegb(&disk), 3.0f);
    EXPECT_EQ(orchestrator_om_get_disk_sizemb(&disk), 1126);
}

} // namespace
