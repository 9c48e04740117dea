/*
 * Finds the stretches of sectors that no partition occupies, for the primary slots or for the
 * logical ones. The span to search is fixed first, then the entries are sorted by start, and one
 * pass records the gap before the first entry, those between neighbours and the one after the
 * last. The target is only read and the regions are returned by value, so a result describes the
 * table as it was at the call and has to be built again after an edit.
 */
#include "partition_space.h"

#include "om_misc.h"
#include "partition_table.h"

#include <algorithm>
#include <array>

namespace velmora::maestral {
namespace {

struct Span {
    std::uint64_t start;
    std::uint64_t size;
    std::uint64_t end() const { return start + size; }
};

// What a region is measured against: the sectors of an entry.
struct Placed {
    std::uint64_t start;
    std::uint64_t size;
    std::uint64_t end() const { return start + size; }
};

// Takes the sector count or, when that is zero, the MiB size: 100 MiB give 204800 sectors. With
// both at zero there is nothing to measure against, and no table is built.
std::optional<Span> primary_span(const target_disk_info& target)
{
    const disk_info& disk = target.dinfo;
    const std::uint64_t size =
        disk.disk_size_sec ? disk.disk_size_sec : disk.disk_size * sectors_per_mib;
    if (size == 0) {
        om_debug.print(LS_DBGLVL_ERR,
                       "User is requesting partition changes, requiring a known disk size, but "
                       "the target disk size (%s) is unknown. Cannot continue installation.\n",
                       disk.disk_name ? disk.disk_name : "");
        return std::nullopt;
    }
    return Span{0, size};
}

std::optional<Span> logical_span(const disk_partition_info& table)
{
    const partition_info* extended = get_extended_partition_info(table);
    if (!extended || extended->partition_size_sec == 0) {
        om_debug.print(LS_DBGLVL_ERR,
                       "system error: failed to find extended partition definition\n");
        return std::nullopt;
    }
    om_debug.print(LS_DBGLVL_INFO, "extended partition: start %lld size %lld\n",
                   static_cast<long long>(extended->partition_offset_sec),
                   static_cast<long long>(extended->partition_size_sec));
    return Span{extended->partition_offset_sec, extended->partition_size_sec};
}

struct Sorted {
    std::array<Placed, OM_NUMPART> parts{};
    std::size_t count = 0;
};

// The entries of the group that have a MiB size, by first sector; equal starts keep slot order.
Sorted sorted_parts(const disk_partition_info& table, Group group)
{
    Sorted sorted;
    const int first = group == Group::primary ? 0 : first_logical_slot;
    const int last = group == Group::primary ? FD_NUMPART : OM_NUMPART;
    // The MiB size decides here, not the type, so an entry set to zero MiB counts as free space
    // even if its sector fields still hold values.
    for (int slot = first; slot < last; ++slot) {
        const auto& entry = table.pinfo[slot];
        if (entry.partition_size != 0)
            sorted.parts[sorted.count++] = {entry.partition_offset_sec, entry.partition_size_sec};
    }
    std::stable_sort(
        sorted.parts.begin(), sorted.parts.begin() + sorted.count,
        [](const Placed& one, const Placed& other) { return one.start < other.start; });
    return sorted;
}

// The end must not lie before the start, because the unsigned size would wrap; the callers test
// for a real gap first.
void append(PartitionRegions& regions, std::uint64_t start, std::uint64_t end)
{
    const auto index = static_cast<int>(regions.size());
    if (regions.append({start, end - start}))
        om_debug.print(LS_DBGLVL_INFO, "free space table %d offset %lld size %lld\n", index,
                       static_cast<long long>(start), static_cast<long long>(end - start));
}

// A logical partition needs its chain record ahead of it, so a gap at the start of the extended
// partition counts only when it is larger than that, and a gap before a logical partition ends
// where that partition's record room begins.
std::uint64_t chain_allowance(Group group)
{
    return group == Group::logical ? logical_pad : 0;
}

} // namespace

std::optional<PartitionRegions> build_free_space_table(const target_disk_info& target, Group group)
{
    if (!target.dparts)
        return std::nullopt;
    const auto span = group == Group::primary ? primary_span(target) : logical_span(*target.dparts);
    if (!span)
        return std::nullopt;
    const Sorted sorted = sorted_parts(*target.dparts, group);
    PartitionRegions regions;
    if (sorted.count == 0) {
        append(regions, span->start, span->end());
        return regions;
    }
    const std::uint64_t allowance = chain_allowance(group);
    // With a record room of 63 and an extended partition at sector 1000, a first logical partition
    // at 1063 leaves no region, while one at 2000 leaves 1000 to 1937.
    if (sorted.parts[0].start > span->start + allowance)
        append(regions, span->start, sorted.parts[0].start - allowance);
    for (std::size_t index = 1; index < sorted.count; ++index) {
        const std::uint64_t end = sorted.parts[index - 1].end();
        const std::uint64_t next = sorted.parts[index].start;
        // An overlap gives up the whole result, including the regions already found. Neighbours
        // that merely touch pass this test and leave no region between them.
        if (next < end) {
            om_debug.print(LS_DBGLVL_ERR,
                           "User is requesting overlapping partitions, which is illegal.\n");
            return std::nullopt;
        }
        if (next > end + allowance)
            append(regions, end, next - allowance);
    }
    // No partition follows the last one, so no record room is held back from the tail. An entry
    // that reaches or passes the end of the span leaves no tail.
    const std::uint64_t last_end = sorted.parts[sorted.count - 1].end();
    if (last_end < span->end())
        append(regions, last_end, span->end());
    return regions;
}

} // namespace velmora::maestral
