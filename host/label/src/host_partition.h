// Which partition of a table is the host's, and its label.
#pragma once

#include "velmora/host/label/byte_source.h"
#include "velmora/host/label/partition_table.h"
#include "velmora/host/label/vtoc.h"

#include <optional>

namespace velmora::host {

// Whether the partition starts with Linux swap: the signature that ends the first page, for
// page sizes from 4 KiB to 8 MiB.
bool holds_linux_swap(const ByteSource& disk, const Partition& partition);

std::optional<Partition> host_partition(const ByteSource& disk, const PartitionTable& table);

// read_host_label for a table already read.
std::optional<HostLabel> host_label_in(const ByteSource& disk, const PartitionTable& table,
                                       Geometry geometry);

} // namespace velmora::host
