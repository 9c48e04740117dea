// The chain of logical partitions inside the extended partition. Each record holds one entry for
// its logical, counted from the record itself, and one link to the next record, counted from the
// extended partition's first sector; a record without a link ends the chain.
#pragma once

#include "velmora/host/label/byte_source.h"
#include "velmora/host/label/fault.h"
#include "velmora/host/label/partition_table.h"

#include <vector>

namespace velmora::host {

struct ChainRead {
    std::vector<Partition> logical;
    Fault fault = Fault::none; // what ended the walk early
};

ChainRead read_chain(const ByteSource& disk, const Partition& extended);

// Writes one record for each logical of the table, and an empty one at the extended partition's
// first sector when no logical's record is there. The table has passed check_table.
bool write_chain(ByteDevice& disk, const PartitionTable& table, Geometry geometry);

} // namespace velmora::host
