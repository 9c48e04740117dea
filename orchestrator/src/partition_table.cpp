/*
 * Creates, copies, searches and logs fdisk tables. Each table owns its entries and its own copy of
 * the disk name, and the deleter at the end releases both, so a table that is dropped on an error
 * path needs no cleanup by hand.
 */
#include "partition_table.h"

#include "om_misc.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace velmora::maestral {

partition_info* get_extended_partition_info(disk_partition_info& table)
{
    for (auto& entry : table.pinfo)
        if (is_used_partition(entry) && is_extended_type(entry.partition_type))
            return &entry;
    return nullptr;
}

const partition_info* get_extended_partition_info(const disk_partition_info& table)
{
    // The cast only lends the table to the shared search, which writes nothing, and the result is
    // const again.
    return get_extended_partition_info(const_cast<disk_partition_info&>(table));
}

int slots_in_use(const disk_partition_info& table)
{
    return get_extended_partition_info(table) ? OM_NUMPART : FD_NUMPART;
}

int install_partition_slot(const disk_partition_info& table, int slots)
{
    for (int slot = 0; slot < slots; ++slot) {
        const auto& entry = table.pinfo[slot];
        if (entry.partition_type == OM_PTYPE_BRENVIK2 ||
            (entry.partition_type == OM_PTYPE_BRENVIK &&
             entry.content_type != OM_CONTENT_LINUXSWAP))
            return slot;
    }
    return -1;
}

PartitionTable make_partition_table(const char* disk_name)
{
    PartitionTable table{new (std::nothrow) disk_partition_info{}};
    // If only the name fails to copy, leaving the function destroys the half-made table through
    // its deleter.
    if (!table || !copy_text(table->disk_name, disk_name)) {
        set_errno(OM_NO_SPACE);
        return nullptr;
    }
    return table;
}

PartitionTable copy_partition_table(const disk_partition_info& from)
{
    PartitionTable table = make_partition_table(from.disk_name);
    // The entries are copied apart from the name. Copying the whole structure would leave two
    // tables with the same name pointer, and each would free it.
    if (table)
        std::memcpy(table->pinfo, from.pinfo, sizeof from.pinfo);
    return table;
}

void clear_entry(partition_info& entry)
{
    entry = partition_info{};
}

void log_partition_map(const disk_partition_info& table)
{
    // Tested once up front, so that a quiet log skips the loop over all entries.
    if (!DebugWriter::admits(LS_DBGLVL_INFO))
        return;
    om_debug.print(LS_DBGLVL_INFO, "id\ttype\torder\tsector offset\tsize in sectors\n");
    for (const auto& entry : table.pinfo)
        om_debug.print(LS_DBGLVL_INFO, "%d\t%02X\t%2d\t%lld\t%lld\n", entry.partition_id,
                       entry.partition_type, entry.partition_order,
                       static_cast<long long>(entry.partition_offset_sec),
                       static_cast<long long>(entry.partition_size_sec));
}

void PartitionTableFree::operator()(disk_partition_info* table) const
{
    if (!table)
        return;
    std::free(table->disk_name);
    delete table;
}

} // namespace velmora::maestral
