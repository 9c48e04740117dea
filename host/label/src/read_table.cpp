/*
 * Reads sector 0 into four primaries, checks them, and then follows the chain of logicals if one
 * primary is extended. A fault up to the primary checks yields no table at all.
 */
#include "logical_chain.h"
#include "mbr_record.h"
#include "sector.h"
#include "table_rules.h"
#include "velmora/host/label/partition_table.h"

#include <utility>

namespace velmora::host {
namespace {

Partition primary_of(const RecordEntry& entry)
{
    // A primary has no chain record of its own, so its record is 0.
    return {entry.boot, entry.type, entry.first_chs, entry.last_chs, entry.first, entry.count, 0};
}

} // namespace

TableRead read_table(const ByteSource& disk)
{
    if (disk.size() < sector_bytes)
        return {std::nullopt, Fault::short_disk};
    const auto mbr = read_sector(disk, 0);
    if (!mbr)
        return {std::nullopt, Fault::unreadable};
    if (!has_signature(*mbr))
        return {std::nullopt, Fault::no_signature};

    PartitionTable table;
    for (std::size_t slot = 0; slot < primary_slots; ++slot)
        table.primary[slot] = primary_of(get_entry(*mbr, slot));
    // Must pass before the chain is read, because the walk takes the extended partition's bounds
    // as its limits.
    if (const auto fault = check_primaries(table.primary, sector_count(disk)); fault != Fault::none)
        return {std::nullopt, fault};

    const auto* extended = table.extended();
    if (!extended)
        return {std::move(table), Fault::none};
    auto chain = read_chain(disk, *extended);
    table.logical = std::move(chain.logical);
    // A chain fault comes with the table, which holds the primaries and the logicals accepted
    // before it.
    return {std::move(table), chain.fault};
}

} // namespace velmora::host
