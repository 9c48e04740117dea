// The rules that a table keeps. The reader trusts nothing that breaks them, and the writer
// stores nothing that breaks them, so that what one writes the other reads back.
#pragma once

#include "velmora/host/label/fault.h"
#include "velmora/host/label/partition_table.h"

#include <array>
#include <cstdint>
#include <span>

namespace velmora::host {

// Used entries start past sector 0, end within the disk and share no sector.
Fault check_primaries(const std::array<Partition, primary_slots>& primary,
                      std::uint64_t disk_sectors);

// A chain record, against the logicals found before it: it may lie in none of them.
Fault check_record(std::uint64_t record, std::span<const Partition> earlier);

// A logical and its record, against the extended partition and the chain before it: both lie in
// the extended partition, the record before the logical's first sector, and neither shares a
// sector with an earlier logical or record.
Fault check_logical(const Partition& logical, const Partition& extended,
                    std::span<const Partition> earlier, std::span<const std::uint64_t> records);

// Everything a write needs: the rules above for the whole table, and values that fit their
// fields.
Fault check_table(const PartitionTable& table, std::uint64_t disk_sectors);

} // namespace velmora::host
