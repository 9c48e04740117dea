// The catalogue's view of the zone tables: continents in a fixed order, the countries that have
// zones on one, and the zones of one country.
#pragma once

#include "zone_table.h"

#include <string>
#include <vector>

namespace velmora::tzatlas {

struct Continent {
    std::string name;        // the region part of its zones' names
    std::string description; // begins with the name, which is how the map tells its zones
};

struct Country {
    std::string code;
    std::string name;
};

// Every region that has a zone, the known ones first in the order people look for them.
std::vector<Continent> continents_of(const Tables& tables);

// The countries with a zone in the region, by name.
std::vector<Country> countries_on(const Tables& tables, const std::string& region);

// The country's zones in the table's order, on every continent.
std::vector<const ZoneRow*> zones_of(const Tables& tables, const std::string& country);

// The zone's comment, or the city of its name with blanks for underscores.
std::string zone_description(const ZoneRow& zone);

} // namespace velmora::tzatlas
