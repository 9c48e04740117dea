#include "logical_chain.h"

#include "mbr_record.h"
#include "sector.h"
#include "table_rules.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace velmora::host {
namespace {

// A chain is a list on disk that any byte can send anywhere. Loops are caught by the records
// already passed; this bounds a chain that never loops but does not end either.
constexpr std::size_t max_chain_records = 128;

struct ChainRecord {
    std::optional<RecordEntry> data;
    std::optional<RecordEntry> link;
};

bool is_extended_type(std::uint8_t type)
{
    return type == type_extended || type == type_extended_lba;
}

// Tools put the logical in the first entry and the link in the second; a record laid out
// otherwise is read by kind: the first extended entry links, the first other entry is data.
ChainRecord parse_record(const Sector& sector)
{
    ChainRecord record;
    for (std::size_t slot = 0; slot < record_entry_slots; ++slot) {
        const auto entry = get_entry(sector, slot);
        if (entry.type == type_unused || entry.count == 0)
            continue;
        auto& kind = is_extended_type(entry.type) ? record.link : record.data;
        if (!kind)
            kind = entry;
    }
    return record;
}

Partition logical_of(const RecordEntry& entry, std::uint64_t record)
{
    return {entry.boot,           entry.type,  entry.first_chs, entry.last_chs,
            record + entry.first, entry.count, record};
}

struct Walk {
    const ByteSource& disk;
    const Partition& extended;
    ChainRead chain;
    std::vector<std::uint64_t> records;

    // Reads the record; on success, where its link points, or nothing at the chain's end.
    std::optional<std::uint64_t> visit(std::uint64_t record);
    std::optional<std::uint64_t> fail(Fault fault)
    {
        chain.fault = fault;
        return std::nullopt;
    }
};

std::optional<std::uint64_t> Walk::visit(std::uint64_t record)
{
    if (records.size() == max_chain_records)
        return fail(Fault::chain_too_long);
    if (std::find(records.begin(), records.end(), record) != records.end())
        return fail(Fault::chain_loop);
    if (const auto fault = check_record(record, chain.logical); fault != Fault::none)
        return fail(fault);
    const auto sector = read_sector(disk, record);
    if (!sector)
        return fail(Fault::unreadable);
    if (!has_signature(*sector))
        return fail(Fault::chain_bad_record);
    const auto parsed = parse_record(*sector);
    if (parsed.data) {
        const auto logical = logical_of(*parsed.data, record);
        if (const auto fault = check_logical(logical, extended, chain.logical, records);
            fault != Fault::none)
            return fail(fault);
        chain.logical.push_back(logical);
    }
    records.push_back(record);
    if (!parsed.link)
        return std::nullopt;
    const auto next = extended.first + parsed.link->first;
    if (next >= extended.end())
        return fail(Fault::chain_out_of_range);
    return next;
}

RecordEntry data_entry(const Partition& logical)
{
    return {logical.boot,
            logical.type,
            logical.first_chs,
            logical.last_chs,
            static_cast<std::uint32_t>(logical.first - logical.record),
            static_cast<std::uint32_t>(logical.count)};
}

// The link covers the next record and its logical, as every tool writes it.
RecordEntry link_entry(const Partition& next, const Partition& extended, Geometry geometry)
{
    return {0,
            type_extended,
            chs_of(next.record, geometry),
            chs_of(next.end() - 1, geometry),
            static_cast<std::uint32_t>(next.record - extended.first),
            static_cast<std::uint32_t>(next.end() - next.record)};
}

Sector chain_record(const PartitionTable& table, std::size_t at, Geometry geometry)
{
    Sector sector{};
    put_entry(sector, 0, data_entry(table.logical[at]));
    if (at + 1 < table.logical.size())
        put_entry(sector, 1, link_entry(table.logical[at + 1], *table.extended(), geometry));
    put_signature(sector);
    return sector;
}

} // namespace

ChainRead read_chain(const ByteSource& disk, const Partition& extended)
{
    Walk walk{disk, extended, {}, {}};
    auto record = walk.visit(extended.first);
    while (record)
        record = walk.visit(*record);
    return std::move(walk.chain);
}

bool write_chain(ByteDevice& disk, const PartitionTable& table, Geometry geometry)
{
    // Back to front, so that each record is in place before the one that links to it.
    for (auto at = table.logical.size(); at-- > 0;) {
        if (!write_sector(disk, table.logical[at].record, chain_record(table, at, geometry)))
            return false;
    }
    const auto& extended = *table.extended();
    if (!table.logical.empty() && table.logical.front().record == extended.first)
        return true;
    // The head of the chain is always the extended partition's first sector: an empty record
    // there ends the chain at once, or links to the first logical's record.
    Sector head{};
    if (!table.logical.empty())
        put_entry(head, 1, link_entry(table.logical.front(), extended, geometry));
    put_signature(head);
    return write_sector(disk, extended.first, head);
}

} // namespace velmora::host
