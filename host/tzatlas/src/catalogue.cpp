/*
 * Turns the rows of the zone tables into the three levels that a caller walks: regions, the
 * countries in a region, and the zones of a country. A region is stored nowhere but derived from
 * each zone's name with region_of, while the last level goes by the country code alone. No state
 * is kept between calls. The zones come back as pointers into the tables passed in, so those
 * tables must outlive the result.
 */
#include "catalogue.h"

#include <algorithm>
#include <array>
#include <set>

namespace velmora::tzatlas {
namespace {

struct KnownRegion {
    const char* name;
    const char* description;
};

// The order here is the order of the answer, and each name must match the part of a zone name
// before its "/" exactly.
constexpr std::array<KnownRegion, 10> known_regions = {{
    {"Africa", "Africa"},
    {"America", "Americas"},
    {"Antarctica", "Antarctica"},
    {"Arctic", "Arctic Ocean"},
    {"Asia", "Asia"},
    {"Atlantic", "Atlantic Ocean"},
    {"Australia", "Australia"},
    {"Europe", "Europe"},
    {"Indian", "Indian Ocean"},
    {"Pacific", "Pacific Ocean"},
}};

bool has_region(const Tables& tables, const std::string& region)
{
    return std::any_of(tables.zones.begin(), tables.zones.end(),
                       [&](const ZoneRow& zone) { return region_of(zone.name) == region; });
}

std::string country_name(const Tables& tables, const std::string& code)
{
    // A code that the country table lacks serves as its own name, so its zones stay reachable.
    const auto found = tables.countries.find(code);
    return found == tables.countries.end() ? code : found->second;
}

} // namespace

std::vector<Continent> continents_of(const Tables& tables)
{
    std::vector<Continent> continents;
    std::set<std::string> seen;
    for (const auto& known : known_regions) {
        // Known names enter the set first, so the second loop adds just the regions outside the
        // list above.
        seen.insert(known.name);
        if (has_region(tables, known.name))
            continents.push_back({known.name, known.description});
    }
    // A region that a later edition of the tables brings still gets its zones shown.
    for (const auto& zone : tables.zones) {
        const auto region = region_of(zone.name);
        if (seen.insert(region).second)
            continents.push_back({region, region});
    }
    return continents;
}

std::vector<Country> countries_on(const Tables& tables, const std::string& region)
{
    std::vector<Country> countries;
    std::set<std::string> seen;
    for (const auto& zone : tables.zones) {
        // The region is tested first: a zone elsewhere must not mark its country as seen, or the
        // country would be missing here. The insert then succeeds once per code, which lists a
        // country with many zones once.
        if (region_of(zone.name) == region && seen.insert(zone.country).second)
            countries.push_back({zone.country, country_name(tables, zone.country)});
    }
    std::sort(countries.begin(), countries.end(),
              [](const Country& a, const Country& b) { return a.name < b.name; });
    return countries;
}

std::vector<const ZoneRow*> zones_of(const Tables& tables, const std::string& country)
{
    std::vector<const ZoneRow*> zones;
    for (const auto& zone : tables.zones) {
        if (zone.country == country)
            zones.push_back(&zone);
    }
    return zones;
}

std::string zone_description(const ZoneRow& zone)
{
    if (!zone.comment.empty())
        return zone.comment;
    // "America/Argentina/Buenos_Aires" gives "Buenos Aires". Without a "/", npos + 1 wraps to 0
    // and the whole name is kept.
    std::string city = zone.name.substr(zone.name.rfind('/') + 1);
    std::replace(city.begin(), city.end(), '_', ' ');
    return city;
}

} // namespace velmora::tzatlas
