// One table record: sector 0 of the disk, or a chain record of a logical partition. Both have
// four sixteen-byte entries at byte 446 and the signature 55 AA at byte 510; what lies before
// the entries (boot code, disk id) is not ours.
#pragma once

#include "sector.h"
#include "velmora/host/label/geometry.h"

#include <cstddef>
#include <cstdint>

namespace velmora::host {

inline constexpr std::size_t record_entry_slots = 4;

// An entry as stored: its sectors count from a base that depends on the record.
struct RecordEntry {
    std::uint8_t boot = 0;
    std::uint8_t type = 0;
    Chs first_chs{};
    Chs last_chs{};
    std::uint32_t first = 0;
    std::uint32_t count = 0;
};

RecordEntry get_entry(const Sector& record, std::size_t slot);
void put_entry(Sector& record, std::size_t slot, const RecordEntry& entry);

bool has_signature(const Sector& record);
void put_signature(Sector& record);

} // namespace velmora::host
