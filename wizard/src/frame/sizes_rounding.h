#pragma once

// The roundings of the installation's sizes in GB, apart from where the sizes come from.

#include <cstdint>

// Up to the next tenth of a GB, so that a size offered is never below the minimum.
float round_up_to_tenth(float gb);
// MiB to whole GB, halves up.
float whole_gigabytes(uint64_t mib);
