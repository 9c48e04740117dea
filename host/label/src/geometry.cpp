/*
 * Checks a geometry, splits a sector number into cylinder, head and sector, and counts a
 * partition's whole cylinders. chs_of divides by the geometry's values without testing them, so
 * valid() must hold before the call; partition_geometry makes that test itself.
 */
#include "velmora/host/label/geometry.h"

#include <algorithm>
#include <limits>

namespace velmora::host {
namespace {

constexpr std::uint32_t max_heads = 255;
constexpr std::uint32_t max_track_sectors = 63;
constexpr std::uint16_t max_cylinder = 1023;
// The host keeps two cylinders at the end of its partition for remapping bad sectors.
constexpr std::uint32_t alternate_cylinders = 2;

} // namespace

bool Geometry::valid() const
{
    return heads >= 1 && heads <= max_heads && sectors >= 1 && sectors <= max_track_sectors;
}

Chs chs_of(std::uint64_t sector, Geometry geometry)
{
    const auto cylinder = sector / geometry.cylinder_sectors();
    // With 255 heads and 63 sectors a cylinder has 16065 sectors, so sector 16450560 is the first
    // to get the largest address.
    if (cylinder > max_cylinder) {
        return {static_cast<std::uint8_t>(geometry.heads - 1),
                static_cast<std::uint8_t>(geometry.sectors), max_cylinder};
    }
    const auto in_cylinder = sector % geometry.cylinder_sectors();
    // In the same geometry sector 2048 gives cylinder 0, head 2048 / 63 = 32 and sector 2048 % 63
    // + 1 = 33.
    return {static_cast<std::uint8_t>(in_cylinder / geometry.sectors),
            static_cast<std::uint8_t>(in_cylinder % geometry.sectors + 1),
            static_cast<std::uint16_t>(cylinder)};
}

std::optional<PartitionGeometry> partition_geometry(std::uint64_t partition_sectors,
                                                    Geometry geometry)
{
    if (!geometry.valid())
        return std::nullopt;
    // The cap keeps the cast to 32 bits below from dropping the high bits of a huge count.
    const auto cylinders = std::min<std::uint64_t>(partition_sectors / geometry.cylinder_sectors(),
                                                   std::numeric_limits<std::uint32_t>::max());
    // This also keeps the subtraction below from wrapping. 1000000 sectors make 62 whole cylinders
    // of 16065, so 60 hold data.
    if (cylinders <= alternate_cylinders)
        return std::nullopt;
    const auto physical = static_cast<std::uint32_t>(cylinders);
    return PartitionGeometry{physical - alternate_cylinders, alternate_cylinders, physical,
                             geometry.heads, geometry.sectors};
}

} // namespace velmora::host
