#pragma once

// What the map keeps between calls: its pictures, the view, and the tables built from the
// catalogue. Shared by the files of the map alone.

#include "timezone/map.h"
#include "timezone/rules/map_geometry.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace velmora::timezone {

inline constexpr int city_states = 3;

// Pictures of a city, by zoom (large while zoomed in) and by state.
using CityIcons = std::array<std::array<GdkPixbuf*, city_states>, 2>;

// The X server's copies of the scaled world and the city pictures, made when first drawn.
struct ServerCopies {
    cairo_surface_t* scaled = nullptr;
    std::array<std::array<cairo_surface_t*, city_states>, 2> cities{};
};

// The catalogue's lists, released through the catalogue's own calls.
struct CatalogueLists {
    tz_continent* continents = nullptr;
    std::vector<tz_country*> countries;
    std::vector<tz_timezone*> zones;

    CatalogueLists() = default;
    CatalogueLists(const CatalogueLists&) = delete;
    CatalogueLists& operator=(const CatalogueLists&) = delete;
    ~CatalogueLists();
};

// The GMT/UTC entry that heads the region combo: records the map makes itself.
struct BuiltInUtc {
    std::string description = "GMT/UTC";
    std::string country_description = "--";
    tz_continent continent{};
    tz_country country{};
    tz_timezone zone{};
};

// The tables the combos show. Each vector is sized once, so the rows' pointers to their
// parents stay valid.
struct ZoneTables {
    std::vector<continent_entry> continents;
    std::vector<std::vector<country_entry>> countries; // by continent row
    std::vector<std::vector<timezone_entry>> zones;    // by country, in load order
    BuiltInUtc utc;
    CatalogueLists catalogue;
};

} // namespace velmora::timezone

struct map_private {
    GdkPixbuf* world = nullptr;
    GdkPixbuf* scaled = nullptr;
    velmora::timezone::CityIcons cities{};
    GdkPixbuf* hand = nullptr;
    GdkPixbuf* magnifier = nullptr;
    GdkCursor* hand_cursor = nullptr;
    GdkCursor* magnifier_cursor = nullptr;
    double last_x = 0;
    double last_y = 0;
    velmora::timezone::Point offset;
    double scale = velmora::timezone::zoomed_in_scale;
    double fit_scale = 0;
    int zoom_state = MAP_ZOOMED_OUT;
    std::vector<timezone_entry*> zones;                // drawn and hit, in load order
    std::vector<velmora::timezone::Point> city_pixels; // the same zones' pixels
    std::unique_ptr<velmora::timezone::ZoneTables> tables;
    timezone_entry* selected = nullptr;
    timezone_entry* hovered = nullptr;
    int pictures_scaled = 0; // how often the scaled picture was rebuilt
    velmora::timezone::ServerCopies on_server;
};

namespace velmora::timezone {

Size world_size(const map_private& map);
// The view as it is now; no scaled size before the first exposure.
MapView view_of(GtkWidget* widget, const map_private& map);

} // namespace velmora::timezone

// Rebuilds the scaled picture at a scale; the zoom state follows the direction of the change.
void map_rescale(Map* map, double scale);
void map_emit_all_timezones_added(Map* map);

// Draws a part of a picture from its copy on the X server, which it makes when there is none.
void map_paint(cairo_t* cr, cairo_surface_t*& kept, GdkPixbuf* picture, GdkPoint source,
               GdkRectangle destination);
void map_forget(cairo_surface_t*& kept);
