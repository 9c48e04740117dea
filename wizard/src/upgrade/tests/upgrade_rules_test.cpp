/*
 * Checks the upgrade rules as plain functions, without creating a widget. Each test feeds literal
 * values to one or two rules and compares the exact text, index or offset that comes back. The
 * tests share no fixture, but the locale is process-wide, so the one that changes it puts it back.
 */
#include "upgrade/upgrade_rules.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

using namespace velmora::upgrade;

TEST(UpgradeRules, ReasonTextsCoverTheKnownIdsOnly)
{
    struct Case {
        uint32_t id;
        const char* expected;
    };
    // The ids probe both ends of the table: 2000 and 2011 are its first and last entries, 1999 and
    // 2012 lie one step outside.
    const Case cases[] = {
        {2000, "Unknown error."},
        {2001, "Contains a misconfigured non-global zone."},
        {2005, "Root fs is corrupted."},
        {2011, "Meta cluster is wrong."},
        {2012, nullptr},
        {1999, nullptr},
        {0, nullptr},
    };
    for (const auto& row : cases) {
        const char* text = reason_text(row.id);
        if (row.expected)
            EXPECT_STREQ(text, row.expected) << row.id;
        else
            EXPECT_EQ(text, nullptr) << row.id;
    }
}

TEST(UpgradeRules, ReleaseNameFromTheDiskIsEscapedInMarkup)
{
    EXPECT_EQ(release_markup("Velmora 11"), "<span font_desc=\"Bold\">Velmora 11</span>");
    // A release file may hold anything; it must show as written, never as markup.
    EXPECT_EQ(release_markup("R&D <b>x</b>"),
              "<span font_desc=\"Bold\">R&amp;D &lt;b&gt;x&lt;/b&gt;</span>");
    EXPECT_EQ(release_markup(nullptr), "<span font_desc=\"Bold\"></span>");
}

TEST(UpgradeRules, DiskTextsFollowTheLocale)
{
    // 37.25 is exact in binary and lies halfway between 37.2 and 37.3; printf rounds such a tie to
    // the even digit, hence 37.2.
    EXPECT_EQ(disk_label_markup(37.25F, "ATA"), "37.2 GB ATA");
    EXPECT_EQ(disk_label_markup(1.0F, "A<B"), "1.0 GB A&lt;B");
    const DiskFacts facts{40.0F, "SCSI", "unknown", "c0t0d0", true};
    EXPECT_EQ(disk_tooltip(facts),
              "Size: 40.0GB\nType: SCSI\nVendor: unknown\nDevice: c0t0d0\nBoot device: YES");

    // Must precede setlocale, which looks in LOCPATH when it loads the locale.
    setenv("LOCPATH", UPGRADE_TEST_LOCALES, 1);
    ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr)
        << "no de_DE.UTF-8 in " UPGRADE_TEST_LOCALES;
    EXPECT_EQ(disk_label_markup(37.25F, "ATA"), "37,2 GB ATA");
    // Without this, later tests in the same process would print a decimal comma.
    std::setlocale(LC_NUMERIC, "C");
}

TEST(UpgradeRules, UpAndDownSkipInsensitiveRadiosAndWrap)
{
    const std::vector<bool> sensitive{true, false, true, false};
    struct Case {
        std::size_t from;
        int step;
        std::size_t expected;
    };
    // Back from 0 passes insensitive 3 and lands on 2. The last two cases start on a radio that is
    // itself insensitive.
    const Case cases[] = {
        {0, +1, 2}, {2, +1, 0}, {0, -1, 2}, {2, -1, 0}, {1, +1, 2}, {3, -1, 2},
    };
    for (const auto& row : cases)
        EXPECT_EQ(next_sensitive(sensitive, row.from, row.step), row.expected)
            << row.from << " by " << row.step;
    EXPECT_EQ(next_sensitive({false, true}, 1, +1), 1U) << "the only sensitive radio stays";
    EXPECT_EQ(next_sensitive({false, false}, 0, +1), std::nullopt);
    EXPECT_EQ(next_sensitive({}, 0, -1), std::nullopt);
}

TEST(UpgradeRules, ActiveRadioScrollsIntoViewWithinBounds)
{
    // Four radios in 400 pixels, 150 of them visible.
    struct Case {
        const char* what;
        double value;
        std::size_t index;
        double expected;
    };
    // Each radio's share is 400 / 4 = 100 pixels. Radio 1 at 100 lies inside the visible 0 to 150,
    // radio 2 at 200 does not, and radio 3 at 300 is cut to 400 - 150 = 250.
    const Case cases[] = {
        {"visible radio stays", 0, 1, 0},
        {"radio below the page starts the view", 0, 2, 200},
        {"radio above the view moves it up", 200, 0, 0},
        {"last radio is held at upper less page", 0, 3, 250},
    };
    for (const auto& row : cases) {
        const Scroll scroll{row.value, 0, 400, 150};
        EXPECT_DOUBLE_EQ(scrolled_to_radio(scroll, row.index, 4), row.expected) << row.what;
    }
    EXPECT_DOUBLE_EQ(scrolled_to_radio({0, 0, 100, 300}, 2, 3), 0) << "page larger than list";
    EXPECT_DOUBLE_EQ(scrolled_to_radio({5, 0, 400, 150}, 0, 0), 5) << "no radios";
}

TEST(UpgradeRules, SameInstanceComparesKindDiskAndSlice)
{
    // The records keep pointers to these arrays, so the arrays must outlive them.
    char disk_a[] = "c0t0d0";
    char disk_b[] = "c0t1d0";
    auto record = [](char* disk, uint8_t slice) {
        upgrade_info info{};
        info.instance_type = OM_INSTANCE_SLICE;
        info.instance.uinfo.disk_name = disk;
        info.instance.uinfo.slice_num = slice;
        return info;
    };
    EXPECT_TRUE(same_instance(record(disk_a, 0), record(disk_a, 0)));
    EXPECT_FALSE(same_instance(record(disk_a, 0), record(disk_a, 1)));
    EXPECT_FALSE(same_instance(record(disk_a, 0), record(disk_b, 0)));
    auto other_kind = record(disk_a, 0);
    other_kind.instance_type = 0;
    EXPECT_FALSE(same_instance(record(disk_a, 0), other_kind));
}
