// The chooser's handling of the pointer on its map: a click on a city chooses its zone, a click
// elsewhere zooms, a drag pans, and a city under the pointer is hovered and named.

#include "timezone/rules/map_geometry.h"
#include "timezone/rules/zone_match.h"
#include "timezone/timezone_private.h"

namespace {

using velmora::timezone::zoom_cursor_distance;

// A press and release further apart than this are a drag, not a click.
constexpr guint32 longest_click_ms = 200;

constexpr guint left_button = 1;
constexpr guint right_button = 3;

timezone_entry* city_at(GtkWidget* map, double x, double y, gint* distance = nullptr)
{
    return map_get_closest_timezone(MAP(map), static_cast<int>(x), static_cast<int>(y), distance);
}

void choose_city(timezone_private& self, const timezone_entry& zone)
{
    // Each step rebuilds the combos below, and with them the row references read next.
    timezone_activate_row(self.region_combo, zone.ctry->ctnt->ref);
    timezone_activate_row(self.country_combo, zone.ctry->ref);
    timezone_activate_row(self.zone_combo, zone.ref);
}

gboolean on_map_button_press(GtkWidget* map, GdkEventButton* event, gpointer data)
{
    auto& self = *TIMEZONE(data)->priv;
    self.press_time = event->time;
    if (event->button == left_button) {
        map_set_offset(MAP(map), event->x, event->y);
        if (const timezone_entry* zone = city_at(map, event->x, event->y))
            choose_city(self, *zone);
    }
    gtk_widget_queue_resize(map);
    return FALSE;
}

gboolean on_map_button_release(GtkWidget* map, GdkEventButton* event, gpointer data)
{
    const auto& self = *TIMEZONE(data)->priv;
    const guint32 held = event->time - self.press_time;
    if (held > 0 && held < longest_click_ms) {
        const int state = map_get_state(MAP(map));
        if (event->button == left_button && state == MAP_ZOOMED_OUT &&
            !city_at(map, event->x, event->y)) {
            map_update_offset_with_scale(MAP(map), event->x, event->y);
            map_zoom_in(MAP(map));
        } else if (event->button == right_button && state == MAP_ZOOMED_IN) {
            map_update_offset_with_scale(MAP(map), event->x, event->y);
            map_zoom_out(MAP(map));
        }
    }
    gtk_widget_queue_resize(map);
    return FALSE;
}

gboolean on_map_motion(GtkWidget* map, GdkEventMotion* event, gpointer /*data*/)
{
    if (event->state & GDK_BUTTON1_MASK)
        map_update_offset(MAP(map), event->x, event->y);
    gint distance = 0;
    timezone_entry* zone = city_at(map, event->x, event->y, &distance);
    if (distance > zoom_cursor_distance)
        map_set_cursor(MAP(map));
    else
        map_set_default_cursor(MAP(map));
    if (zone)
        map_set_timezone_hovered(MAP(map), zone);
    else
        map_unset_hoverd_timezone(MAP(map));
    gtk_widget_queue_draw(map);
    // The tooltip asks for motion hints; ask for the next motion so that a drag stays smooth.
    gdk_event_request_motions(event);
    return TRUE;
}

gboolean on_map_query_tooltip(GtkWidget* map, gint x, gint y, gboolean /*keyboard*/,
                              GtkTooltip* tooltip, gpointer /*data*/)
{
    const timezone_entry* zone = city_at(map, x, y);
    if (!zone)
        return FALSE;
    const auto label = velmora::timezone::city_label(zone->tz->name, zone->tz->second_name);
    gtk_tooltip_set_text(tooltip, label.c_str());
    return TRUE;
}

// Marks the zone that the combo shows once the map can show it.
void on_map_realize(GtkWidget* /*map*/, gpointer data)
{
    auto& self = *TIMEZONE(data)->priv;
    on_timezone_changed(GTK_COMBO_BOX(self.zone_combo), data);
}

} // namespace

void timezone_connect_map(Timezone* chooser)
{
    GtkWidget* map = chooser->priv->map;
    g_signal_connect(map, "button-press-event", G_CALLBACK(on_map_button_press), chooser);
    g_signal_connect(map, "button-release-event", G_CALLBACK(on_map_button_release), chooser);
    g_signal_connect(map, "motion-notify-event", G_CALLBACK(on_map_motion), chooser);
    g_signal_connect(map, "query-tooltip", G_CALLBACK(on_map_query_tooltip), chooser);
    g_signal_connect(map, "all-timezones-added", G_CALLBACK(on_all_timezones_added), chooser);
    g_signal_connect_after(map, "realize", G_CALLBACK(on_map_realize), chooser);
}
