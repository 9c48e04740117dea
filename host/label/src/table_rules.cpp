/*
 * Decides whether a partition table is consistent, and names the first rule it breaks. The reader
 * calls the smaller checks as it goes: the primaries at once, then each record and logical as the
 * walk reaches it. The writer calls check_table, which runs the same checks over a finished table
 * and adds the limits of the stored fields. Both pass in the logicals and records that came
 * earlier, so each new one is compared with those before it.
 */
#include "table_rules.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace velmora::host {
namespace {

constexpr std::uint64_t max_field = std::numeric_limits<std::uint32_t>::max();
constexpr std::uint8_t max_chs_sector = 63;
constexpr std::uint16_t max_chs_cylinder = 1023;

bool inside(const Partition& partition, std::uint64_t sector)
{
    return sector >= partition.first && sector < partition.end();
}

bool share_sectors(const Partition& one, const Partition& other)
{
    // Ranges are half-open, so neighbours do not collide: one that ends at 200 and one that starts
    // at 200 share nothing.
    return one.first < other.end() && other.first < one.end();
}

bool chs_fits(Chs chs)
{
    return chs.sector <= max_chs_sector && chs.cylinder <= max_chs_cylinder;
}

bool fields_fit(const Partition& partition)
{
    return partition.first <= max_field && partition.count <= max_field &&
           chs_fits(partition.first_chs) && chs_fits(partition.last_chs);
}

Fault check_primary(const Partition& entry, std::uint64_t disk_sectors)
{
    // Sector 0 holds the table itself.
    if (entry.first == 0)
        return Fault::covers_table;
    // The order matters: once first is known to be within the disk, the subtraction cannot wrap.
    // On a disk of 1000 sectors, first 900 allows a count of 100 but not 101.
    if (entry.first > disk_sectors || entry.count > disk_sectors - entry.first)
        return Fault::past_end;
    return Fault::none;
}

bool primaries_overlap(const std::array<Partition, primary_slots>& primary)
{
    for (std::size_t one = 0; one < primary_slots; ++one) {
        for (std::size_t other = one + 1; other < primary_slots; ++other) {
            // Unused slots may hold leftover numbers, which must not count as an overlap.
            if (primary[one].used() && primary[other].used() &&
                share_sectors(primary[one], primary[other]))
                return true;
        }
    }
    return false;
}

// A primary's sectors and a logical's count are 32-bit fields, a CHS sector 6 bits and its
// cylinder 10. A logical's first sector, stored from its record, and the chain's links need no
// check of their own: they lie within the extended partition, whose fields fit.
bool table_fields_fit(const PartitionTable& table)
{
    // Unused slots are checked too, because the writer stores all four.
    return std::all_of(table.primary.begin(), table.primary.end(), fields_fit) &&
           std::all_of(table.logical.begin(), table.logical.end(), [](const Partition& logical) {
               return logical.count <= max_field && chs_fits(logical.first_chs) &&
                      chs_fits(logical.last_chs);
           });
}

Fault check_chain(const PartitionTable& table)
{
    if (table.logical.empty())
        return Fault::none;
    const auto* extended = table.extended();
    if (!extended)
        return Fault::no_extended;
    // A chain whose first logical is not at the head keeps an empty record there.
    std::vector<std::uint64_t> records;
    // write_chain will use that sector for the empty record, so it counts as taken and no later
    // logical can place its record there.
    if (table.logical.front().record != extended->first)
        records.push_back(extended->first);
    for (std::size_t at = 0; at < table.logical.size(); ++at) {
        const auto& logical = table.logical[at];
        if (!logical.used())
            return Fault::unused_logical;
        // A reader takes an extended entry of a record for the link, whatever its slot.
        if (logical.extended())
            return Fault::extended_logical;
        // Just the logicals before this one; with itself in the span, each would overlap itself.
        const std::span<const Partition> earlier{table.logical.data(), at};
        if (const auto fault = check_logical(logical, *extended, earlier, records);
            fault != Fault::none)
            return fault;
        records.push_back(logical.record);
    }
    return Fault::none;
}

} // namespace

Fault check_primaries(const std::array<Partition, primary_slots>& primary,
                      std::uint64_t disk_sectors)
{
    for (const auto& entry : primary) {
        if (!entry.used())
            continue;
        if (const auto fault = check_primary(entry, disk_sectors); fault != Fault::none)
            return fault;
    }
    // Pairs are compared only after each used entry has passed its own range check.
    return primaries_overlap(primary) ? Fault::overlap : Fault::none;
}

Fault check_record(std::uint64_t record, std::span<const Partition> earlier)
{
    const bool in_partition = std::any_of(earlier.begin(), earlier.end(), [&](const auto& logical) {
        return inside(logical, record);
    });
    return in_partition ? Fault::record_in_partition : Fault::none;
}

Fault check_logical(const Partition& logical, const Partition& extended,
                    std::span<const Partition> earlier, std::span<const std::uint64_t> records)
{
    // The test against extended.end() comes before the subtraction, which would wrap otherwise. In
    // an extended partition of sectors 1000 to 1999, a logical at 1500 may have 500 sectors but
    // not 501.
    if (!inside(extended, logical.record) || logical.first < extended.first ||
        logical.first > extended.end() || logical.count > extended.end() - logical.first)
        return Fault::logical_outside;
    // Also catches a stored first of 0, which would put the logical on top of its own record. The
    // writer relies on this order when it stores logical.first - logical.record.
    if (logical.record >= logical.first)
        return Fault::record_in_partition;
    // The walk has already reported a repeated record as a loop, so this one matters for tables
    // about to be written.
    if (std::find(records.begin(), records.end(), logical.record) != records.end())
        return Fault::overlap;
    // A logical laid over an earlier record would let writes to its data destroy the chain.
    const bool covers_record = std::any_of(records.begin(), records.end(),
                                           [&](auto record) { return inside(logical, record); });
    if (covers_record)
        return Fault::record_in_partition;
    for (const auto& before : earlier) {
        if (share_sectors(logical, before))
            return Fault::overlap;
    }
    // The walk has made this check before it read the record; check_chain has not, and depends on
    // it here.
    return check_record(logical.record, earlier);
}

Fault check_table(const PartitionTable& table, std::uint64_t disk_sectors)
{
    if (!table_fields_fit(table))
        return Fault::too_large;
    if (const auto fault = check_primaries(table.primary, disk_sectors); fault != Fault::none)
        return fault;
    // The primaries have passed by now, so the extended partition ends within the disk, and a
    // logical inside it does too.
    return check_chain(table);
}

} // namespace velmora::host
