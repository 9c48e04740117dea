/*
 * Checks how a system zone name is matched to a row of the chooser's tables, how zone names relate
 * to continents, and how a city's label is cut from its names. The matching tests share one
 * constant table whose paths are continent, country and zone row, and whose order decides the
 * result when a name is only a prefix.
 */
#include "timezone/rules/zone_match.h"

#include <gtest/gtest.h>

#include <vector>

namespace velmora::timezone {
namespace {

// Row 1 of continent 1 is the built-in UTC entry, as in the chooser's tables.
const std::vector<ZoneCandidate> tables = {
    {{1, 1, 1}, "UTC"},
    {{2, 3, 1}, "America/Bahia_Banderas"}, // Mexico
    {{2, 3, 2}, "America/Mexico_City"},
    {{2, 5, 1}, "America/Argentina/Buenos_Aires"},
    {{2, 5, 2}, "America/Argentina/Cordoba"},
    {{2, 7, 1}, "America/Bahia"}, // Brazil, after Mexico in these tables
    {{2, 7, 2}, "America/Sao_Paulo"},
    {{2, 9, 1}, "America/Bahia_Banderas2"},
    {{5, 2, 1}, "Europe/Paris"},
};

TEST(SystemZone, AnExactNameWinsOverLongerNamesThatBeginWithIt)
{
    // This name also begins zones in countries 3 and 9; by the prefix rule alone the answer would
    // be {2, 9, 1}.
    EXPECT_EQ(match_system_zone("America/Bahia", tables), (ZonePath{2, 7, 1}));
    EXPECT_EQ(match_system_zone("America/Bahia_Banderas", tables), (ZonePath{2, 3, 1}));
    EXPECT_EQ(match_system_zone("Europe/Paris", tables), (ZonePath{5, 2, 1}));
    EXPECT_EQ(match_system_zone("UTC", tables), (ZonePath{1, 1, 1}));
}

TEST(SystemZone, WithoutAnExactNameTheLastCountryWithAZoneThatBeginsWithItWins)
{
    // Mexico, Brazil and the last country all have one; within Argentina the first is taken.
    EXPECT_EQ(match_system_zone("America/Bah", tables), (ZonePath{2, 9, 1}));
    EXPECT_EQ(match_system_zone("America/Argentina", tables), (ZonePath{2, 5, 1}));
    // No match is reported as an empty optional, which lets default_choice keep its UTC row.
    EXPECT_EQ(match_system_zone("Asia/Tokyo", tables), std::nullopt);
}

TEST(ZoneRegion, AContinentHoldsTheZonesOfTheRegionItsDescriptionBeginsWith)
{
    EXPECT_EQ(region_of("America/New_York").name, "America");
    EXPECT_TRUE(region_of("America/New_York").expected);
    // Without a slash the whole name is the region, and it is marked as not expected.
    EXPECT_EQ(region_of("UTC").name, "UTC");
    EXPECT_FALSE(region_of("UTC").expected);

    EXPECT_TRUE(continent_holds("Americas", "America"));
    EXPECT_TRUE(continent_holds("Indian Ocean", "Indian"));
    EXPECT_TRUE(continent_holds("Europe", "Europe"));
    EXPECT_FALSE(continent_holds("Europe", "Asia"));
    EXPECT_FALSE(continent_holds("Asia", "America"));
    // A continent without a description is allowed and holds nothing.
    EXPECT_FALSE(continent_holds(nullptr, "Europe"));
}

TEST(CityLabel, IsTheCityPartOfTheSecondName)
{
    EXPECT_EQ(city_label("America/Sao_Paulo", "America/Sao_Paulo"), "Sao_Paulo");
    EXPECT_EQ(city_label("America/Argentina/Cordoba", "America/Cordoba"), "Cordoba");
    EXPECT_EQ(city_label("Europe/Paris", "Paris"), "Paris");
    // Nothing follows the slash in the second name, so the label comes from the first name
    // instead.
    EXPECT_EQ(city_label("Asia/Tokyo", "Asia/"), "Tokyo");
    EXPECT_EQ(city_label("UTC", "/"), "UTC");
}

} // namespace
} // namespace velmora::timezone
