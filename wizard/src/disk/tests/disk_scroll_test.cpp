/*
 * Checks the scrolling arithmetic of the disk buttons on plain numbers, without building a widget.
 */
#include "disk/disk_scroll.h"

#include <gtest/gtest.h>

using namespace velmora::disk;

TEST(DiskScroll, BringsTheFocusedButtonIntoView)
{
    // Five buttons of 100 pixels in a viewport that shows two and a half.
    struct Case {
        const char* what;
        double value;
        int index;
        double expected;
    };
    const Case cases[] = {
        {"visible button stays", 0, 1, 0},
        {"right edge at the page's end scrolls", 0, 2, 50},
        {"button beyond the page scrolls to its right edge", 0, 4, 250},
        {"button left of the page scrolls to its left edge", 250, 1, 100},
        {"value exactly at the left edge stays", 100, 1, 100},
    };
    for (const auto& row : cases) {
        // Each button is 500 / 5 = 100 wide. Index 2 spans 200 to 300, so its right edge needs 300
        // - 250 = 50; index 4 needs 500 - 250 = 250.
        const Scroll scroll{row.value, 0, 500, 250};
        EXPECT_DOUBLE_EQ(scrolled_to_button(scroll, row.index, 5), row.expected) << row.what;
    }
}

TEST(DiskScroll, ScrollbarOnlyWhenButtonsDoNotFit)
{
    EXPECT_TRUE(scrollbar_needed({0, 0, 500, 250}));
    // Content exactly as wide as the page still fits.
    EXPECT_FALSE(scrollbar_needed({0, 0, 500, 500}));
    EXPECT_FALSE(scrollbar_needed({0, 0, 300, 500}));
}
