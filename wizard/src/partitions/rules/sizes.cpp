/*
 * Converts between the MiB of the tables and the GB on screen. Rounding loses MiB: 1587 MiB shows
 * as 1.5 GB, and 1.5 GB written back is 1536 MiB.
 */
#include "sizes.h"

#include <charconv>
#include <cmath>

namespace velmora::partitions {

namespace {
constexpr float gb_per_mib = 1.0F / 1024.0F;
constexpr float mib_per_gb = 1024.0F;
} // namespace

float sizegb_of(std::uint32_t mib)
{
    return static_cast<float>(mib) * gb_per_mib;
}

// to_chars rounds the exact binary value as "%.1f" does, and ignores the locale.
double one_decimal(double value)
{
    char text[64];
    const auto printed =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 1);
    double back = 0;
    std::from_chars(text, printed.ptr, back);
    return back;
}

float round_mbtogb(std::uint32_t mib)
{
    return static_cast<float>(one_decimal(sizegb_of(mib)));
}

std::uint32_t gbtomb(float gb)
{
    const float mib = gb * mib_per_gb;
    // Negative and NaN values fail the comparison and give 0, which keeps them out of the unsigned
    // cast.
    return mib > 0 ? static_cast<std::uint32_t>(mib) : 0;
}

void set_partition_sizegb(partition_info* entry, float gb)
{
    // NaN needs its own test because it is not less than 0; without it the entry's size would be
    // overwritten with 0.
    if (!entry || std::isnan(gb) || gb < 0)
        return;
    entry->partition_size = gbtomb(gb);
}

} // namespace velmora::partitions
