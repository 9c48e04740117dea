// The world map's geometry: where a city lies on the picture, how the picture is scaled,
// centred, panned and wrapped, and which city the pointer is over. Pixel positions of cities are
// on the world image as loaded; the view works in pixels of the scaled image.
#pragma once

#include <optional>
#include <span>
#include <vector>

namespace velmora::timezone {

inline constexpr double zoomed_in_scale = 1.3;
// The widget asks for this share of the world image.
inline constexpr double requested_share = 0.64;
// A city is hit below this squared distance; beyond the far one the pointer shows the zoom
// cursor, between the two the arrow, so that a near miss does not invite a zoom.
inline constexpr int hit_distance = 25;
inline constexpr int zoom_cursor_distance = 99;
inline constexpr int icon_margin = 3;

enum class ZoomState { in = 0, out = 1 };

struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};

struct Size {
    int width = 0;
    int height = 0;
    bool operator==(const Size&) const = default;
};

// Degrees from a catalogue coordinate; a negative sign is south or west.
double coordinate_degrees(int sign, unsigned degrees, unsigned minutes, unsigned seconds);

// The equirectangular projection onto an image of the given size.
Point project(double longitude, double latitude, Size image);

Size scaled_size(Size image, double scale);

// The zoom state after a change of scale: it follows the direction, and stays when equal.
ZoomState zoom_state_after(ZoomState state, double from, double to);

// The scale that shows the whole picture in the room it has, the parent's width by the widget's
// own height, never above the zoomed-in one. A parent wider than the picture's share leaves the
// picture centred between margins rather than its bottom cut off.
double fit_scale(Size room, Size image);

// What the view of the map is at one moment.
struct MapView {
    double scale = zoomed_in_scale;
    Size scaled;    // empty while there is no scaled image
    Point offset;   // the point of the scaled image at the picture's left and top edge
    Size allocated; // the widget's
};

// The picture is centred while it is smaller than the widget.
Point centring_pad(Size allocated, Size scaled);

// One rectangle of the scaled image copied onto the widget.
struct Tile {
    Point source;
    Size size;
    Point destination;
    bool operator==(const Tile&) const = default;
};

// The main tile, then the parts that wrap in from the left and from the top, and the corner.
std::vector<Tile> tiles(const MapView& view);

// Where a city's icon is centred on the widget.
Point city_centre(Point city, const MapView& view);

struct Hit {
    std::optional<std::size_t> city; // index into the cities, when within the hit distance
    int squared_distance = 0;
};

// The city nearest to the widget point; on a tie the earlier one.
Hit closest_city(std::span<const Point> cities, int x, int y, const MapView& view);

// Dragging by (dx, dy) widget pixels: wraps around horizontally, stops at the top and bottom.
Point dragged_offset(const MapView& view, int dx, int dy);

// The offset after a zoom step by ratio that keeps the image point under the pointer in place;
// zooming out shows the top of the picture.
Point anchored_offset(const MapView& view, double x, double y, double ratio, bool zooming_in);

} // namespace velmora::timezone
