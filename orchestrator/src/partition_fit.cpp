// The check of a laid-out table: what the layout produced must be a table the disk can hold.
#include "om_misc.h"
#include "partition_layout.h"
#include "partition_table.h"

#include <algorithm>
#include <array>

namespace velmora::maestral {
namespace {

// The end is one past the last sector, so a range with equal start and end is empty.
struct Bounds {
    std::uint64_t start;
    std::uint64_t end;
};

// Logs why the entry is refused and returns false every time, so that a check can end in a call to
// it and still yield the right result.
bool misfit(const partition_info& entry, int slot, const char* why)
{
    om_debug.print(
        LS_DBGLVL_ERR,
        "Partition %d (%02X) at sector %llu with %llu sectors %s; the layout is refused\n",
        slot + 1, entry.partition_type, static_cast<unsigned long long>(entry.partition_offset_sec),
        static_cast<unsigned long long>(entry.partition_size_sec), why);
    return false;
}

// The entry lies inside the bounds, its size counted without wrapping.
bool inside(const partition_info& entry, const Bounds& bounds)
{
    // The start is held against the end first, so the subtraction cannot drop below zero. With
    // bounds 0 to 1000, an entry at 900 with 100 sectors fits and one with 101 does not.
    return entry.partition_offset_sec >= bounds.start && entry.partition_offset_sec <= bounds.end &&
           entry.partition_size_sec <= bounds.end - entry.partition_offset_sec;
}

bool entry_fits(const partition_info& entry, int slot, const Bounds& disk,
                const partition_info* extended)
{
    if (entry.partition_size_sec == 0)
        return misfit(entry, slot, "has no sectors");
    if (!is_logical_slot(slot))
        return inside(entry, disk) || misfit(entry, slot, "does not fit the disk");
    const Bounds room =
        extended ? Bounds{extended->partition_offset_sec, end_of(*extended)} : Bounds{0, 0};
    // Without an extended partition the test stops before the empty room is looked at, and the
    // logical entry is refused.
    return (extended && inside(entry, room)) ||
           misfit(entry, slot, "does not fit the extended partition");
}

// Within one group no two entries share a sector.
bool no_overlap(const disk_partition_info& table, int first, int last)
{
    std::array<int, OM_NUMPART> slots{};
    std::size_t count = 0;
    for (int slot = first; slot < last; ++slot)
        if (is_used_partition(table.pinfo[slot]))
            slots[count++] = slot;
    // Once the slots are ordered by start, comparing neighbours is enough: fits_disk has already
    // refused used entries without sectors, so the ends rise along with the starts.
    std::stable_sort(slots.begin(), slots.begin() + count, [&](int one, int other) {
        return table.pinfo[one].partition_offset_sec < table.pinfo[other].partition_offset_sec;
    });
    for (std::size_t index = 1; index < count; ++index) {
        const partition_info& before = table.pinfo[slots[index - 1]];
        if (end_of(before) > table.pinfo[slots[index]].partition_offset_sec)
            return misfit(table.pinfo[slots[index]], slots[index], "overlaps another partition");
    }
    return true;
}

} // namespace

bool fits_disk(const Layout& layout)
{
    const Bounds disk{0, layout.disk.disk_size_sec};
    const partition_info* extended = get_extended_partition_info(layout.table);
    for (int slot = 0; slot < layout.slots; ++slot) {
        const partition_info& entry = layout.table.pinfo[slot];
        if (is_used_partition(entry) && !entry_fits(entry, slot, disk, extended))
            return false;
    }
    // The groups are checked apart because logical partitions lie inside the extended one, which
    // would otherwise count as an overlap. When only the primary slots matter, the second range is
    // empty.
    return no_overlap(layout.table, 0, FD_NUMPART) &&
           no_overlap(layout.table, first_logical_slot, layout.slots);
}

} // namespace velmora::maestral
