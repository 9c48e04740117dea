/*
 * Builds a partition with its CHS addresses derived from its sector range, and finds a table's
 * extended partition.
 */
#include "velmora/host/label/partition_table.h"

#include <algorithm>

namespace velmora::host {

Partition make_partition(std::uint8_t type, std::uint64_t first, std::uint64_t count,
                         Geometry geometry)
{
    Partition partition;
    partition.type = type;
    partition.first = first;
    partition.count = count;
    // An empty partition has no last sector: with first and count both 0, first + count - 1 would
    // wrap. The CHS fields then keep their defaults.
    if (count != 0 && geometry.valid()) {
        partition.first_chs = chs_of(first, geometry);
        partition.last_chs = chs_of(first + count - 1, geometry);
    }
    return partition;
}

const Partition* PartitionTable::extended() const
{
    const auto found = std::find_if(primary.begin(), primary.end(), [](const Partition& entry) {
        return entry.used() && entry.extended();
    });
    // The pointer leads into this table's own array, so it lasts no longer than the table.
    return found == primary.end() ? nullptr : &*found;
}

} // namespace velmora::host
