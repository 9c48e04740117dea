// Mode 1 of the layout: a created or resized partition goes right after its predecessor by order,
// from the second cylinder for the first primary and 63 sectors on for a logical one, and stops
// where an unchanged successor or the end of its group begins.
#include "om_misc.h"
#include "partition_layout.h"
#include "partition_table.h"

#include <algorithm>
#include <optional>

namespace velmora::maestral {
namespace {

// The highest sector count that a table entry can address.
constexpr std::uint64_t addressable_sectors = 0xFFFFFFFFULL;
constexpr int max_order = OM_NUMPART;

long long as_signed(std::uint64_t value)
{
    return static_cast<long long>(value);
}

struct Group {
    int first;
    int last; // one past
};

Group group_of(int slot)
{
    return is_logical_slot(slot) ? Group{first_logical_slot, OM_NUMPART} : Group{0, FD_NUMPART};
}

// The slot of the group with this order, used or not; -1 when none has it.
int slot_with_order(const disk_partition_info& table, Group group, int order)
{
    for (int slot = group.first; slot < group.last; ++slot)
        if (table.pinfo[slot].partition_order == order)
            return slot;
    return -1;
}

// The used slot with the highest order in the group, the highest slot among equals.
int last_of_group(const disk_partition_info& table, Group group)
{
    int last = -1;
    for (int slot = group.first; slot < group.last; ++slot)
        if (is_used_partition(table.pinfo[slot]) &&
            (last < 0 || table.pinfo[slot].partition_order >= table.pinfo[last].partition_order))
            last = slot;
    return last;
}

// The next used entry of all 36 by order, or -1.
int successor_of(const disk_partition_info& table, int order)
{
    for (int next = order + 1; next <= max_order; ++next)
        for (int slot = 0; slot < OM_NUMPART; ++slot)
            if (is_used_partition(table.pinfo[slot]) && table.pinfo[slot].partition_order == next)
                return slot;
    return -1;
}

bool broken(const char* what, int slot)
{
    om_debug.print(LS_DBGLVL_ERR, "Partition %d cannot be laid out: %s\n", slot + 1, what);
    return false;
}

struct Start {
    std::uint64_t sector;
    std::uint64_t reference; // what a logical partition keeps its chain record after
};

std::optional<Start> start_of(const Layout& layout, int slot)
{
    const partition_info& entry = layout.table.pinfo[slot];
    const Group group = group_of(slot);
    const int order = entry.partition_order;
    if (!is_logical_slot(slot) && order == 1) {
        const std::uint64_t cylinder = layout.disk.disk_cyl_size;
        om_debug.print(LS_DBGLVL_INFO,
                       "%d (%02X) is the first primary partition - will start at the 2nd "
                       "cylinder (sector %lld)\n",
                       slot, entry.partition_type, as_signed(cylinder));
        return Start{cylinder, cylinder};
    }
    if (is_logical_slot(slot) && order == first_logical_order) {
        const partition_info* extended = get_extended_partition_info(layout.table);
        if (!extended)
            return std::nullopt;
        om_debug.print(LS_DBGLVL_INFO, "[%d] (%02X) is the first logical partition\n", slot,
                       entry.partition_type);
        return Start{extended->partition_offset_sec, extended->partition_offset_sec};
    }
    const int before = slot_with_order(layout.table, group, order - 1);
    if (before < 0)
        return std::nullopt;
    const std::uint64_t end = end_of(layout.table.pinfo[before]);
    return Start{end, end};
}

void place_at(const Layout& layout, int slot, const Start& start)
{
    partition_info& entry = layout.table.pinfo[slot];
    if (!is_logical_slot(slot) && entry.partition_order == 1) {
        const auto cylinder_mib =
            static_cast<std::uint32_t>(layout.disk.disk_cyl_size / sectors_per_mib);
        entry.partition_size =
            entry.partition_size > cylinder_mib ? entry.partition_size - cylinder_mib : 0;
    }
    entry.partition_offset_sec = start.sector;
    entry.partition_offset = mib_of(start.sector);
    entry.partition_size_sec = static_cast<std::uint64_t>(entry.partition_size) * sectors_per_mib;
}

// Every re-laid logical partition begins 63 sectors after its reference point.
void keep_chain_room(partition_info& entry, int slot, std::uint64_t reference)
{
    const auto distance =
        static_cast<long long>(entry.partition_offset_sec) - static_cast<long long>(reference);
    if (distance > logical_pad - 1)
        return;
    const auto amount = static_cast<std::uint64_t>(logical_pad - distance);
    move_forward(entry, amount);
    om_debug.print(LS_DBGLVL_INFO,
                   "Logical partition %d (%02X) starting sector moved forward %ld sectors. (new "
                   "starting sector %lld)\n",
                   slot + 1, entry.partition_type, static_cast<long>(amount),
                   as_signed(entry.partition_offset_sec));
}

void resize_to(partition_info& entry, std::uint64_t sectors)
{
    entry.partition_size_sec = sectors;
    entry.partition_size = mib_of(sectors);
}

enum class Next { broken, stop, trim };

// An unchanged successor keeps its place, so the entry ends before it: right at its start for a
// primary, and 63 sectors before it for a logical one, whose successor's chain record lies there.
// A successor that is laid out after this entry decides nothing here, not even the trim.
Next cut_before_successor(const Layout& layout, int slot)
{
    partition_info& entry = layout.table.pinfo[slot];
    const int next = successor_of(layout.table, entry.partition_order);
    if (next < 0) {
        broken("no partition follows it by order", slot);
        return Next::broken;
    }
    const partition_info& successor = layout.table.pinfo[next];
    if (successor.partition_size != layout.reference.pinfo[next].partition_size)
        return Next::stop;
    const std::uint64_t gap = is_logical_slot(slot) ? logical_pad : 0;
    if (successor.partition_offset_sec >= end_of(entry) + gap)
        return Next::trim;
    const std::uint64_t room = successor.partition_offset_sec > entry.partition_offset_sec
                                   ? successor.partition_offset_sec - entry.partition_offset_sec
                                   : 0;
    if (is_logical_slot(slot) && room <= gap) {
        broken("no room is left before the next partition", slot);
        return Next::broken;
    }
    resize_to(entry, room - gap);
    om_debug.print(LS_DBGLVL_INFO,
                   "Partition %d (ID=%02X) overlaps subsequent partition, size will be adjusted "
                   "to %d MB\n",
                   slot, entry.partition_type, entry.partition_size);
    return Next::trim;
}

std::uint64_t limit_of(const Layout& layout, int slot)
{
    if (!is_logical_slot(slot))
        return primary_limit(layout.disk);
    const partition_info* extended = get_extended_partition_info(layout.table);
    return extended ? end_of(*extended) : 0;
}

void trim_to(partition_info& entry, int slot, std::uint64_t limit)
{
    const std::uint64_t end = end_of(entry);
    if (end <= limit)
        return;
    const std::uint64_t size =
        limit > entry.partition_offset_sec ? limit - entry.partition_offset_sec : 0;
    const std::uint64_t removed = entry.partition_size_sec - size;
    resize_to(entry, size);
    om_debug.print(LS_DBGLVL_INFO,
                   "Partition %d (%02X) size trimmed by %lld sectors (new size %lld)\n", slot + 1,
                   entry.partition_type, as_signed(removed), as_signed(size));
}

} // namespace

std::uint64_t primary_limit(const disk_info& disk)
{
    return std::min<std::uint64_t>(disk.disk_size_sec, addressable_sectors);
}

bool relay_by_order(const Layout& layout, int slot)
{
    const auto start = start_of(layout, slot);
    if (!start)
        return broken("no partition comes before it by order", slot);
    place_at(layout, slot, *start);
    partition_info& entry = layout.table.pinfo[slot];
    if (is_logical_slot(slot))
        keep_chain_room(entry, slot, start->reference);
    if (last_of_group(layout.table, group_of(slot)) != slot) {
        const Next next = cut_before_successor(layout, slot);
        if (next != Next::trim)
            return next == Next::stop;
    }
    trim_to(entry, slot, limit_of(layout, slot));
    return true;
}

} // namespace velmora::maestral
