// The catalogue against the system's own zone table, read here line by line.
#include "host/tzatlas.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <compare>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using ::testing::StartsWith;

// The default comparison orders by country and then by name, which lets the rows go into a
// multiset.
struct TableZone {
    std::string country;
    std::string name;
    auto operator<=>(const TableZone&) const = default;
};

std::vector<TableZone> zones_of_the_table()
{
    // Uses none of the catalogue's own parsing, so a row that the catalogue drops or alters shows
    // up as a difference.
    std::vector<TableZone> zones;
    std::ifstream in("/usr/share/zoneinfo/zone.tab");
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        std::string country, place, name;
        std::getline(fields, country, '\t');
        std::getline(fields, place, '\t');
        std::getline(fields, name, '\t');
        zones.push_back({country, name});
    }
    return zones;
}

// The map shows a zone on a continent when the continent's description begins with the part of
// the zone's second name before its first "/".
bool shown_on(const tz_continent& continent, const tz_timezone& zone)
{
    const std::string second = zone.second_name;
    // "America/New_York" gives "America", with which "Americas" begins. A record without a
    // description counts as not shown.
    return continent.id_desc != nullptr &&
           std::string(continent.id_desc).starts_with(second.substr(0, second.find('/')));
}

// Walks continents, countries and zones through the C interface and calls `each` at the innermost
// level. A country's zones come whole under every continent that lists it, so Atlantic/Canary
// turns up under Spain in Europe and Africa too; callers filter with shown_on. The ASSERT macros
// need a function returning void, and they leave this function, not the test that called it.
template <typename Each>
void for_each_listed_zone(Each each)
{
    tz_continent* continents = nullptr;
    ASSERT_GT(get_tz_continents(&continents), 0);
    for (auto* continent = continents; continent; continent = continent->next) {
        tz_country* countries = nullptr;
        ASSERT_GE(get_tz_countries(&countries, continent), 0) << continent->name;
        for (auto* country = countries; country; country = country->next) {
            tz_timezone* zones = nullptr;
            // Greater than zero, because a country is listed on the strength of having a zone.
            ASSERT_GT(get_timezones_by_country(&zones, country), 0) << country->code;
            for (auto* zone = zones; zone; zone = zone->next)
                each(*continent, *country, *zone);
            // Each list is released after its loop, as the loop still reads `next` from its
            // records.
            free_timezones(zones);
        }
        free_tz_countries(countries);
    }
    free_tz_continents(continents);
}

// The pointer leads into the given vector, so it holds as long as the vector is neither changed
// nor destroyed.
const tz_timezone* find(const std::vector<tz_timezone>& zones, const std::string& name)
{
    for (const auto& zone : zones) {
        if (name == zone.name)
            return &zone;
    }
    return nullptr;
}

TEST(Catalogue, ShowsEveryZoneOfTheTableOnceUnderItsCountry)
{
    const auto table = zones_of_the_table();
    // A table that can't be opened reads as zero rows; this stops the test before it compares
    // against nothing.
    ASSERT_GT(table.size(), 400U);
    // A multiset keeps duplicates, so a zone shown on two continents fails the test where a set
    // would hide it.
    std::multiset<TableZone> shown;
    for_each_listed_zone(
        [&](const tz_continent& continent, const tz_country& country, const tz_timezone& zone) {
            EXPECT_STREQ(zone.name, zone.second_name);
            // Drops the visits under continents where the map would not show the zone, leaving one
            // for each row of the table.
            if (shown_on(continent, zone))
                shown.insert({country.code, zone.name});
        });
    const std::multiset<TableZone> expected(table.begin(), table.end());
    // The sizes are compared on their own so that a failure reports two numbers; the full
    // comparison below yields just true or false.
    EXPECT_EQ(shown.size(), expected.size());
    EXPECT_TRUE(shown == expected);
}

TEST(Catalogue, ListsACountryOnlyOnContinentsWhereItHasAZone)
{
    std::map<std::string, std::set<std::string>> countries_shown; // continent to countries
    std::map<std::string, std::set<std::string>> countries_listed;
    for_each_listed_zone(
        [&](const tz_continent& continent, const tz_country& country, const tz_timezone& zone) {
            // Every visit counts as listed, but just those that pass shown_on count as shown. A
            // country offered on a continent where none of its zones appears would make the two
            // maps differ.
            countries_listed[continent.name].insert(country.code);
            if (shown_on(continent, zone))
                countries_shown[continent.name].insert(country.code);
        });
    EXPECT_EQ(countries_shown, countries_listed);
    // Spain keeps zones in Europe, Africa and the Atlantic.
    for (const char* continent : {"Europe", "Africa", "Atlantic"})
        EXPECT_TRUE(countries_listed[continent].count("ES")) << continent;
}

TEST(Catalogue, NamesContinentsAndCountriesForPeople)
{
    tz_continent* continents = nullptr;
    // The count is checked further down against the number of records in the chain.
    const int count = get_tz_continents(&continents);
    std::vector<std::string> names;
    for (auto* continent = continents; continent; continent = continent->next) {
        names.push_back(continent->name);
        // Stops here on null, because the matcher below reads the description as a string.
        ASSERT_NE(continent->id_desc, nullptr);
        EXPECT_THAT(continent->id_desc, StartsWith(continent->name));
        EXPECT_STREQ(continent->display_desc, continent->id_desc);
        if (std::string(continent->name) == "Europe") {
            tz_country* countries = nullptr;
            get_tz_countries(&countries, continent);
            std::map<std::string, std::string> by_code;
            for (auto* country = countries; country; country = country->next)
                by_code[country->code] = country->id_desc;
            // A code that is missing gives an empty string here, so the expectation fails without
            // a crash.
            EXPECT_EQ(by_code["GB"], "Britain (UK)");
            EXPECT_EQ(by_code["FR"], "France");
            free_tz_countries(countries);
        }
    }
    free_tz_continents(continents);
    EXPECT_EQ(count, static_cast<int>(names.size()));
    // Checks the order as well as the names. A region in the table beyond these ten would be added
    // at the end and fail this too.
    EXPECT_EQ(names,
              (std::vector<std::string>{"Africa", "America", "Antarctica", "Arctic", "Asia",
                                        "Atlantic", "Australia", "Europe", "Indian", "Pacific"}));
}

// One expected record. The coordinates list sign, degrees, minutes and seconds, so {-1, 74, 0, 23}
// is 74 degrees, 0 minutes and 23 seconds west.
struct Place {
    const char* zone;
    const char* country;
    tz_coord latitude;
    tz_coord longitude;
    const char* description;
};

class ZoneRecords : public ::testing::TestWithParam<Place> {};

TEST_P(ZoneRecords, CarryThePlaceAndDescription)
{
    const Place& place = GetParam();
    tz_country country{};
    // The lookup reads nothing but the code, so a record made by the caller works as well as one
    // from a list. snprintf cuts to the field's size and ends it with a null.
    std::snprintf(country.code, sizeof country.code, "%s", place.country);
    tz_timezone* list = nullptr;
    const int count = get_timezones_by_country(&list, &country);
    std::vector<tz_timezone> zones;
    // Copies the records but not their strings: id_desc still points into the list, which
    // therefore is released after the last comparison.
    for (auto* zone = list; zone; zone = zone->next)
        zones.push_back(*zone);
    ASSERT_EQ(count, static_cast<int>(zones.size()));
    const tz_timezone* zone = find(zones, place.zone);
    ASSERT_NE(zone, nullptr) << place.zone;
    // Turns a coordinate into a tuple, which has the equality that the expectations need.
    const auto as_tuple = [](const tz_coord& c) {
        return std::tuple(c.sign, c.degrees, c.minutes, c.seconds);
    };
    EXPECT_EQ(as_tuple(zone->latitude), as_tuple(place.latitude));
    EXPECT_EQ(as_tuple(zone->longitude), as_tuple(place.longitude));
    EXPECT_STREQ(zone->id_desc, place.description);
    free_timezones(list);
}

// Minutes only, seconds too, south and west; a comment, or the city when there is none.
INSTANTIATE_TEST_SUITE_P(
    Table, ZoneRecords,
    ::testing::Values(
        Place{"Europe/Andorra", "AD", {1, 42, 30, 0}, {1, 1, 31, 0}, "Andorra"},
        Place{"America/New_York", "US", {1, 40, 42, 51}, {-1, 74, 0, 23}, "Eastern (most areas)"},
        Place{"Antarctica/Casey", "AQ", {-1, 66, 17, 0}, {1, 110, 31, 0}, "Casey"},
        Place{"America/Argentina/Buenos_Aires",
              "AR",
              {-1, 34, 36, 0},
              {-1, 58, 27, 0},
              "Buenos Aires (BA, CF)"},
        Place{"Atlantic/Canary", "ES", {1, 28, 6, 0}, {-1, 15, 24, 0}, "Canary Islands"}));

TEST(Catalogue, RefusesMissingArguments)
{
    // Starts with a pointer that isn't null, so the check two lines on proves that the call itself
    // cleared it.
    tz_country* countries = reinterpret_cast<tz_country*>(1); // NOLINT: must be reset
    EXPECT_EQ(get_tz_countries(&countries, nullptr), -1);
    EXPECT_EQ(countries, nullptr);
    tz_timezone* zones = nullptr;
    EXPECT_EQ(get_timezones_by_country(&zones, nullptr), -1);
    // With no place to put a list, the call must answer before it writes anything.
    EXPECT_EQ(get_tz_continents(nullptr), -1);

    // A country without zones is no error: the count is 0 and the list is null, while -1 is kept
    // for failures.
    tz_country nowhere{};
    std::snprintf(nowhere.code, sizeof nowhere.code, "%s", "QQ");
    EXPECT_EQ(get_timezones_by_country(&zones, &nowhere), 0);
    EXPECT_EQ(zones, nullptr);
}

} // namespace
