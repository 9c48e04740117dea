// Shows the time zone, date and time screen by itself in a window of the wizard's size, and
// answers a test's questions on standard input, one line each:
//
//   state        region, country and zone texts, the selected city, the fields and the zoom
//   city NAME    where the city of zone NAME is on the screen, "x y", or "none"
//   enter        what entering the screen does
//   next         what leaving it with Next does: "accepted" or "refused"
//   quit
//
// "ready" is written once the map has been drawn.

#include "timezone/datetime_fields.h"
#include "timezone/map_private.h"
#include "timezone/timezone.h"
#include "timezone/timezone_private.h"

#include "frame/main_window.h"
#include "frame/screens.h"

#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>

namespace {

using namespace velmora::timezone;

constexpr int window_width = 890;
constexpr int window_height = 690;

// Goes through MainWindow on each call, so it can be used only once the screen has been built;
// main first calls it after datetimezone_ui_init.
timezone_private& chooser()
{
    return *TIMEZONE(MainWindow.datetime.timezonewidget)->priv;
}

std::string active_text(GtkWidget* combo)
{
    GtkTreeIter iter;
    if (!gtk_combo_box_get_active_iter(GTK_COMBO_BOX(combo), &iter))
        return "";
    gchar* text = nullptr;
    // The model hands out a copy of the string, which has to be freed here; a null text becomes an
    // empty one.
    gtk_tree_model_get(gtk_combo_box_get_model(GTK_COMBO_BOX(combo)), &iter, COLUMN_TEXT, &text,
                       -1);
    std::string result = text ? text : "";
    g_free(text);
    return result;
}

// Searches the map's own tables, starting at 1 on each level so that row 0 is passed over. The
// pointer returned leads into those tables and must not be freed. Null means that no zone with a
// country has that name.
timezone_entry* zone_named(const std::string& name)
{
    Map* map = MAP(chooser().map);
    continent_entry* continents = map_get_continents(map);
    for (int r = 1; r < map_get_continents_count(map); ++r) {
        for (int j = 1; j < continents[r].ctry_count; ++j) {
            for (int z = 1; z < continents[r].ctry[j].tz_count; ++z) {
                timezone_entry& zone = continents[r].ctry[j].tz[z];
                if (name == zone.tz->name && zone.ctry)
                    return &zone;
            }
        }
    }
    return nullptr;
}

// Writes key=value pairs separated by tabs on a single line, to fit the one-line protocol. hour
// and minute are the numbers from datetimezone_shown_time, while hour_text and minute_text are the
// raw text of the entries, so a test can also check how they are written.
std::string state_line()
{
    const auto& self = chooser();
    const auto* selected = MAP(self.map)->priv->selected;
    const auto shown = datetimezone_shown_time();
    std::ostringstream line;
    line << "region=" << active_text(self.region_combo)
         << "\tcountry=" << active_text(self.country_combo)
         << "\tzone=" << active_text(self.zone_combo)
         << "\tselected=" << (selected ? selected->tz->name : "-") << "\tyear=" << shown.year
         << "\tmonth=" << shown.month << "\tday=" << shown.day << "\thour=" << shown.hour
         << "\tminute=" << shown.minute << "\tclock=" << static_cast<int>(shown.mode)
         << "\tzoom=" << map_get_state(MAP(self.map))
         << "\tscaled=" << MAP(self.map)->priv->pictures_scaled
         << "\thour_text=" << gtk_entry_get_text(GTK_ENTRY(MainWindow.datetime.hourspinner))
         << "\tminute_text=" << gtk_entry_get_text(GTK_ENTRY(MainWindow.datetime.minutespinner));
    return line.str();
}

std::string city_line(const std::string& name)
{
    const timezone_entry* zone = zone_named(name);
    GtkWidget* map = chooser().map;
    if (!zone || !map->window)
        return "none";
    // Uses the same city_centre and view_of as the drawing code, so the answer is where the icon
    // is painted.
    const auto centre = city_centre({zone->x, zone->y}, view_of(map, *MAP(map)->priv));
    int x = 0;
    int y = 0;
    gdk_window_get_origin(map->window, &x, &y);
    // Adding the window's origin makes screen coordinates: an origin of (200, 100) and a centre of
    // (30, 40) give "230 140".
    return std::to_string(x + centre.x) + " " + std::to_string(y + centre.y);
}

std::string answer(const std::string& line)
{
    std::istringstream words(line);
    std::string command;
    std::string argument;
    // Words that are absent stay empty, so a blank line ends up as "unknown".
    words >> command >> argument;
    if (command == "state")
        return state_line();
    if (command == "city")
        return city_line(argument);
    if (command == "enter") {
        datetimezone_screen_set_default_focus();
        return "entered";
    }
    if (command == "next") {
        // The system clock is touched only after a zone has been accepted, and the zone's name is
        // then read back from InstallationProfile.
        if (!get_selected_tz(&InstallationProfile))
            return "refused";
        datetimezone_set_system_clock(FALSE);
        return std::string("accepted ") + InstallationProfile.zone->name;
    }
    if (command == "shoot") {
        // Lets the screen draw what the last commands changed before a picture is taken.
        while (gtk_events_pending())
            gtk_main_iteration();
        // Waits until the display server has handled the requests, since emptying the event queue
        // alone does not mean the pixels are there.
        gdk_flush();
        return "drawn";
    }
    if (command == "quit")
        std::exit(0);
    return "unknown";
}

// Called from the main loop whenever input is waiting, so commands run between GTK events and may
// use widgets directly.
gboolean on_input(GIOChannel* channel, GIOCondition /*condition*/, gpointer /*data*/)
{
    gchar* line = nullptr;
    // End of input or a read error ends the process, so the driver does not outlive the test that
    // started it.
    if (g_io_channel_read_line(channel, &line, nullptr, nullptr, nullptr) != G_IO_STATUS_NORMAL)
        std::exit(0);
    std::string text(line);
    g_free(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    // endl flushes; without it the answer could sit in the buffer while the test waits for it on a
    // pipe.
    std::cout << answer(text) << std::endl;
    return TRUE;
}

gboolean on_first_draw(GtkWidget* /*map*/, GdkEventExpose* /*event*/, gpointer data)
{
    auto* said = static_cast<bool*>(data);
    if (!*said)
        std::cout << "ready" << std::endl;
    *said = true;
    // FALSE lets the signal go on to map_expose, which does the drawing.
    return FALSE;
}

} // namespace

int main(int argc, char** argv)
{
    gtk_init(&argc, &argv);
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), window_width, window_height);
    MainWindow.screencontentvbox = gtk_vbox_new(FALSE, 0);
    gtk_container_set_border_width(GTK_CONTAINER(MainWindow.screencontentvbox), 12);
    gtk_container_add(GTK_CONTAINER(window), MainWindow.screencontentvbox);

    datetimezone_xml_init();
    datetimezone_ui_init();
    // Static, so the address given to the handler stays valid for as long as the signal can fire.
    static bool said_ready = false;
    // Connected before the window is shown, or the first exposure could be missed and "ready"
    // would come late.
    g_signal_connect(chooser().map, "expose-event", G_CALLBACK(on_first_draw), &said_ready);
    gtk_widget_show_all(window);
    datetimezone_screen_set_default_focus();

    GIOChannel* input = g_io_channel_unix_new(0);
    // G_IO_HUP is watched as well, so that a closed pipe wakes on_input and lets it exit.
    g_io_add_watch(input, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP), on_input, nullptr);
    gtk_main();
    return 0;
}
