#include "slice_table.h"

#include "om_misc.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace velmora::maestral {

int present_slice(const disk_slice_info& table, unsigned id)
{
    for (int index = 0; index < NDKMAP; ++index)
        if (is_present(table.sinfo[index]) && table.sinfo[index].slice_id == id)
            return index;
    return -1;
}

void remove_entry(disk_slice_info& table, int index)
{
    std::copy(table.sinfo + index + 1, table.sinfo + NDKMAP, table.sinfo + index);
    table.sinfo[NDKMAP - 1] = slice_info{};
}

SliceTable make_slice_table(const char* disk_name)
{
    SliceTable table{new (std::nothrow) disk_slice_info{}};
    if (!table || !copy_text(table->disk_name, disk_name)) {
        set_errno(OM_NO_SPACE);
        return nullptr;
    }
    return table;
}

SliceTable copy_slice_table(const disk_slice_info& from)
{
    SliceTable table = make_slice_table(from.disk_name);
    if (table) {
        table->partition_id = from.partition_id;
        std::memcpy(table->sinfo, from.sinfo, sizeof from.sinfo);
    }
    return table;
}

void log_slices(const disk_slice_info& table)
{
    if (!DebugWriter::admits(LS_DBGLVL_INFO))
        return;
    om_debug.print(LS_DBGLVL_INFO, "Modified slice table:\n");
    om_debug.print(LS_DBGLVL_INFO, "\tid      offset        size    off+size tag\n");
    for (const auto& slice : table.sinfo)
        if (is_present(slice) && !is_reserved_slice(slice.slice_id))
            om_debug.print(LS_DBGLVL_INFO, "\t%2d %11lld %11lld %11lld %d\n", slice.slice_id,
                           static_cast<long long>(slice.slice_offset),
                           static_cast<long long>(slice.slice_size),
                           static_cast<long long>(end_of(slice)), static_cast<int>(slice.tag));
}

void SliceTableFree::operator()(disk_slice_info* table) const
{
    if (!table)
        return;
    std::free(table->disk_name);
    delete table;
}

} // namespace velmora::maestral
