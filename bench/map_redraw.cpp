// bench-map-redraw MOVES: the time-zone chooser in a window of the wizard's size, its map shown
// zoomed out as the screen first shows it. The pointer then moves MOVES times across the map
// through the chooser's own motion handler, each move drawn to the end; then the same moves
// again with the scaled picture rebuilt before each redraw. Prints:
//
//   plain    SECONDS   per redraw as the map draws it
//   rescaled SECONDS   per redraw with the picture rebuilt
//   rebuilt  COUNT     pictures the map rebuilt by itself during the plain moves
#include "timezone/map_private.h"
#include "timezone/timezone.h"
#include "timezone/timezone_private.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

constexpr int window_width = 890;
constexpr int window_height = 690;
constexpr int border = 12;

void settle()
{
    while (gtk_events_pending())
        gtk_main_iteration();
}

// One pointer move to a point of the map, handled and drawn as the main loop would.
void move_pointer(GtkWidget* map, int step, int steps)
{
    GdkEvent* motion = gdk_event_new(GDK_MOTION_NOTIFY);
    motion->motion.window = GDK_WINDOW(g_object_ref(map->window));
    motion->motion.send_event = TRUE;
    motion->motion.time = GDK_CURRENT_TIME;
    // A diagonal sweep, so that the pointer passes over cities and empty sea alike.
    motion->motion.x = (map->allocation.width - 1) * step / static_cast<double>(steps);
    motion->motion.y = (map->allocation.height - 1) * step / static_cast<double>(steps);
    motion->motion.device = gdk_device_get_core_pointer();
    gtk_main_do_event(motion);
    gdk_event_free(motion);
    gdk_window_process_updates(map->window, TRUE);
    gdk_display_sync(gdk_display_get_default());
}

double seconds_per_move(GtkWidget* map, int moves, const std::function<void()>& before)
{
    const auto start = std::chrono::steady_clock::now();
    for (int step = 0; step < moves; ++step) {
        before();
        move_pointer(map, step, moves);
    }
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    return spent.count() / moves;
}

} // namespace

int main(int argc, char** argv)
{
    gtk_init(&argc, &argv);
    const int moves = argc == 2 ? std::atoi(argv[1]) : 0;
    if (moves <= 0) {
        g_printerr("usage: bench-map-redraw MOVES\n");
        return 2;
    }
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), window_width, window_height);
    GtkWidget* box = gtk_vbox_new(FALSE, 0);
    gtk_container_set_border_width(GTK_CONTAINER(box), border);
    gtk_container_add(GTK_CONTAINER(window), box);
    GtkWidget* chooser = timezone_new();
    GtkWidget* map = chooser ? TIMEZONE(chooser)->priv->map : nullptr;
    if (!map) {
        g_printerr("bench-map-redraw: the chooser has no map\n");
        return 1;
    }
    gtk_box_pack_start(GTK_BOX(box), chooser, TRUE, TRUE, 0);
    gtk_widget_show_all(window);
    auto& state = *MAP(map)->priv;
    while (!state.scaled || !GTK_WIDGET_MAPPED(map))
        gtk_main_iteration();
    settle();

    const int rebuilt_before = state.pictures_scaled;
    const double plain = seconds_per_move(map, moves, [] {});
    const int rebuilt = state.pictures_scaled - rebuilt_before;
    const double rescaled =
        seconds_per_move(map, moves, [map, &state] { map_rescale(MAP(map), state.scale); });
    std::printf("plain %.6f\nrescaled %.6f\nrebuilt %d\n", plain, rescaled, rebuilt);
    return 0;
}
