// The map picture against the catalogue's own coordinates: cities fall on land, on the
// picture the wizard installs.

#include "timezone/rules/map_geometry.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>
#include <host/tzatlas.h>

#include <map>
#include <string>

namespace velmora::timezone {
namespace {

struct Rgb {
    int red, green, blue;
};

// gtest builds a new fixture for each test, so each one loads and releases its own picture.
class MapPicture : public ::testing::Test {
protected:
    void SetUp() override
    {
        picture_ = gdk_pixbuf_new_from_file(WORLDMAP_PICTURE, nullptr);
        // A fatal failure here skips the test body, but TearDown still runs, which is why it
        // checks for null.
        ASSERT_NE(picture_, nullptr) << WORLDMAP_PICTURE;
    }
    void TearDown() override
    {
        if (picture_)
            g_object_unref(picture_);
    }

    Size size() const { return {gdk_pixbuf_get_width(picture_), gdk_pixbuf_get_height(picture_)}; }

    Rgb colour_at(Point p) const
    {
        // Rows may be padded, so the row step is the rowstride and not width times channels. The
        // point has to lie inside the picture, because the offset is computed straight from it.
        const guchar* pixel = gdk_pixbuf_get_pixels(picture_) +
                              p.y * gdk_pixbuf_get_rowstride(picture_) +
                              p.x * gdk_pixbuf_get_n_channels(picture_);
        return {pixel[0], pixel[1], pixel[2]};
    }

    // The map draws the land warm and the sea and the coast line blue.
    bool land_at(Point p) const
    {
        const auto c = colour_at(p);
        // A pixel with equal red and blue, such as a grey one, counts as sea.
        return c.red > c.blue;
    }

    Point pixel_of(const tz_timezone& zone) const
    {
        // The sign is kept apart from the degrees, so 0 degrees 30 minutes south still becomes
        // -0.5.
        const double latitude = coordinate_degrees(zone.latitude.sign, zone.latitude.degrees,
                                                   zone.latitude.minutes, zone.latitude.seconds);
        const double longitude = coordinate_degrees(zone.longitude.sign, zone.longitude.degrees,
                                                    zone.longitude.minutes, zone.longitude.seconds);
        return project(longitude, latitude, size());
    }

    GdkPixbuf* picture_ = nullptr;
};

// Every zone of the catalogue by name, with a copy of its record.
std::map<std::string, tz_timezone> catalogue_zones()
{
    std::map<std::string, tz_timezone> zones;
    tz_continent* continents = nullptr;
    get_tz_continents(&continents);
    for (auto* continent = continents; continent; continent = continent->next) {
        tz_country* countries = nullptr;
        get_tz_countries(&countries, continent);
        for (auto* country = countries; country; country = country->next) {
            tz_timezone* list = nullptr;
            get_timezones_by_country(&list, country);
            // emplace keeps the first record when a name turns up again under another country.
            for (auto* zone = list; zone; zone = zone->next)
                zones.emplace(zone->name, *zone);
            // The map has its own string keys and record copies by now. Pointers inside a copy,
            // such as next, are copied as addresses only, so read just plain values like the
            // coordinates from it.
            free_timezones(list);
        }
        free_tz_countries(countries);
    }
    free_tz_continents(continents);
    return zones;
}

TEST_F(MapPicture, CitiesFallOnLandWhereTheCatalogueSaysTheyAre)
{
    const auto zones = catalogue_zones();
    for (const char* name : {"Europe/Paris", "Asia/Tokyo", "America/Sao_Paulo", "Africa/Nairobi",
                             "America/Denver", "Australia/Broken_Hill", "Asia/Kolkata"}) {
        const auto found = zones.find(name);
        // This must stop the test, since found is dereferenced below; a city off the land only
        // records a failure and the loop goes on.
        ASSERT_NE(found, zones.end()) << name;
        const auto pixel = pixel_of(found->second);
        EXPECT_TRUE(land_at(pixel)) << name << " at " << pixel.x << "," << pixel.y;
    }
}

TEST_F(MapPicture, TheOpenSeaIsSea)
{
    // The map is keyed by longitude, so a second point with the same longitude would be dropped
    // silently.
    for (const auto& [longitude, latitude] :
         std::map<double, double>{{0.0, 0.0}, {-30.0, 30.0}, {-140.0, 0.0}, {80.0, -30.0}}) {
        const auto pixel = project(longitude, latitude, size());
        EXPECT_FALSE(land_at(pixel)) << longitude << "," << latitude;
    }
}

} // namespace
} // namespace velmora::timezone
