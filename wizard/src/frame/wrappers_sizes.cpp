// Sizes between MiB, as the records hold them, and GB, as the user sees them.

#include "precondition.h"
#include "sizes_rounding.h"
#include "wrappers.h"

#include <cmath>
#include <limits>

namespace {

constexpr float mib_per_gib = 1024.0f;
constexpr int recommended_rounding_mib = 512;
constexpr int mib_to_gib_shift = 10;

} // namespace

gfloat orchestrator_om_round_mbtogb(uint32_t sizemb)
{
    // Printed and read back, as the user would type it: one decimal, rounded as printf rounds.
    // The ASCII forms keep the point whatever the locale's decimal separator.
    const double gb = static_cast<float>(sizemb) / mib_per_gib;
    gchar text[G_ASCII_DTOSTR_BUF_SIZE];
    g_ascii_formatd(text, sizeof text, "%.1f", gb);
    return static_cast<gfloat>(g_ascii_strtod(text, nullptr));
}

uint32_t orchestrator_om_gbtomb(gfloat sizegb)
{
    const float mib = sizegb * mib_per_gib;
    // Below 0, NaN or past the field's range the conversion would be undefined.
    if (!(mib > 0))
        return 0;
    if (mib >= static_cast<float>(std::numeric_limits<uint32_t>::max()))
        return std::numeric_limits<uint32_t>::max();
    return static_cast<uint32_t>(mib);
}

void orchestrator_om_set_partition_sizegb(partition_info* partition, gfloat size)
{
    if (!partition)
        return;
    if (!precondition(size >= 0, __func__, "size >= 0"))
        return;
    partition->partition_size = orchestrator_om_gbtomb(size);
}

float round_up_to_tenth(float gb)
{
    const float tenths = std::round(gb * 10.0f) / 10.0f;
    return gb > tenths ? static_cast<float>(static_cast<double>(tenths) + 0.1) : tenths;
}

float whole_gigabytes(uint64_t mib)
{
    return static_cast<float>((mib + recommended_rounding_mib) >> mib_to_gib_shift);
}

gfloat orchestrator_om_get_mininstall_sizegb(gboolean roundup)
{
    const float gb = static_cast<float>(orchestrator_om_get_mininstall_sizemb()) / mib_per_gib;
    return roundup ? round_up_to_tenth(gb) : gb;
}

gfloat orchestrator_om_get_recommended_sizegb()
{
    return whole_gigabytes(orchestrator_om_get_recommended_sizemb());
}

gint orchestrator_om_get_free_spacegb(om_handle handle, disk_info* diskinfo, gfloat* freespace)
{
    if (!diskinfo || !diskinfo->disk_name)
        return -1;
    disk_partition_info* table = om_get_disk_partition_info(handle, diskinfo->disk_name);
    if (!table)
        return -1;
    gfloat used = 0;
    for (int index = 0; index < FD_NUMPART; ++index)
        used += orchestrator_om_get_partition_sizegb(&table->pinfo[index]);
    *freespace = orchestrator_om_get_disk_sizegb(diskinfo) - used;
    om_free_disk_partition_info(handle, table);
    return 0;
}
