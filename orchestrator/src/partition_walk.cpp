// The walk over new and discovered entries: unchanged entries keep their place, deleted ones
// lose it, and created or resized ones are laid out by order or moved by location.
#include "om_misc.h"
#include "partition_layout.h"
#include "partition_table.h"

namespace velmora::maestral {
namespace {

long long as_signed(std::uint64_t value)
{
    return static_cast<long long>(value);
}

// Puts the discovered position back over whatever the edited entry holds, while its type, order
// and id stay as edited. The sector size is restored as well, because the MiB size is rounded down
// and could not reproduce it: 2049 sectors count as 1 MiB.
void same_place(partition_info& entry, const partition_info& discovered)
{
    om_debug.print(LS_DBGLVL_INFO, "Partition pid=%d, ord=%d, type=%02X was NOT resized\n",
                   discovered.partition_id, discovered.partition_order, discovered.partition_type);
    entry.partition_offset = discovered.partition_offset;
    entry.partition_offset_sec = discovered.partition_offset_sec;
    entry.partition_size_sec = discovered.partition_size_sec;
}

// The type is left alone. An entry that still carries a used type after this has no sectors, and
// fits_disk refuses it.
void lose_place(partition_info& entry, const partition_info& discovered)
{
    om_debug.print(LS_DBGLVL_INFO, "Partition pid=%d, ord=%d, type=%02X is to be deleted\n",
                   discovered.partition_id, discovered.partition_order, discovered.partition_type);
    entry.partition_offset = 0;
    entry.partition_offset_sec = 0;
    entry.partition_size_sec = 0;
}

// Mode 2: a partition over the boot record goes to the second cylinder, and one at the very start
// of the extended partition leaves room for its chain record.
void move_by_location(const Layout& layout, int slot)
{
    partition_info& entry = layout.table.pinfo[slot];
    const std::uint64_t cylinder = layout.disk.disk_cyl_size;
    if (entry.partition_offset_sec == 0 || entry.partition_offset_sec == logical_pad) {
        // The end stays where it was as long as the entry is larger than the move. With a cylinder
        // of 16065 sectors, an entry at 63 goes to 16128 and loses 16065 sectors.
        move_forward(entry, cylinder);
        om_debug.print(LS_DBGLVL_INFO,
                       "%d (%02X) is the first %spartition - will start at the 2nd cylinder "
                       "(sector %lld)\n",
                       slot, entry.partition_type,
                       entry.partition_id > FD_NUMPART ? "logical " : "",
                       as_signed(entry.partition_offset_sec));
        return;
    }
    const partition_info* extended = get_extended_partition_info(layout.table);
    // A logical partition is recognised by its id here, not by its slot.
    if (extended && entry.partition_id > FD_NUMPART &&
        entry.partition_offset_sec == extended->partition_offset_sec) {
        // The pad is less than one MiB, so only the sector fields change and the MiB fields stay.
        move_forward(entry, logical_pad);
        om_debug.print(LS_DBGLVL_INFO,
                       "%d (%02X) is the first partition of the extended partition - will start "
                       "63 sectors into extended partition (sector %lld)\n",
                       slot, entry.partition_type, as_signed(entry.partition_offset_sec));
    }
}

// Compares one slot in both tables by MiB size and settles what happens to it. Only relay_by_order
// can make it return false, so the other modes cannot fail here.
bool one_pair(const Layout& layout, int slot)
{
    partition_info& entry = layout.table.pinfo[slot];
    const partition_info& discovered = layout.reference.pinfo[slot];
    if (discovered.partition_type || entry.partition_type) {
        log_entry("examining orig partition ", discovered, discovered.partition_id - 1);
        log_entry("examining new  partition ", entry, entry.partition_id - 1);
    }
    // Slots that are empty in both tables also end here, so the branches below deal with a real
    // difference in size.
    if (entry.partition_size == discovered.partition_size) {
        same_place(entry, discovered);
        return true;
    }
    om_debug.print(LS_DBGLVL_INFO,
                   "Partition pid=%d, ord=%d, type=%02X was resized: old = %d, new = %d\n",
                   discovered.partition_id, discovered.partition_order, discovered.partition_type,
                   discovered.partition_size, entry.partition_size);
    // A created entry has no discovered place to return to, so it goes on to the layout by mode
    // below, just like a resized one. A deleted entry leaves early, since there is nothing to
    // place.
    if (discovered.partition_size == 0) {
        om_debug.print(LS_DBGLVL_INFO, "Partition pid=%d, ord=%d, type=%02X is to be created\n",
                       entry.partition_id, entry.partition_order, entry.partition_type);
        if (layout.mode != OM_RESIZE_BY_ORDER)
            om_debug.print(LS_DBGLVL_INFO, "Partition offset=%lld, size=%lld is created\n",
                           as_signed(entry.partition_offset_sec),
                           as_signed(entry.partition_size_sec));
    } else if (entry.partition_size == 0) {
        lose_place(entry, discovered);
        return true;
    }
    if (layout.mode == OM_RESIZE_BY_ORDER)
        return relay_by_order(layout, slot);
    if (layout.mode == OM_RESIZE_BY_LOCATION)
        move_by_location(layout, slot);
    // Under any other mode a created or resized entry keeps the sectors that the caller gave it.
    return true;
}

// The first used slot of all 36 with this order, or -1.
int slot_of_order(const disk_partition_info& table, int order)
{
    for (int slot = 0; slot < OM_NUMPART; ++slot)
        if (is_used_partition(table.pinfo[slot]) && table.pinfo[slot].partition_order == order)
            return slot;
    return -1;
}

} // namespace

// The MiB fields drop the remainder of the amount, so they can differ from the sector fields.
// Moving a 100 MiB entry of 204800 sectors by 16065 leaves 188735 sectors, which are 92 whole MiB,
// but a size field of 93, because 16065 sectors count as 7 MiB.
void move_forward(partition_info& entry, std::uint64_t amount)
{
    const auto mib = static_cast<std::uint32_t>(amount / sectors_per_mib);
    entry.partition_offset_sec += amount;
    entry.partition_offset += mib;
    entry.partition_size_sec =
        entry.partition_size_sec > amount ? entry.partition_size_sec - amount : 0;
    entry.partition_size = entry.partition_size > mib ? entry.partition_size - mib : 0;
}

bool walk(Layout& layout)
{
    if (layout.mode != OM_RESIZE_BY_ORDER) {
        // The result can be ignored because nothing in these modes returns false. Slot order is
        // fine too, as no entry is placed by its neighbour.
        for (int slot = 0; slot < layout.slots; ++slot)
            one_pair(layout, slot);
        return true;
    }
    // Rising order matters: relay_by_order starts an entry at the end of its predecessor, which
    // must already have its final place. Orders count from 1, and one that no used entry has is
    // skipped.
    for (int order = 1; order <= layout.slots; ++order) {
        const int slot = slot_of_order(layout.table, order);
        // Stops at the first failure, since later entries would build on a place that was never
        // settled. Entries laid out before it stay changed in the copy.
        if (slot >= 0 && !one_pair(layout, slot))
            return false;
    }
    return true;
}

void log_entry(const char* lead, const partition_info& entry, int index)
{
    om_debug.print(LS_DBGLVL_INFO,
                   "%s[%d] pid=%d ord=%d, type=%02X, beg=%llu(%lu MiB), size=%llu(%lu MiB)\n", lead,
                   index, entry.partition_id, entry.partition_order, entry.partition_type,
                   static_cast<unsigned long long>(entry.partition_offset_sec),
                   static_cast<unsigned long>(entry.partition_offset),
                   static_cast<unsigned long long>(entry.partition_size_sec),
                   static_cast<unsigned long>(entry.partition_size));
}

} // namespace velmora::maestral
