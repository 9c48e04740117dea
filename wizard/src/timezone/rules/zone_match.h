// Which zone of the chooser's tables the running system's zone is, whether a zone belongs under
// a continent, and the name a city's tooltip gives.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace velmora::timezone {

// A zone's place in the chooser's tables: rows of the continent, country and zone tables.
struct ZonePath {
    int continent = 0;
    int country = 0;
    int zone = 0;
    bool operator==(const ZonePath&) const = default;
};

struct ZoneCandidate {
    ZonePath path;
    std::string_view name;
};

// The zone whose name is the system zone. Without one, a zone whose name begins with it: the
// first in each country, the last country in table order. The candidates are in table order.
std::optional<ZonePath> match_system_zone(std::string_view system_zone,
                                          std::span<const ZoneCandidate> candidates);

// The region a zone's second name gives: the part before its first "/", or the whole name.
struct Region {
    std::string name;
    bool expected; // false for a second name without "/"
};
Region region_of(std::string_view second_name);

// Whether a continent of that identifier description holds zones of the region: the
// description begins with the region, compared as UTF-8 text. No description holds none.
bool continent_holds(const char* continent_description, const std::string& region);

// A city's tooltip: the city part of the second name, or of the zone's name when the second name
// ends in "/".
std::string city_label(std::string_view zone_name, std::string_view second_name);

} // namespace velmora::timezone
