#include "timezone/rules/map_geometry.h"

#include <gtest/gtest.h>

#include <vector>

namespace velmora::timezone {
namespace {

constexpr Size world{1024, 512};

MapView view_of(double scale, Point offset, Size allocated)
{
    return {scale, scaled_size(world, scale), offset, allocated};
}

TEST(MapProjection, PlacesCoordinatesOnTheEquirectangularImage)
{
    struct Case {
        double longitude, latitude;
        Point pixel;
    };
    const std::vector<Case> cases = {
        {0, 0, {512, 256}},        {-180, 90, {0, 0}},          {179.9, -89.9, {1023, 511}},
        {2.35, 48.85, {518, 117}}, {139.69, 35.69, {909, 154}}, {-46.63, -23.55, {379, 322}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(project(c.longitude, c.latitude, world), c.pixel)
            << c.longitude << " " << c.latitude;
}

TEST(MapProjection, ReadsCatalogueCoordinatesWithTheirSign)
{
    EXPECT_DOUBLE_EQ(coordinate_degrees(1, 48, 52, 0), 48 + 52 / 60.0);
    EXPECT_DOUBLE_EQ(coordinate_degrees(-1, 46, 37, 36), -(46 + 37 / 60.0 + 36 / 3600.0));
    EXPECT_DOUBLE_EQ(coordinate_degrees(-1, 0, 0, 0), 0);
}

TEST(MapZoom, StateFollowsTheDirectionOfTheChange)
{
    EXPECT_EQ(zoom_state_after(ZoomState::out, 0.68, 1.3), ZoomState::in);
    EXPECT_EQ(zoom_state_after(ZoomState::in, 1.3, 0.68), ZoomState::out);
    EXPECT_EQ(zoom_state_after(ZoomState::out, 1.3, 1.3), ZoomState::out);
    EXPECT_EQ(zoom_state_after(ZoomState::in, 1.3, 1.3), ZoomState::in);
}

TEST(MapZoom, FitScaleShowsTheWholePictureCappedAtTheZoomedInScale)
{
    EXPECT_DOUBLE_EQ(fit_scale({700, 600}, world), 700.0 / 1024);
    EXPECT_DOUBLE_EQ(fit_scale({2000, 2000}, world), zoomed_in_scale);
    // The screen's parent is wider than the widget's share of the picture: the height decides,
    // so that the bottom of the world is not cut off, and the picture is centred.
    const double scale = fit_scale({684, 327}, world);
    EXPECT_DOUBLE_EQ(scale, 327.0 / 512);
    EXPECT_EQ(scaled_size(world, scale), (Size{654, 327}));
    EXPECT_EQ(centring_pad({684, 327}, scaled_size(world, scale)), (Point{15, 0}));
    EXPECT_EQ(scaled_size(world, 0.68), (Size{696, 348}));
}

TEST(MapDrawing, CentresASmallPictureAndTilesAWrappedOne)
{
    // Smaller than the widget: one tile, centred.
    EXPECT_EQ(tiles(view_of(0.5, {0, 0}, {600, 300})),
              (std::vector<Tile>{{{0, 0}, {512, 256}, {44, 22}}}));
    // Panned by 100 in a picture wider than the widget: the left part wraps in after the right.
    EXPECT_EQ(tiles(view_of(1.0, {1000, 0}, {700, 300})),
              (std::vector<Tile>{{{1000, 0}, {24, 512}, {0, 0}}, {{0, 0}, {676, 512}, {24, 0}}}));
    // Panned past both edges: the top wraps in and the corner fills the rest.
    EXPECT_EQ(tiles(view_of(1.0, {1000, 400}, {700, 300})),
              (std::vector<Tile>{{{1000, 400}, {24, 112}, {0, 0}},
                                 {{0, 400}, {676, 112}, {24, 0}},
                                 {{1000, 0}, {24, 188}, {0, 112}},
                                 {{0, 0}, {676, 188}, {24, 112}}}));
}

TEST(MapDrawing, KeepsCityIconsClearOfThePicturesEdges)
{
    const auto view = view_of(1.0, {0, 0}, {1024, 512});
    EXPECT_EQ(city_centre({2, 1}, view), (Point{5, 4}));
    EXPECT_EQ(city_centre({1022, 510}, view), (Point{1019, 507}));
    EXPECT_EQ(city_centre({500, 200}, view), (Point{500, 200}));
    // Panned: the city moves with the picture and wraps around.
    EXPECT_EQ(city_centre({500, 200}, view_of(1.0, {600, 0}, {700, 512})), (Point{924, 200}));
}

TEST(MapHitTest, HitsWithinTheRadiusAndPrefersTheEarlierCityOnATie)
{
    const auto view = view_of(1.0, {0, 0}, {1024, 512});
    const std::vector<Point> cities = {{100, 100}, {110, 100}, {300, 300}};
    struct Case {
        Point pointer;
        std::optional<std::size_t> city;
        int distance;
    };
    const std::vector<Case> cases = {
        {{100, 100}, 0, 0},
        {{105, 100}, 0, 25},
        {{104, 100}, 0, 16},
        {{106, 100}, 1, 16},
        {{300, 304}, 2, 16},
        {{303, 304}, std::nullopt, 25},
        {{200, 200}, std::nullopt, 18100},
    };
    for (const auto& c : cases) {
        const auto hit = closest_city(cities, c.pointer.x, c.pointer.y, view);
        EXPECT_EQ(hit.squared_distance, c.distance) << c.pointer.x << "," << c.pointer.y;
        // Distance 25 is a miss even for the nearest city.
        EXPECT_EQ(hit.city, c.distance < hit_distance ? c.city : std::nullopt);
    }
}

TEST(MapHitTest, AccountsForScalePanAndPadding)
{
    const std::vector<Point> cities = {{525, 117}};
    // Zoomed in and panned by 200: the city is at 525 * 1.3 - 200 = 482.
    EXPECT_EQ(closest_city(cities, 482, 152, view_of(1.3, {200, 0}, {700, 400})).city, 0u);
    // A centred picture: the pointer in the padding beside it hits nothing at the far edge.
    const std::vector<Point> edge = {{1020, 100}};
    const auto small = view_of(0.5, {0, 0}, {600, 300});
    EXPECT_EQ(closest_city(edge, 44 + 510, 22 + 50, small).city, 0u);
    EXPECT_FALSE(closest_city(edge, 40, 72, small).city);
}

TEST(MapHitTest, MissesEverythingBeforeThePictureIsScaledAndWithNoCities)
{
    const MapView unscaled{zoomed_in_scale, {}, {0, 0}, {700, 400}};
    const std::vector<Point> cities = {{0, 0}};
    EXPECT_GT(closest_city(cities, 0, 0, unscaled).squared_distance, zoom_cursor_distance);
    EXPECT_FALSE(closest_city(cities, 0, 0, unscaled).city);
    const auto empty = closest_city({}, 0, 0, view_of(1.0, {0, 0}, {700, 400}));
    EXPECT_FALSE(empty.city);
    EXPECT_EQ(empty.squared_distance, 0);
}

TEST(MapPanning, WrapsHorizontallyAndStopsAtTheTopAndBottom)
{
    const auto view = view_of(1.3, {10, 50}, {700, 400}); // 1331 x 665
    EXPECT_EQ(dragged_offset(view, 30, 0), (Point{1311, 50}));
    EXPECT_EQ(dragged_offset(view, -30, 0), (Point{40, 50}));
    EXPECT_EQ(dragged_offset(view, 0, 80), (Point{10, 0}));
    EXPECT_EQ(dragged_offset(view, 0, -400), (Point{10, 265}));
    // A drag longer than the picture still lands on it.
    EXPECT_EQ(dragged_offset(view, 3000, 0), (Point{1331 - (3000 - 10) % 1331, 50}));
}

TEST(MapZoom, AnchorKeepsThePointUnderThePointer)
{
    const double fit = 0.68;
    const auto out = view_of(fit, {0, 0}, {700, 400}); // 696 x 348, pad (2, 26)
    const auto in = anchored_offset(out, 300, 200, zoomed_in_scale / fit, true);
    // The image point under the pointer, (298, 174) at the fit scale, is at the pointer after.
    const double ratio = zoomed_in_scale / fit;
    EXPECT_EQ(in,
              (Point{static_cast<int>(298 * ratio - 300), static_cast<int>(174 * ratio - 200)}));
    // Zooming out shows the top of the picture.
    const auto back = anchored_offset(view_of(1.3, in, {700, 400}), 300, 200, fit / 1.3, false);
    EXPECT_EQ(back.y, 0);
}

} // namespace
} // namespace velmora::timezone
