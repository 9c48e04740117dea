// The label's bytes in its sector.
#pragma once

#include "sector.h"
#include "velmora/host/label/vtoc.h"

#include <optional>

namespace velmora::host {

// Nothing unless both magic numbers, the version and the checksum are right and the label has
// at most sixteen slices.
std::optional<Vtoc> decode_vtoc(const Sector& sector);

// Sets every field that the label names, and the checksum last; other bytes stay. The label has
// passed check_vtoc.
void encode_vtoc(Sector& sector, const Vtoc& vtoc);

// Whether the label can be stored for a partition of this many sectors.
Fault check_vtoc(const Vtoc& vtoc, std::uint64_t partition_sectors);

} // namespace velmora::host
