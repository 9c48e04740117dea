// What the map shows: its scale and zoom, the panned view, the cursor, and the cities that are
// hovered and selected.

#include "timezone/map_private.h"

#include "frame/precondition.h"

namespace velmora::timezone {

// Holds the operations on the map's view state in map_private: scale, zoom state, pan offset,
// cursor, and the hovered and selected cities. Zooming in or out ends in map_zoom(), which
// rebuilds the scaled picture, draws the cities and asks for a redraw. A drag starts with
// map_set_offset(), which stores the pointer position that map_update_offset() measures from.
// map_update_offset_with_scale() works from the zoom state before the change, so it belongs before
// the zoom it prepares. Changing the offset or a city's state does not itself redraw anything.
Size world_size(const map_private& map)
{
    return {gdk_pixbuf_get_width(map.world), gdk_pixbuf_get_height(map.world)};
}

MapView view_of(GtkWidget* widget, const map_private& map)
{
    const Size scaled =
        map.scaled ? Size{gdk_pixbuf_get_width(map.scaled), gdk_pixbuf_get_height(map.scaled)}
                   : Size{};
    return {map.scale, scaled, map.offset, {widget->allocation.width, widget->allocation.height}};
}

} // namespace velmora::timezone

namespace {

using namespace velmora::timezone;

// A widget has no window until it is realized, and until then the request is dropped.
void set_cursor(Map* map, GdkCursor* cursor)
{
    GtkWidget* widget = GTK_WIDGET(map);
    if (widget->window)
        gdk_window_set_cursor(widget->window, cursor);
}

void redraw(Map* map)
{
    GtkWidget* widget = GTK_WIDGET(map);
    if (!widget->window)
        return;
    GdkRectangle whole{0, 0, widget->allocation.width, widget->allocation.height};
    gdk_window_invalidate_rect(widget->window, &whole, FALSE);
}

} // namespace

void map_rescale(Map* map, double scale)
{
    auto& self = *map->priv;
    // Compares the new scale with the old one, so this has to come before the scale is
    // overwritten.
    self.zoom_state = zoom_state_after(static_cast<ZoomState>(self.zoom_state), self.scale,
                                       scale) == ZoomState::in
                          ? MAP_ZOOMED_IN
                          : MAP_ZOOMED_OUT;
    self.scale = scale;
    const auto size = scaled_size(world_size(self), scale);
    if (self.scaled)
        g_object_unref(self.scaled);
    self.scaled = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, size.width, size.height);
    // map_paint() reuses a copy for as long as one is kept, so without this the world would still
    // be drawn at the old scale.
    map_forget(self.on_server.scaled);
    gdk_pixbuf_scale(self.world, self.scaled, 0, 0, size.width, size.height, 0, 0, scale, scale,
                     GDK_INTERP_BILINEAR);
    ++self.pictures_scaled;
}

continent_entry* map_get_continents(Map* map)
{
    if (!PRECONDITION(IS_MAP(map)) || !map->priv->tables)
        return nullptr;
    return map->priv->tables->continents.data();
}

// Includes row 0 and the GMT/UTC row, so it is two more than the catalogue's continents; 0 until a
// load has succeeded.
gint map_get_continents_count(Map* map)
{
    if (!PRECONDITION(IS_MAP(map)) || !map->priv->tables)
        return 0;
    return static_cast<gint>(map->priv->tables->continents.size());
}

gint map_get_state(Map* map)
{
    if (!PRECONDITION(IS_MAP(map)))
        return 0;
    return map->priv->zoom_state;
}

timezone_entry* map_get_closest_timezone(Map* map, gint x, gint y, gint* distance)
{
    if (!PRECONDITION(IS_MAP(map)))
        return nullptr;
    const auto& self = *map->priv;
    const auto hit = closest_city(self.city_pixels, x, y, view_of(GTK_WIDGET(map), self));
    // Written even when no city is hit, so a caller can still learn how far away the nearest one
    // is.
    if (distance)
        *distance = hit.squared_distance;
    return hit.city ? self.zones[*hit.city] : nullptr;
}

void map_set_timezone_selected(Map* map, timezone_entry* zone)
{
    // The check on tz turns away the empty row 0 of a zone table, which stands for no zone.
    if (!PRECONDITION(IS_MAP(map)) || !zone || !zone->tz)
        return;
    auto& self = *map->priv;
    // The old city is reset before the new one is marked, so selecting the same city twice leaves
    // it selected.
    if (self.selected)
        self.selected->state = CITY_NORMAL;
    zone->state = CITY_SELECTED;
    self.selected = zone;
}

void map_set_timezone_hovered(Map* map, timezone_entry* zone)
{
    if (!PRECONDITION(IS_MAP(map)) || !zone || zone->state == CITY_SELECTED)
        return;
    auto& self = *map->priv;
    // The hovered city may have been selected in the meantime, and its mark must then survive the
    // pointer moving on.
    if (self.hovered && self.hovered->state != CITY_SELECTED)
        self.hovered->state = CITY_NORMAL;
    zone->state = CITY_MOUSEOVER;
    self.hovered = zone;
}

void map_unset_hoverd_timezone(Map* map)
{
    if (!PRECONDITION(IS_MAP(map)))
        return;
    auto& self = *map->priv;
    if (self.hovered && self.hovered->state == CITY_MOUSEOVER)
        self.hovered->state = CITY_NORMAL;
    self.hovered = nullptr;
}

void map_set_offset(Map* map, gdouble x, gdouble y)
{
    if (!PRECONDITION(IS_MAP(map)))
        return;
    map->priv->last_x = x;
    map->priv->last_y = y;
}

void map_update_offset(Map* map, gdouble x, gdouble y)
{
    if (!PRECONDITION(IS_MAP(map)) || !map->priv->scaled)
        return;
    auto& self = *map->priv;
    // The cast cuts toward zero: a move from 10.0 to 12.7 shifts the view by 2 pixels, and the
    // next move is measured from 12.7.
    const int dx = static_cast<int>(x - self.last_x);
    const int dy = static_cast<int>(y - self.last_y);
    self.offset = dragged_offset(view_of(GTK_WIDGET(map), self), dx, dy);
    self.last_x = x;
    self.last_y = y;
}

void map_update_offset_with_scale(Map* map, gdouble x, gdouble y)
{
    // fit_scale is a divisor below and stays 0 until a fitted scale is known.
    if (!PRECONDITION(IS_MAP(map)) || !map->priv->scaled || map->priv->fit_scale == 0)
        return;
    auto& self = *map->priv;
    const bool zooming_in = self.zoom_state == MAP_ZOOMED_OUT;
    // The ratio is the new scale over the current one: if the fitted scale is half the close one,
    // it is 2 going in and 0.5 going out.
    const double ratio =
        zooming_in ? zoomed_in_scale / self.fit_scale : self.fit_scale / zoomed_in_scale;
    self.offset = anchored_offset(view_of(GTK_WIDGET(map), self), x, y, ratio, zooming_in);
}

void map_zoom(Map* map, gdouble scale)
{
    // No fitted scale is known before the first exposure.
    if (!PRECONDITION(IS_MAP(map)) || scale <= 0)
        return;
    // The picture is rebuilt first, so the cities and the redraw that follow work with the new
    // scale.
    map_rescale(map, scale);
    map_draw_timezones(map);
    redraw(map);
}

void map_zoom_in(Map* map)
{
    if (!PRECONDITION(IS_MAP(map)))
        return;
    map_set_hand_cursor(map);
    map_zoom(map, zoomed_in_scale);
}

void map_zoom_out(Map* map)
{
    if (!PRECONDITION(IS_MAP(map)))
        return;
    if (map->priv->scale < zoomed_in_scale)
        map_set_magnifier_cursor(map);
    map_zoom(map, map->priv->fit_scale);
}

void map_set_cursor(Map* map)
{
    if (!PRECONDITION(IS_MAP(map)))
        return;
    if (map->priv->zoom_state == MAP_ZOOMED_IN)
        map_set_hand_cursor(map);
    else
        map_set_magnifier_cursor(map);
}

void map_set_hand_cursor(Map* map)
{
    if (PRECONDITION(IS_MAP(map)))
        set_cursor(map, map->priv->hand_cursor);
}

void map_set_magnifier_cursor(Map* map)
{
    // At the close scale there is nothing further to zoom into, so the cursor is left as it is.
    if (PRECONDITION(IS_MAP(map)) && map->priv->scale < zoomed_in_scale)
        set_cursor(map, map->priv->magnifier_cursor);
}

void map_set_default_cursor(Map* map)
{
    // With a null cursor, GDK lets the window use its parent's cursor.
    if (PRECONDITION(IS_MAP(map)))
        set_cursor(map, nullptr);
}

void map_geography_to_geometry(Map* map, gdouble longitude, gdouble latitude, gint* x, gint* y)
{
    if (!PRECONDITION(IS_MAP(map)))
        return;
    // The result is a pixel of the world image as loaded, with neither the current scale nor the
    // pan offset applied. Both x and y must point to valid integers, and they stay untouched when
    // the first argument is not a map.
    const auto pixel = project(longitude, latitude, world_size(*map->priv));
    *x = pixel.x;
    *y = pixel.y;
}
