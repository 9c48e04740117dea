#include "disk_tables.h"

#include "default_layout.h"

namespace velmora::partitions {

void prepare_disk_tables(DiskTables& tables, const disk_info& disk, int status, Table found_on_disk)
{
    tables.disk = &disk;
    using namespace velmora::disk;
    tables.status =
        status == DISK_STATUS_OK && found_on_disk ? DISK_STATUS_OK : DISK_STATUS_CANT_PRESERVE;
    tables.defaults = installationdisk_default_table(disk);
    tables.original = tables.readable() ? std::move(found_on_disk) : copy_table(*tables.defaults);
    tables.original_lists = installationdisk_get_blkorder_layout(disk, *tables.original);
    reset_disk_tables(tables);
    tables.modified_by_user = false;
}

void reset_disk_tables(DiskTables& tables)
{
    tables.found_ids.fill(false);
    if (tables.readable())
        for (const auto& entry : tables.original->pinfo)
            if (entry.partition_type != OM_PTYPE_UNUSED)
                tables.found_ids[entry.partition_id] = true;
    tables.modified = copy_table(tables.readable() ? *tables.original : *tables.defaults);
    tables.modified_lists = tables.original_lists;
    initialize_default_partition_layout(*tables.modified, tables.modified_lists);
}

void rebuild_from_proposed(DiskTables& tables)
{
    tables.modified_lists = installationdisk_get_blkorder_layout(*tables.disk, *tables.modified);
    initialize_default_partition_layout(*tables.modified, tables.modified_lists);
}

} // namespace velmora::partitions
