// The tables of the map and the chooser, built once from the host's catalogue: continents, the
// countries of each, and the zones of each country that lie on that continent.

#include "timezone/map_private.h"
#include "timezone/rules/zone_match.h"

#include "frame/precondition.h"

#include <cstring>
#include <optional>
#include <vector>

namespace velmora::timezone {

// Turns the host catalogue's linked lists into arrays of continent, country and zone rows, and
// places each zone's city on the world image. map_load_timezones() runs a Loader that descends
// from continents to countries to zones, linking rows to their parents and children. The rows
// point into the catalogue's records, so the lists are kept beside them and released with the
// tables. The map takes over the tables only after a complete load, and only then announces them
// and draws the cities.
CatalogueLists::~CatalogueLists()
{
    free_tz_continents(continents);
    for (tz_country* list : countries)
        free_tz_countries(list);
    for (tz_timezone* list : zones)
        free_timezones(list);
}

} // namespace velmora::timezone

namespace {

using namespace velmora::timezone;

constexpr const char* catalogue_failed = "can not initialize timezone info\n";

// A null list gives an empty vector. The pointers still belong to the list, which must outlive
// them.
template <typename Record>
std::vector<Record*> records_of(Record* list)
{
    std::vector<Record*> records;
    for (; list; list = list->next)
        records.push_back(list);
    return records;
}

// The catalogue's records under a parent, their list kept for release with the tables; none when
// the catalogue fails.
template <typename Record, typename Parent>
std::optional<std::vector<Record*>> listed(int (*get)(Record**, const Parent*),
                                           const Parent* parent, std::vector<Record*>& kept)
{
    Record* list = nullptr;
    // No value means that the catalogue failed and loading stops; an empty vector is only a parent
    // without records.
    if (get(&list, parent) < 0)
        return std::nullopt;
    kept.push_back(list);
    return records_of(list);
}

// Continent row 1: GMT/UTC, a country "--" and its one zone "UTC", which has no city.
void add_built_in_utc(ZoneTables& tables, tz_continent* first)
{
    // The records point into strings of this same object, so the tables must not be copied or
    // moved; the map receives them by pointer.
    auto& utc = tables.utc;
    // Copying one byte less than the array holds leaves the final zero of the value-initialised
    // record in place.
    std::strncpy(utc.continent.name, utc.description.c_str(), TZ_NAME_SIZE - 1);
    utc.continent.id_desc = utc.description.data();
    utc.continent.next = first;
    std::strncpy(utc.country.code, utc.description.c_str(), TZ_CODE_SIZE - 1);
    utc.country.id_desc = utc.country_description.data();
    std::strncpy(utc.zone.name, "UTC", TZ_NAME_SIZE - 1);
    utc.zone.id_desc = utc.description.data();

    // Two rows each: the empty row 0 and the single real entry.
    auto& countries = tables.countries.emplace_back(2);
    auto& zones = tables.zones.emplace_back(2);
    tables.continents[1] = {&utc.continent, countries.data(), 2, nullptr};
    countries[1] = {&utc.country, zones.data(), 2, &tables.continents[1], nullptr};
    // The entry is not passed to add_city(), so the map neither draws it nor finds it under the
    // pointer.
    zones[1] = {&utc.zone, nullptr, 0, 0, 0, 0, CITY_NORMAL, nullptr};
}

struct Loader {
    map_private& map;
    ZoneTables& tables;

    void add_city(timezone_entry& entry)
    {
        const auto& zone = *entry.tz;
        entry.lat = coordinate_degrees(zone.latitude.sign, zone.latitude.degrees,
                                       zone.latitude.minutes, zone.latitude.seconds);
        entry.lon = coordinate_degrees(zone.longitude.sign, zone.longitude.degrees,
                                       zone.longitude.minutes, zone.longitude.seconds);
        const auto pixel = project(entry.lon, entry.lat, world_size(map));
        entry.x = pixel.x;
        entry.y = pixel.y;
        // Both vectors grow together, because an index found in city_pixels is used to look up the
        // zone.
        map.zones.push_back(&entry);
        map.city_pixels.push_back(pixel);
    }

    // The country's zones that lie on its continent.
    bool load_zones(country_entry& country)
    {
        const auto zones = listed(get_timezones_by_country, country.ctry, tables.catalogue.zones);
        if (!zones)
            return false;
        // Sized for the whole list before filtering, since map.zones keeps pointers to these rows
        // and growth would break them. With five zones of which three lie on the continent, there
        // are six rows and tz_count is 4, row 0 included. Growth of the outer vector is harmless:
        // moving an inner vector keeps its rows where they are.
        auto& rows = tables.zones.emplace_back(zones->size() + 1);
        int filled = 1;
        for (tz_timezone* zone : *zones) {
            if (!timezone_is_valid(country.ctnt->ctnt, zone))
                continue;
            auto& entry = rows[filled++];
            entry = {zone, &country, 0, 0, 0, 0, CITY_NORMAL, nullptr};
            add_city(entry);
        }
        country.tz = rows.data();
        country.tz_count = filled;
        return true;
    }

    bool load_countries(continent_entry& continent)
    {
        const auto countries = listed(get_tz_countries, continent.ctnt, tables.catalogue.countries);
        if (!countries)
            return false;
        auto& rows = tables.countries.emplace_back(countries->size() + 1);
        continent.ctry = rows.data();
        continent.ctry_count = static_cast<int>(rows.size());
        for (std::size_t i = 0; i < countries->size(); ++i) {
            // The parent link is set first because load_zones() reads the continent through it,
            // then fills in the zone pointer and count.
            rows[i + 1] = {(*countries)[i], nullptr, 0, &continent, nullptr};
            if (!load_zones(rows[i + 1]))
                return false;
        }
        return true;
    }

    bool load()
    {
        if (get_tz_continents(&tables.catalogue.continents) < 0)
            return false;
        const auto continents = records_of(tables.catalogue.continents);
        // Every table is sized before any row points into it.
        tables.continents.resize(continents.size() + 2);
        // One table for GMT/UTC and one for each catalogue continent, which start at row 2: seven
        // continents give nine continent rows and eight country tables.
        tables.countries.reserve(continents.size() + 1);
        add_built_in_utc(tables, tables.catalogue.continents);
        for (std::size_t i = 0; i < continents.size(); ++i) {
            auto& row = tables.continents[i + 2];
            row.ctnt = continents[i];
            if (!load_countries(row))
                return false;
        }
        return true;
    }
};

} // namespace

void map_load_timezones(Map* map)
{
    if (!PRECONDITION(IS_MAP(map)))
        return;
    auto& self = *map->priv;
    auto tables = std::make_unique<ZoneTables>();
    bool loaded = false;
    try {
        loaded = Loader{self, *tables}.load();
        if (!loaded)
            g_warning("%s", catalogue_failed);
    } catch (const std::bad_alloc&) {
        g_warning("no enough memory\n");
    }
    // The cities gathered so far point into tables that are destroyed on return, so they are
    // dropped too.
    if (!loaded) {
        self.zones.clear();
        self.city_pixels.clear();
        return;
    }
    // Only the pointer moves, so links between rows stay valid. The tables are in place before the
    // signal, so that its handlers can read them through map_get_continents().
    self.tables = std::move(tables);
    map_emit_all_timezones_added(map);
    map_draw_timezones(map);
}

gint timezone_is_valid(const tz_continent* continent, const tz_timezone* zone)
{
    // An unexpected name is only reported; the region found in it still decides the answer.
    const auto region = region_of(zone->second_name);
    if (!region.expected)
        g_warning("Unexpected timezone name:%s\n", zone->second_name);
    return continent_holds(continent->id_desc, region.name) ? 1 : 0;
}
