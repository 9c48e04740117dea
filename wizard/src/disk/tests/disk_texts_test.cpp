/*
 * Compares the finished texts character by character, first with decimal points and then under a
 * fixture that switches the process to a decimal comma. Sizes go in through size_text, so its
 * choice of unit is tested together with the formatting.
 */
#include "disk/disk_texts.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>

using namespace velmora::disk;

namespace {

constexpr unsigned gib = 1024;

// Runs the test body in a locale that writes numbers with a decimal comma.
class DecimalComma : public testing::Test {
protected:
    void SetUp() override
    {
        // LOCPATH has to be set before setlocale, which searches that folder for the locale. If it
        // isn't found the assertion ends the test here, since no comma could be expected.
        setenv("LOCPATH", DISK_TEST_LOCALES, 1);
        ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr)
            << "no de_DE.UTF-8 in " DISK_TEST_LOCALES;
    }
    // The locale belongs to the whole process, so without this reset later tests would print
    // commas too.
    void TearDown() override { std::setlocale(LC_ALL, "C"); }
};

} // namespace

TEST(SizeText, SwitchesToTerabytesAbove1024Gigabytes)
{
    struct Case {
        unsigned mib;
        const char* label;
    };
    // 6604 / 1024 is 6.449, which prints as 6.4.
    const Case cases[] = {
        {3072 * gib, "3.0TB SATA"}, {1024 * gib, "1024.0GB SATA"}, {1024 * gib + 1, "1.0TB SATA"},
        {40 * gib, "40.0GB SATA"},  {6604, "6.4GB SATA"},          {0, "0.0GB SATA"},
    };
    for (const auto& row : cases)
        EXPECT_EQ(button_label(size_text(row.mib), "SATA"), row.label) << row.mib;
}

TEST(DiskTooltip, NamesTheDiskAndTheSystemsOnIt)
{
    DiskFacts facts{size_text(40 * gib),     "ATA", "Velmora", "c0t0d0", true,
                    {"Brenvik 11", "Debian"}};
    EXPECT_EQ(disk_tooltip(facts),
              "Size: 40.0GB\nType: ATA\nVendor: Velmora\nDevice: c0t0d0\nBoot device: Yes\n"
              "Brenvik 11\nDebian");
    facts.boot_disk = false;
    facts.releases.clear();
    EXPECT_EQ(disk_tooltip(facts),
              "Size: 40.0GB\nType: ATA\nVendor: Velmora\nDevice: c0t0d0\nBoot device: No");
}

TEST(SizeAdvice, RoundsAsGiven)
{
    EXPECT_EQ(size_advice(16, 6.4F), "Recommended size: 16GB Minimum: 6.4GB");
}

TEST_F(DecimalComma, SizesFollowTheLocale)
{
    EXPECT_EQ(button_label(size_text(3072 * gib), "SCSI"), "3,0TB SCSI");
    EXPECT_EQ(size_advice(16, 6.4F), "Recommended size: 16GB Minimum: 6,4GB");
    const DiskFacts facts{size_text(6604), "ATA", "unknown", "c1d0", false, {}};
    // Twelve characters are the whole first line, newline included.
    EXPECT_EQ(disk_tooltip(facts).substr(0, 12), "Size: 6,4GB\n");
}
