// The catalogue's rows as the plain C lists that callers receive.
#pragma once

#include "catalogue.h"
#include "host/tzatlas.h"

#include <vector>

namespace velmora::tzatlas {

// Each puts a new list into `list` and answers its length, or leaves null and answers -1 when
// memory runs out.
int continent_list(const std::vector<Continent>& continents, tz_continent** list);
int country_list(const std::vector<Country>& countries, tz_country** list);
int zone_list(const std::vector<const ZoneRow*>& zones, tz_timezone** list);

} // namespace velmora::tzatlas
