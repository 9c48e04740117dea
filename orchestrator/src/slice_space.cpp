/*
 * Works out which sectors of the slice area are free. The area's size comes from the backup slice
 * or, without one, from the partition table or disk; the present, unreserved slices are then
 * copied, sorted by offset and walked once to collect the gaps between them. The committed table
 * is only read, so the result is a snapshot that must be rebuilt after an edit. The target must
 * have a slice table, since it is dereferenced without a check.
 */
#include "slice_space.h"

#include "om_misc.h"
#include "partition_table.h"
#include "slice_table.h"

#include <algorithm>
#include <array>
#include <optional>

namespace velmora::maestral {
namespace {

// The label keeps two cylinders at the end of its partition for alternates.
constexpr std::uint64_t alternate_cylinders = 2;

long long as_signed(std::uint64_t value)
{
    return static_cast<long long>(value);
}

struct AreaSource {
    std::uint64_t sectors;
    const char* what; // "partition" or "disk"
};

// Takes the first partition of the install type, or the whole disk when the table has none. Only a
// missing partition table gives no answer.
std::optional<AreaSource> area_source(const target_disk_info& target)
{
    if (!target.dparts) {
        om_debug.print(LS_DBGLVL_ERR, "No partition table is committed for the slices\n");
        return std::nullopt;
    }
    for (const auto& entry : target.dparts->pinfo)
        if (entry.partition_type == OM_PTYPE_BRENVIK2)
            return AreaSource{entry.partition_size_sec, "partition"};
    return AreaSource{target.dinfo.disk_size_sec, "disk"};
}

// The size of the area: slice 2 where it exists, else the install partition without its
// alternate cylinders.
std::optional<std::uint64_t> area_size(const target_disk_info& target)
{
    const disk_slice_info& table = *target.dslices;
    const int backup = present_slice(table, backup_slice);
    // The backup slice's size is used as it stands, with no cylinders taken off and no partition
    // table needed.
    if (backup >= 0)
        return table.sinfo[backup].slice_size;
    const auto source = area_source(target);
    if (!source)
        return std::nullopt;
    const std::uint64_t cylinder = target.dinfo.disk_cyl_size;
    const std::uint64_t reduction = alternate_cylinders * cylinder;
    // The comparison keeps the unsigned subtraction from wrapping. With a cylinder of 16065
    // sectors the reduction is 32130, so 1000000 sectors become 967870 and 20000 become 0.
    const std::uint64_t size = source->sectors > reduction ? source->sectors - reduction : 0;
    om_debug.print(LS_DBGLVL_INFO,
                   "Slice size reduced by 2 cylinders (1 cyl=%lu sectors) from %llu to %llu "
                   "sectors (diff %llu) based on %s size %llu sectors\n",
                   static_cast<unsigned long>(cylinder),
                   static_cast<unsigned long long>(source->sectors),
                   static_cast<unsigned long long>(size),
                   static_cast<unsigned long long>(source->sectors - size), source->what,
                   static_cast<unsigned long long>(source->sectors));
    return size;
}

// Holds copies, so sorting leaves the order of the committed table alone. Only the first count
// entries are meaningful.
struct Sorted {
    std::array<slice_info, NDKMAP> slices{};
    std::size_t count = 0;
};

Sorted sorted_slices(const disk_slice_info& table)
{
    Sorted sorted;
    // Reserved slices are left out, so they neither use up space nor count as overlaps.
    for (const auto& slice : table.sinfo)
        if (is_present(slice) && !is_reserved_slice(slice.slice_id))
            sorted.slices[sorted.count++] = slice;
    std::stable_sort(sorted.slices.begin(), sorted.slices.begin() + sorted.count,
                     [](const slice_info& one, const slice_info& other) {
                         return one.slice_offset < other.slice_offset;
                     });
    return sorted;
}

void log_sorted(const Sorted& sorted)
{
    om_debug.print(LS_DBGLVL_INFO, "Sorted slices table:\n");
    if (sorted.count == 0) {
        om_debug.print(LS_DBGLVL_INFO, "\tno slices in sorted table\n");
        return;
    }
    om_debug.print(LS_DBGLVL_INFO, "\tslice      offset        size offset+size\n");
    for (std::size_t index = 0; index < sorted.count; ++index) {
        const slice_info& slice = sorted.slices[index];
        om_debug.print(LS_DBGLVL_INFO, "\t%5d %11lld %11lld %11lld\n", slice.slice_id,
                       as_signed(slice.slice_offset), as_signed(slice.slice_size),
                       as_signed(end_of(slice)));
    }
}

// The end must not lie below the start, because the length is an unsigned difference.
void append(SliceRegions& regions, std::uint64_t start, std::uint64_t end)
{
    regions.append({start, end - start});
}

} // namespace

// With an area of 1000 sectors and slices at 100 with size 200 and at 400 with size 300, the free
// regions are 0 to 100, 300 to 400 and 700 to 1000.
SliceSpace build_slice_space(const target_disk_info& target)
{
    SliceSpace space;
    const auto area = area_size(target);
    if (!area) {
        space.outcome = SpaceOutcome::no_area;
        return space;
    }
    const Sorted sorted = sorted_slices(*target.dslices);
    log_sorted(sorted);
    // Returning here also keeps the first and last entries read below within the sorted range.
    if (sorted.count == 0) {
        append(space.regions, 0, *area);
        return space;
    }
    if (sorted.slices[0].slice_offset != 0)
        append(space.regions, 0, sorted.slices[0].slice_offset);
    for (std::size_t index = 1; index < sorted.count; ++index) {
        const std::uint64_t end = end_of(sorted.slices[index - 1]);
        const std::uint64_t next = sorted.slices[index].slice_offset;
        // Comparing neighbours is enough, because the slices are sorted and the walk stops at the
        // first overlap. Slices that merely touch, with next equal to end, leave no region.
        if (next < end) {
            om_debug.print(LS_DBGLVL_ERR,
                           "User is requesting overlapping slices, which is illegal.\n");
            space.outcome = SpaceOutcome::overlapping;
            return space;
        }
        if (next > end)
            append(space.regions, end, next);
    }
    const std::uint64_t last_end = end_of(sorted.slices[sorted.count - 1]);
    // A last slice that reaches or passes the end of the area adds no region and does not change
    // the outcome.
    if (last_end < *area)
        append(space.regions, last_end, *area);
    return space;
}

void log_regions(const SliceRegions& regions)
{
    // Skips the walk over the regions when the messages would not be written.
    if (!DebugWriter::admits(LS_DBGLVL_INFO))
        return;
    om_debug.print(LS_DBGLVL_INFO, "Free space fragments - count %d:\n",
                   static_cast<int>(regions.size()));
    if (regions.size() == 0) {
        om_debug.print(LS_DBGLVL_INFO, "\tentire disk/partition now in use\n");
        return;
    }
    om_debug.print(LS_DBGLVL_INFO, "\t     offset        size offset+size\n");
    for (const Region& region : regions.view())
        om_debug.print(LS_DBGLVL_INFO, "\t%11lld %11lld %11lld\n", as_signed(region.start),
                       as_signed(region.size), as_signed(region.start + region.size));
}

} // namespace velmora::maestral
