#pragma once

// The world map of the time-zone chooser: a drawing area that shows the earth with a city for
// every zone of the host's catalogue, zooms between the fitted and the close view, pans with
// wrapping, and marks the hovered and the selected city. Loading the catalogue also builds the
// continent, country and zone tables that the chooser's combo boxes show; row 0 of every table
// stands for the combos' "- Select -" row.

#include <gtk/gtk.h>
#include <host/tzatlas.h>

#define MAP_TYPE (map_get_type())
#define MAP(obj) (G_TYPE_CHECK_INSTANCE_CAST((obj), MAP_TYPE, Map))
#define IS_MAP(obj) (G_TYPE_CHECK_INSTANCE_TYPE((obj), MAP_TYPE))

enum { MAP_ZOOMED_IN = 0, MAP_ZOOMED_OUT = 1 };
enum { CITY_NORMAL = 0, CITY_MOUSEOVER = 1, CITY_SELECTED = 2 };

struct map_private;
struct country_entry;

struct Map {
    GtkDrawingArea parent;
    map_private* priv;
};

struct MapClass {
    GtkDrawingAreaClass parent_class;
    void (*timezone_added)(Map* map, gpointer zone);
    void (*all_timezones_added)(Map* map);
};

struct continent_entry {
    tz_continent* ctnt;
    country_entry* ctry;
    int ctry_count;
    GtkTreeRowReference* ref; // its row in the region combo
};

struct timezone_entry;

struct country_entry {
    tz_country* ctry;
    timezone_entry* tz;
    int tz_count;
    continent_entry* ctnt;
    GtkTreeRowReference* ref;
};

struct timezone_entry {
    tz_timezone* tz;
    country_entry* ctry;
    int x; // on the world image as loaded
    int y;
    double lon;
    double lat;
    int state;
    GtkTreeRowReference* ref;
};

GType map_get_type();

// Null when one of the images cannot be loaded.
GtkWidget* map_new();
void map_load_timezones(Map* map);

continent_entry* map_get_continents(Map* map);
gint map_get_continents_count(Map* map);
gint map_get_state(Map* map);

// The city under the widget point, or null; distance receives the squared distance to the
// nearest city.
timezone_entry* map_get_closest_timezone(Map* map, gint x, gint y, gint* distance);

void map_set_timezone_selected(Map* map, timezone_entry* zone);
void map_set_timezone_hovered(Map* map, timezone_entry* zone);
void map_unset_hoverd_timezone(Map* map);

void map_set_offset(Map* map, gdouble x, gdouble y);
void map_update_offset(Map* map, gdouble x, gdouble y);
void map_update_offset_with_scale(Map* map, gdouble x, gdouble y);

void map_zoom_in(Map* map);
void map_zoom_out(Map* map);
void map_zoom(Map* map, gdouble scale);

void map_set_cursor(Map* map);
void map_set_hand_cursor(Map* map);
void map_set_magnifier_cursor(Map* map);
void map_set_default_cursor(Map* map);

void map_geography_to_geometry(Map* map, gdouble longitude, gdouble latitude, gint* x, gint* y);
void map_draw_timezones(Map* map);

// 1 when the zone belongs under the continent, by the region of its second name.
gint timezone_is_valid(const tz_continent* continent, const tz_timezone* zone);
