/*
 * Turns coordinates into pixels of the world image, and those into widget pixels for a view that
 * is scaled, panned and centred. Drawing uses tiles and city_centre, pointing uses closest_city,
 * and both rest on the same centring_pad, so that icons and hits agree. Dragging and zooming
 * return a new offset instead of changing the view, which leaves storing it to the caller. Offsets
 * are in scaled pixels and are wrapped or clamped to stay on the picture.
 */
#include "timezone/rules/map_geometry.h"

#include <algorithm>
#include <limits>

namespace velmora::timezone {
namespace {

// A remainder that is never negative, so that a drag longer than the picture still lands on it.
int wrapped(int value, int size)
{
    // An empty picture would otherwise mean a division by zero in the remainder.
    if (size <= 0)
        return 0;
    const int remainder = value % size;
    return remainder < 0 ? remainder + size : remainder;
}

int truncated(double value)
{
    return static_cast<int>(value);
}

int pad_of(int allocated, int scaled)
{
    return allocated > scaled ? (allocated - scaled) / 2 : 0;
}

// Keeps an icon clear of the picture's edge.
int clear_of_edges(int position, int length)
{
    // With a margin of 3, position 1 moves to 4, and position 99 of 100 moves back to 96.
    if (position < icon_margin)
        position += icon_margin;
    if (position + 2 >= length)
        position -= icon_margin;
    return position;
}

} // namespace

double coordinate_degrees(int sign, unsigned degrees, unsigned minutes, unsigned seconds)
{
    const double value = degrees + minutes / 60.0 + seconds / 3600.0;
    return sign < 0 ? -value : value;
}

Point project(double longitude, double latitude, Size image)
{
    // Longitude 0 and latitude 0 fall on the middle: (400, 200) in an 800 by 400 image. Latitude
    // counts down because y grows downwards.
    return {truncated((longitude / 180 + 1) * (image.width * 0.5)),
            truncated((1 - latitude / 90) * (image.height * 0.5))};
}

Size scaled_size(Size image, double scale)
{
    return {truncated(image.width * scale), truncated(image.height * scale)};
}

ZoomState zoom_state_after(ZoomState state, double from, double to)
{
    if (to > from)
        return ZoomState::in;
    if (to < from)
        return ZoomState::out;
    return state;
}

double fit_scale(Size room, Size image)
{
    // The smaller ratio wins: a room of 500 by 300 for an image of 1000 by 500 gives 0.5 across
    // and 0.6 down, so 0.5.
    const double across = static_cast<double>(room.width) / image.width;
    const double down = static_cast<double>(room.height) / image.height;
    return std::min({across, down, zoomed_in_scale});
}

Point centring_pad(Size allocated, Size scaled)
{
    return {pad_of(allocated.width, scaled.width), pad_of(allocated.height, scaled.height)};
}

std::vector<Tile> tiles(const MapView& view)
{
    const auto [sw, sh] = view.scaled;
    const auto [ox, oy] = view.offset;
    const auto pad = centring_pad(view.allocated, view.scaled);
    const int drawn_width = std::min(sw, view.allocated.width);
    const int drawn_height = std::min(sh, view.allocated.height);
    const bool wraps_left = ox + drawn_width > sw;
    const bool wraps_top = oy + drawn_height > sh;
    const Size left{ox + drawn_width - sw, sh - oy};
    const Size top{sw - ox, oy + drawn_height - sh};

    // The main tile reaches to the picture's far edges, even past the widget. With a scaled width
    // of 1000, an offset of 900 and a widget 300 wide, it covers 100 pixels and the left tile
    // fills the other 200 from source x = 0.
    std::vector<Tile> result{{{ox, oy}, {sw - ox, sh - oy}, pad}};
    if (wraps_left)
        result.push_back({{0, oy}, left, {pad.x + sw - ox, pad.y}});
    if (wraps_top)
        result.push_back({{ox, 0}, top, {pad.x, pad.y + sh - oy}});
    if (wraps_left && wraps_top)
        result.push_back({{0, 0}, {left.width, top.height}, {pad.x + sw - ox, pad.y + sh - oy}});
    return result;
}

Point city_centre(Point city, const MapView& view)
{
    const auto [sw, sh] = view.scaled;
    const auto pad = centring_pad(view.allocated, view.scaled);
    const int px = clear_of_edges(truncated(city.x * view.scale), sw);
    const int py = clear_of_edges(truncated(city.y * view.scale), sh);
    // A city left of the offset comes back in on the right: position 50 with offset 900 in a width
    // of 1000 lands on 150, plus the pad.
    return {wrapped(px - view.offset.x, sw) + pad.x, wrapped(py - view.offset.y, sh) + pad.y};
}

Hit closest_city(std::span<const Point> cities, int x, int y, const MapView& view)
{
    // Leaves before the remainders below can divide by zero, with a distance just past the zoom
    // cursor's limit.
    if (view.scaled.width <= 0 || view.scaled.height <= 0)
        return {std::nullopt, zoom_cursor_distance + 1};
    const auto pad = centring_pad(view.allocated, view.scaled);
    // In the padding beside a centred picture the remainder stays negative, so nothing there
    // is near a city.
    const int mx = (x - pad.x + view.offset.x) % view.scaled.width;
    const int my = (y - pad.y + view.offset.y) % view.scaled.height;

    std::optional<std::size_t> nearest;
    int best = std::numeric_limits<int>::max();
    for (std::size_t i = 0; i < cities.size(); ++i) {
        const int dx = truncated(cities[i].x * view.scale - mx);
        const int dy = truncated(cities[i].y * view.scale - my);
        if (dx * dx + dy * dy < best) {
            best = dx * dx + dy * dy;
            nearest = i;
        }
    }
    if (!nearest)
        return {std::nullopt, 0};
    // The distance is returned even on a miss. Being 4 and 2 pixels off gives 20, a hit; 3 and 4
    // give 25, a miss.
    return {best < hit_distance ? nearest : std::nullopt, best};
}

Point dragged_offset(const MapView& view, int dx, int dy)
{
    Point offset = view.offset;
    // Dragging right by 30 from offset 10 in a width of 1000 gives -20, which wraps to 980.
    if (dx != 0)
        offset.x = wrapped(offset.x - dx, view.scaled.width);
    if (dy != 0) {
        const int lowest = view.scaled.height - view.allocated.height;
        // Zero is applied last, so a picture shorter than the widget, whose lowest offset is
        // negative, stays at 0.
        offset.y = std::max(std::min(offset.y - dy, lowest), 0);
    }
    return offset;
}

Point anchored_offset(const MapView& view, double x, double y, double ratio, bool zooming_in)
{
    const Size next{truncated(view.scaled.width * ratio), truncated(view.scaled.height * ratio)};
    const auto pad = centring_pad(view.allocated, view.scaled);
    const auto next_pad = centring_pad(view.allocated, next);
    // Finds the scaled pixel under the pointer, scales it, then takes the pointer's place off
    // again. Without pads, offset 100, x = 50 and ratio 2 give 300 - 50 = 250.
    const int ox = truncated((view.offset.x + x - pad.x) * ratio - x + next_pad.x);
    const int oy = zooming_in ? truncated((view.offset.y + y - pad.y) * ratio - y + next_pad.y) : 0;
    return {wrapped(ox, next.width), wrapped(oy, next.height)};
}

} // namespace velmora::timezone
