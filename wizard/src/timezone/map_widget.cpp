// The map widget itself: its type, its pictures, its size and how it draws itself.

#include "timezone/map_private.h"

#include "frame/main_window.h"
#include "frame/precondition.h"

#include <utility>

namespace {

using namespace velmora::timezone;

// The values index map_signals, so SIGNAL_COUNT has to stay last to give the array its size.
enum { TIMEZONE_ADDED, ALL_TIMEZONES_ADDED, SIGNAL_COUNT };
std::array<guint, SIGNAL_COUNT> map_signals{};

// These two are the first index into city_files and map_private::cities, so their values must
// match the row order of the table.
constexpr int large = 0;
constexpr int small = 1;

// Pairs a file with the field that holds its picture, so that loading and releasing walk the same
// table and cannot drift apart.
struct Picture {
    const char* file;
    GdkPixbuf* map_private::*member;
};

constexpr std::array<Picture, 3> pictures = {{
    {"worldmap.png", &map_private::world},
    {"hand.png", &map_private::hand},
    {"magnifier.png", &map_private::magnifier},
}};

// The city pictures, by size and state.
constexpr std::array<std::array<const char*, city_states>, 2> city_files = {{
    {"city_normal_l.png", "city_mouseover_l.png", "city_selected_l.png"},
    {"city_normal_s.png", "city_mouseover_s.png", "city_selected_s.png"},
}};

// Returns a new reference that the caller owns, or null when the file cannot be read; the reason
// is dropped, since no GError is asked for.
GdkPixbuf* load_picture(const char* file)
{
    gchar* path = g_build_filename(DESKWIZARD_DATA_DIR, file, nullptr);
    GdkPixbuf* picture = gdk_pixbuf_new_from_file(path, nullptr);
    g_free(path);
    return picture;
}

// Takes the pointer by reference and clears it, so that releasing the same field twice does
// nothing the second time.
void release(GdkPixbuf*& picture)
{
    if (picture)
        g_object_unref(picture);
    picture = nullptr;
}

// Copes with a partly filled map, because load_pictures calls it after a failed load as well as
// map_finalize at the end. The on_server entries that go with the scaled picture and the icons are
// given up along with them.
void release_pictures(map_private& map)
{
    for (const auto& picture : pictures)
        release(map.*picture.member);
    for (auto& size : map.cities) {
        for (auto& icon : size)
            release(icon);
    }
    release(map.scaled);
    map_forget(map.on_server.scaled);
    for (auto& size : map.on_server.cities) {
        for (auto& icon : size)
            map_forget(icon);
    }
}

// All nine pictures, or none.
bool load_pictures(map_private& map)
{
    bool loaded = true;
    // The load stands left of the &&, so it runs even after an earlier failure and each field
    // receives either a picture or null.
    for (const auto& picture : pictures)
        loaded = (map.*picture.member = load_picture(picture.file)) && loaded;
    for (std::size_t size = 0; size < city_files.size(); ++size) {
        for (std::size_t state = 0; state < city_states; ++state)
            loaded = (map.cities[size][state] = load_picture(city_files[size][state])) && loaded;
    }
    if (!loaded)
        release_pictures(map);
    return loaded;
}

} // namespace

G_DEFINE_TYPE(Map, map, GTK_TYPE_DRAWING_AREA)

namespace {

void map_size_request(GtkWidget* widget, GtkRequisition* requisition)
{
    const auto& map = *MAP(widget)->priv;
    // A hidden widget, or one made without map_new and so without pictures, leaves the requisition
    // as it came.
    if (!GTK_WIDGET_VISIBLE(widget) || !map.world)
        return;
    // A world image 1000 pixels wide asks for 640; the cast drops any fraction.
    requisition->width = static_cast<int>(gdk_pixbuf_get_width(map.world) * requested_share);
    requisition->height = static_cast<int>(gdk_pixbuf_get_height(map.world) * requested_share);
}

// The scale the picture is shown at now. The fitted one is measured once, at the first
// exposure while zoomed out.
double wanted_scale(GtkWidget* widget, map_private& map)
{
    if (map.zoom_state == MAP_ZOOMED_IN)
        return zoomed_in_scale;
    // Zero stands for "not measured yet". Once set, the stored value is returned even if the
    // allocation has changed since.
    if (map.fit_scale == 0) {
        GtkWidget* parent = gtk_widget_get_parent(widget);
        const int width = parent ? parent->allocation.width : widget->allocation.width;
        map.fit_scale = fit_scale({width, widget->allocation.height}, world_size(map));
    }
    return map.fit_scale;
}

void draw_picture(GtkWidget* widget, map_private& map)
{
    cairo_t* cr = gdk_cairo_create(widget->window);
    for (const auto& tile : tiles(view_of(widget, map))) {
        // A tile without area has nothing to copy, so it is passed over before painting.
        if (tile.size.width > 0 && tile.size.height > 0)
            map_paint(cr, map.on_server.scaled, map.scaled, {tile.source.x, tile.source.y},
                      {tile.destination.x, tile.destination.y, tile.size.width, tile.size.height});
    }
    cairo_destroy(cr);
}

gboolean map_expose(GtkWidget* widget, GdkEventExpose* event)
{
    // More exposures are queued behind this one. The last of them repaints the whole window, so
    // drawing now would be wasted work.
    if (event->count > 0)
        return FALSE;
    auto& map = *MAP(widget)->priv;
    // A picture shorter than the widget is shown whole, and an offset left over from a taller one
    // would make it wrap vertically. It has to be cleared before draw_picture reads it through
    // view_of.
    if (map.scaled && gdk_pixbuf_get_height(map.scaled) < widget->allocation.height)
        map.offset.y = 0;
    // The scaled picture is kept until the scale changes: the pointer's every move redraws.
    const double scale = wanted_scale(widget, map);
    // Comparing doubles exactly is enough here, because wanted_scale returns a constant or the
    // stored fit and does not compute a new value at each exposure.
    if (!map.scaled || scale != map.scale)
        map_rescale(MAP(widget), scale);
    // The order is the stacking order: background, then picture, then city icons over it.
    gdk_window_clear(widget->window);
    draw_picture(widget, map);
    map_draw_timezones(MAP(widget));
    return TRUE;
}

// Only chains up. GTK may run destroy more than once and while others still hold references, so
// priv stays usable until map_finalize.
void map_destroy(GtkObject* object)
{
    GTK_OBJECT_CLASS(map_parent_class)->destroy(object);
}

// Runs once, when the last reference goes. What priv points to is released before priv itself, and
// the parent's finalize comes last because it ends the instance.
void map_finalize(GObject* object)
{
    Map* self = MAP(object);
    release_pictures(*self->priv);
    for (GdkCursor* cursor : {self->priv->hand_cursor, self->priv->magnifier_cursor}) {
        if (cursor)
            gdk_cursor_unref(cursor);
    }
    delete self->priv;
    self->priv = nullptr;
    G_OBJECT_CLASS(map_parent_class)->finalize(object);
}

// The hot spot is the picture's top left corner. The caller owns the cursor, which map_finalize
// gives back.
GdkCursor* cursor_of(GdkPixbuf* picture)
{
    return gdk_cursor_new_from_pixbuf(gdk_display_get_default(), picture, 0, 0);
}

} // namespace

void map_class_init(MapClass* klass)
{
    G_OBJECT_CLASS(klass)->finalize = map_finalize;
    GTK_OBJECT_CLASS(klass)->destroy = map_destroy;
    GTK_WIDGET_CLASS(klass)->expose_event = map_expose;
    GTK_WIDGET_CLASS(klass)->size_request = map_size_request;
    // Empty default handlers fill the class slots that the signals below find by offset; a derived
    // class can replace them.
    klass->timezone_added = [](Map*, gpointer) {};
    klass->all_timezones_added = [](Map*) {};
    map_signals[TIMEZONE_ADDED] =
        g_signal_new("timezone-added", G_TYPE_FROM_CLASS(klass), G_SIGNAL_RUN_LAST,
                     G_STRUCT_OFFSET(MapClass, timezone_added), nullptr, nullptr,
                     g_cclosure_marshal_VOID__POINTER, G_TYPE_NONE, 1, G_TYPE_POINTER);
    map_signals[ALL_TIMEZONES_ADDED] =
        g_signal_new("all-timezones-added", G_TYPE_FROM_CLASS(klass), G_SIGNAL_RUN_LAST,
                     G_STRUCT_OFFSET(MapClass, all_timezones_added), nullptr, nullptr,
                     g_cclosure_marshal_VOID__VOID, G_TYPE_NONE, 0);
}

void map_init(Map* self)
{
    // Deleted in map_finalize. The pictures and cursors are filled in by map_new, not here.
    self->priv = new map_private{};
}

GtkWidget* map_new()
{
    // The pictures are loaded before any widget exists, so a failure can return null without a
    // half-built widget to take apart.
    map_private pictures_only;
    if (!load_pictures(pictures_only))
        return nullptr;
    Map* self = MAP(g_object_new(MAP_TYPE, nullptr));
    auto& map = *self->priv;
    // Each exchange hands the reference to the widget and leaves null behind, so that every
    // picture keeps a single owner.
    map.world = std::exchange(pictures_only.world, nullptr);
    map.hand = std::exchange(pictures_only.hand, nullptr);
    map.magnifier = std::exchange(pictures_only.magnifier, nullptr);
    map.cities = std::exchange(pictures_only.cities, {});
    map.hand_cursor = cursor_of(map.hand);
    map.magnifier_cursor = cursor_of(map.magnifier);

    GtkWidget* widget = GTK_WIDGET(self);
    // A drawing area does not receive button events unless it asks for them.
    gtk_widget_add_events(widget, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK);
    g_object_set(widget, "has-tooltip", TRUE, nullptr);
    // The delay, in milliseconds, belongs to the shared GtkSettings object, so it changes the
    // tooltips of the other widgets on that screen too.
    g_object_set(gtk_widget_get_settings(widget), "gtk-tooltip-timeout", 50, nullptr);
    return widget;
}

void map_emit_all_timezones_added(Map* map)
{
    g_signal_emit(map, map_signals[ALL_TIMEZONES_ADDED], 0);
}

void map_draw_timezones(Map* map)
{
    if (!PRECONDITION(IS_MAP(map)))
        return;
    GtkWidget* widget = GTK_WIDGET(map);
    auto& self = *map->priv;
    // There is nothing to draw on before the widget is realized, and nothing to draw over before
    // the first scaling.
    if (!self.scaled || !widget->window)
        return;
    const auto view = view_of(widget, self);
    const int size = self.zoom_state == MAP_ZOOMED_IN ? large : small;
    cairo_t* cr = gdk_cairo_create(widget->window);
    auto draw = [&](const timezone_entry* zone) {
        // The zone's state picks the column, so each state must have its picture in both sizes.
        GdkPixbuf* icon = self.cities[size][zone->state];
        const int width = gdk_pixbuf_get_width(icon);
        const int height = gdk_pixbuf_get_height(icon);
        const auto centre = city_centre({zone->x, zone->y}, view);
        // Half the icon's size is taken off to centre it: an icon 9 pixels wide on x = 100 starts
        // at 96.
        map_paint(cr, self.on_server.cities[size][zone->state], icon, {0, 0},
                  {centre.x - width / 2, centre.y - height / 2, width, height});
    };
    for (const timezone_entry* zone : self.zones)
        draw(zone);
    // The selected city goes on top of everything. The built-in UTC zone, which has no country,
    // has no city either, even when the combos choose it.
    for (const timezone_entry* zone : {self.hovered, self.selected}) {
        // Either pointer may be null. These zones were already drawn in the loop above; the second
        // pass lifts them over neighbours that overlap them.
        if (zone && zone->ctry)
            draw(zone);
    }
    cairo_destroy(cr);
}
