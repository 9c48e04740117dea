// Sizes as the editor shows them: GB with one decimal, from and to the MiB of the tables. Every
// number is printed and read back without the locale, so a decimal comma changes nothing.
#pragma once

#include "orchestrator_api.h"

#include <cstdint>

namespace velmora::partitions {

// MiB as GB, unrounded, in single precision.
float sizegb_of(std::uint32_t mib);
// The value printed with one decimal and read back.
double one_decimal(double value);
// MiB as GB with one decimal, as printed.
float round_mbtogb(std::uint32_t mib);
// GB as MiB, truncated toward zero.
std::uint32_t gbtomb(float gb);
// Writes GB into the entry's MiB size; negative or NaN sizes are refused.
void set_partition_sizegb(partition_info* entry, float gb);

} // namespace velmora::partitions
