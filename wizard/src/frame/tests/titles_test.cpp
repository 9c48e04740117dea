/*
 * Checks the finished Pango markup in the title tables and the escaping done by markup_text. The
 * tables are indexed by screen, and screens that share a stage have empty stage titles.
 */
#include "frame/titles.h"

#include <gtest/gtest.h>

namespace {

TEST(Titles, EachScreenHasItsMarkedUpWords)
{
    const TitleTables tables = build_title_tables();
    EXPECT_EQ(tables.screentitles[2],
              "<span font_desc=\"Bold\" size=\"x-large\" foreground=\"#587993\">"
              "Time Zone, Date and Time</span>");
    EXPECT_EQ(tables.screensubtitles[1],
              "<span font_desc=\"Bold\">Where should Velmora be installed?</span>");
    // A screen without a subtitle holds a marked-up space, not an empty string.
    EXPECT_EQ(tables.screensubtitles[4], "<span font_desc=\"Bold\"> </span>");
    EXPECT_EQ(tables.activestagetitles[6],
              "<span font_desc=\"Bold\" foreground=\"#587993\">Installation</span>");
    EXPECT_EQ(tables.inactivestagetitles[8],
              "<span font_desc=\"Bold\" foreground=\"#595A5E\">Finish</span>");
    // The review and failed screens share the installing screen's stage.
    for (size_t shared : {5u, 7u}) {
        EXPECT_EQ(tables.activestagetitles[shared], "");
        EXPECT_EQ(tables.inactivestagetitles[shared], "");
    }
}

TEST(Titles, TranslatedWordsAreEscapedForTheMarkup)
{
    // The words are escaped but the template's own span tags are not; otherwise a translated "&"
    // or "<" would make the markup unparsable.
    EXPECT_EQ(markup_text(ScreenSubTitleMarkup, "Date & <Time>"),
              "<span font_desc=\"Bold\">Date &amp; &lt;Time&gt;</span>");
}

} // namespace
