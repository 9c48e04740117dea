// Field accessors of the orchestrator's records, guarded against a null record, and the calls
// that only forward to the orchestrator.

#include "precondition.h"
#include "wrappers.h"

#include <glib/gi18n.h>

#include <array>

// Reads and writes single fields of the orchestrator's records and passes other requests on to the
// om_ functions. Getters answer a null record with a fixed value, such as null, 0 or -1, and
// setters then do nothing; some report it as a precondition failure, others accept it silently.
// The duplicating and upgrade calls use the shared omhandle, which starts at -1, so it must hold
// the discovery handle before they run. Calls with a handle parameter use the caller's instead.
om_handle omhandle = -1;

namespace {

constexpr float mib_per_gib = 1.0f / 1024;

// 1536 MiB gives 1.5. A float holds 24 significant bits, so sizes above 16777216 MiB may be
// rounded before they are scaled.
float gigabytes(uint32_t mib)
{
    return static_cast<float>(mib) * mib_per_gib;
}

// Indexed by om_disk_type.
constexpr std::array<const char*, 7> bus_type_names = {
    N_("Unknown"), N_("ATA"), N_("SCSI"), N_("Fibre"), N_("USB"), N_("SATA"), N_("IEEE1394"),
};

} // namespace

const gchar* orchestrator_om_get_disk_devicename(disk_info* diskinfo)
{
    return PRECONDITION_PRESENT(diskinfo) ? diskinfo->disk_name : nullptr;
}

const gchar* orchestrator_om_get_disk_vendor(disk_info* diskinfo)
{
    return PRECONDITION_PRESENT(diskinfo) ? diskinfo->vendor : nullptr;
}

gint orchestrator_om_disk_is_bootdevice(disk_info* diskinfo)
{
    return PRECONDITION_PRESENT(diskinfo) ? diskinfo->boot_disk : 0;
}

void orchestrator_om_set_disk_label(disk_info* diskinfo, uint32_t label)
{
    if (PRECONDITION_PRESENT(diskinfo))
        diskinfo->label = label;
}

gint64 orchestrator_om_get_disk_sizemb(disk_info* dinfo)
{
    // The size is widened before the choice is made; an unsigned 32-bit size beside -1 would turn
    // the -1 into 4294967295.
    return PRECONDITION_PRESENT(dinfo) ? gint64{dinfo->disk_size} : -1;
}

gint64 orchestrator_om_get_total_disk_sizemb(disk_info* dinfo)
{
    return PRECONDITION_PRESENT(dinfo) ? gint64{dinfo->disk_size_total} : -1;
}

gfloat orchestrator_om_get_disk_sizegb(disk_info* dinfo)
{
    return PRECONDITION_PRESENT(dinfo) ? gigabytes(dinfo->disk_size) : -1.0f;
}

gfloat orchestrator_om_get_total_disk_sizegb(disk_info* dinfo)
{
    return PRECONDITION_PRESENT(dinfo) ? gigabytes(dinfo->disk_size_total) : -1.0f;
}

gchar* orchestrator_om_get_disk_type(disk_info* diskinfo)
{
    // A null disk and a type past the table both become "Unknown": 6 is the last named type, and 7
    // already falls back.
    const uint32_t type = diskinfo ? diskinfo->disk_type : uint32_t{OM_DISK_TYPE_UNKNOWN};
    const char* name = type < bus_type_names.size() ? bus_type_names[type] : bus_type_names[0];
    // The translated text belongs to gettext and must not be freed, so the caller gets a copy of
    // its own.
    return g_strdup(_(name));
}

gint orchestrator_om_get_partition_type(partition_info* partition)
{
    return PRECONDITION(partition) ? partition->partition_type : -1;
}

// The type is kept in one byte, so only 0 to 255 are stored unchanged; 256 would become 0.
void orchestrator_om_set_partition_type(partition_info* partition, gint type)
{
    if (PRECONDITION_PRESENT(partition))
        partition->partition_type = static_cast<uint8_t>(type);
}

gint64 orchestrator_om_get_partition_sizemb(partition_info* partition)
{
    return PRECONDITION_PRESENT(partition) ? gint64{partition->partition_size} : -1;
}

void orchestrator_om_set_partition_sizemb(partition_info* partition, uint32_t size)
{
    // A null entry is skipped without a precondition failure, unlike in the type setter.
    if (partition)
        partition->partition_size = size;
}

gfloat orchestrator_om_get_partition_sizegb(partition_info* partition)
{
    return PRECONDITION_PRESENT(partition) ? gigabytes(partition->partition_size) : -1.0f;
}

void orchestrator_om_set_partition_info(partition_info* partition, uint32_t size, uint32_t offset,
                                        uint64_t size_sec, uint64_t offset_sec)
{
    if (!partition)
        return;
    *partition = partition_info{};
    // The entry has just been reset as a whole, so an id, block order or type that is to be kept
    // must be written back after this call. The MiB and sector values are stored as given, with no
    // check that they agree.
    partition->partition_size = size;
    partition->partition_offset = offset;
    partition->partition_size_sec = size_sec;
    partition->partition_offset_sec = offset_sec;
}

disk_info** orchestrator_om_get_disk_info(om_handle handle, gint* count)
{
    *count = 0;
    // The array points into the list, which lives as long as the wizard uses the disks.
    disk_info* list = om_get_disk_info(handle, count);
    // Without a list the result is a null array, so test it before reading entries.
    return list ? om_convert_linked_disk_info_to_array(handle, list, *count) : nullptr;
}

disk_info* orchestrator_om_duplicate_disk_info(disk_info* dinfo)
{
    return PRECONDITION_PRESENT(dinfo) ? om_duplicate_disk_info(omhandle, dinfo) : nullptr;
}

disk_partition_info* orchestrator_om_get_disk_partitions(om_handle handle, const gchar* diskname)
{
    return om_get_disk_partition_info(handle, diskname);
}

disk_partition_info* orchestrator_om_partitions_dup(disk_partition_info* partitions)
{
    return PRECONDITION_PRESENT(partitions) ? om_duplicate_disk_partition_info(omhandle, partitions)
                                            : nullptr;
}

// The return value is 0 in every case; the result is in *uinfo. For a null disk *uinfo becomes
// null and *found is not written, so go by *uinfo first.
gint orchestrator_om_get_upgrade_targets_by_disk(disk_info* dinfo, upgrade_info** uinfo,
                                                 uint16_t* found)
{
    *uinfo = dinfo ? om_get_upgrade_targets_by_disk(omhandle, dinfo->disk_name, found) : nullptr;
    return 0;
}

upgrade_info* orchestrator_om_duplicate_upgrade_targets(upgrade_info* uinfo)
{
    // The instance is forwarded unchecked, null included.
    return om_duplicate_upgrade_targets(omhandle, uinfo);
}

gboolean orchestrator_om_is_upgrade_target_valid(upgrade_info* uinfo, om_callback callback)
{
    // A null instance is turned down silently, but one not marked upgradable is reported as a
    // precondition failure. Neither reaches the orchestrator's own check.
    if (!uinfo || !precondition(uinfo->upgradable, __func__, "uinfo->upgradable != B_FALSE"))
        return FALSE;
    return om_is_upgrade_target_valid(omhandle, uinfo, callback);
}

gint orchestrator_om_is_upgrade_target(upgrade_info* uinfo)
{
    return uinfo ? uinfo->upgradable : 0;
}

const gchar* orchestrator_om_upgrade_instance_get_diskname(upgrade_info* uinfo)
{
    // The slice data is read only when instance_type says the instance is a slice; other kinds
    // have no disk name here.
    return uinfo && uinfo->instance_type == OM_INSTANCE_SLICE ? uinfo->instance.uinfo.disk_name
                                                              : nullptr;
}

// 0 is also a real slice number, so it does not show that there is no slice; a null disk name
// does.
gint orchestrator_om_upgrade_instance_get_slicenum(upgrade_info* uinfo)
{
    return uinfo && uinfo->instance_type == OM_INSTANCE_SLICE ? uinfo->instance.uinfo.slice_num : 0;
}

upgrade_info* orchestrator_om_upgrade_instance_get_next(upgrade_info* uinfo)
{
    return uinfo ? uinfo->next : nullptr;
}

const gchar* orchestrator_om_upgrade_instance_get_release_name(upgrade_info* uinfo)
{
    return uinfo ? uinfo->release_name : nullptr;
}

gchar* orchestrator_om_upgrade_instance_construct_slicename(upgrade_info* uinfo)
{
    // The disk name is tested first because it is null for a null instance and for one that is not
    // a slice, which the slice number cannot tell.
    const gchar* disk = orchestrator_om_upgrade_instance_get_diskname(uinfo);
    if (!disk)
        return nullptr;
    // The format itself is translatable, so a translation must keep %s before %d to match the
    // arguments.
    return g_strdup_printf(_("%ss%d"), disk, orchestrator_om_upgrade_instance_get_slicenum(uinfo));
}

uint64_t orchestrator_om_get_mininstall_sizemb()
{
    return om_get_min_size(nullptr, nullptr);
}

uint64_t orchestrator_om_get_recommended_sizemb()
{
    return om_get_recommended_size(nullptr, nullptr);
}

gint orchestrator_om_perform_install(nvlist_t* attrs, om_callback callback)
{
    return om_perform_install(attrs, callback);
}
