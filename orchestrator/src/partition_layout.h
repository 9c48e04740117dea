// Laying out an edited fdisk table against the disk's discovered one.
#pragma once

#include "orchestrator_api.h"

#include <cstdint>

namespace velmora::maestral {

struct Layout {
    disk_partition_info& table;           // the caller's copy, laid out in place
    const disk_partition_info& reference; // what is on the disk now
    const disk_info& disk;                // its geometry
    int mode;                             // a partition_resize_mode, or anything else
    int slots;                            // the slots that matter
};

// The end of the last sector that a primary partition may use: the disk's, or what a table
// entry can address.
std::uint64_t primary_limit(const disk_info& disk);

// Visits the pairs of new and discovered entries and lays the new ones out. False, with its
// message, when the table breaks the walk: an order without a predecessor or a successor, or a
// logical partition with no room left behind its chain record.
bool walk(Layout& layout);

// Mode 1: lays a created or resized entry out after its predecessor by order, cut back before
// an unchanged successor and trimmed to its group's end. False, with its message, when the table
// breaks the walk.
bool relay_by_order(const Layout& layout, int slot);

// Whether every used entry of the laid-out table has sectors and lies, without overlapping
// another, on the disk or inside the extended partition. False with its message.
bool fits_disk(const Layout& layout);

// Moves an entry forward; its MiB fields follow by whole MiB, and no size goes below zero.
void move_forward(partition_info& entry, std::uint64_t amount);

// The entry in the format of the layout's debug lines, after a leading text.
void log_entry(const char* lead, const partition_info& entry, int index);

} // namespace velmora::maestral
