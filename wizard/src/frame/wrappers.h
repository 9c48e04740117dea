#pragma once

// The wizard's one way to the orchestrator's records: forwarders that supply the discovery
// handle, field accessors that refuse a null record with a precondition failure, MiB and GB
// conversions, free entries of a partition table, bus-type names and the language lists. Main
// loop's thread only. Sizes in GB are single-precision MiB / 1024.

#include "orchestrator_api.h"

#include <glib.h>

#include <cstdint>

// Disks.
const gchar* orchestrator_om_get_disk_devicename(disk_info* diskinfo);
const gchar* orchestrator_om_get_disk_vendor(disk_info* diskinfo);
gint orchestrator_om_disk_is_bootdevice(disk_info* diskinfo);
void orchestrator_om_set_disk_label(disk_info* diskinfo, uint32_t label);
gint64 orchestrator_om_get_disk_sizemb(disk_info* dinfo);       // -1 for no disk
gint64 orchestrator_om_get_total_disk_sizemb(disk_info* dinfo); // -1 for no disk
gfloat orchestrator_om_get_disk_sizegb(disk_info* dinfo);       // -1 for no disk
gfloat orchestrator_om_get_total_disk_sizegb(disk_info* dinfo); // -1 for no disk
// A new text, the translated bus-type name; the caller frees it with g_free.
gchar* orchestrator_om_get_disk_type(disk_info* diskinfo);

// The array of the discovered disks; entries may be null when the list is shorter than *count.
disk_info** orchestrator_om_get_disk_info(om_handle handle, gint* count);
disk_info* orchestrator_om_duplicate_disk_info(disk_info* dinfo);

// Partition entries.
gint orchestrator_om_get_partition_type(partition_info* partition); // -1 for no entry
void orchestrator_om_set_partition_type(partition_info* partition, gint type);
gint64 orchestrator_om_get_partition_sizemb(partition_info* partition); // -1 for no entry
void orchestrator_om_set_partition_sizemb(partition_info* partition, uint32_t size);
gfloat orchestrator_om_get_partition_sizegb(partition_info* partition); // -1 for no entry
// Refuses a negative or NaN size.
void orchestrator_om_set_partition_sizegb(partition_info* partition, gfloat size);
// Writes sizes and offsets and clears id, order, type, content and the active flag.
void orchestrator_om_set_partition_info(partition_info* partition, uint32_t size, uint32_t offset,
                                        uint64_t size_sec, uint64_t offset_sec);

// Partition tables. A block order counts places on the disk from 0.
disk_partition_info* orchestrator_om_get_disk_partitions(om_handle handle, const gchar* diskname);
disk_partition_info* orchestrator_om_partitions_dup(disk_partition_info* partitions);
gint orchestrator_om_get_max_partition_id(disk_partition_info* partitions);
partition_info* orchestrator_om_get_part_by_partition_id(disk_partition_info* partitions,
                                                         guint partid);
partition_info* orchestrator_om_get_part_by_blkorder(disk_partition_info* partitions, guint order);
// Claims a free entry for a new partition of the type at the block order.
partition_info* orchestrator_om_find_unused_primary_partition(disk_partition_info* partitions,
                                                              gint type, gint order);
partition_info* orchestrator_om_find_unused_logical_partition(disk_partition_info* partitions,
                                                              gint type, gint order);
gint orchestrator_om_get_last_logical_index(disk_partition_info* partitions);
gint orchestrator_om_get_numparts_of_type(disk_partition_info* partitions, gint type);
// The disk's size less its primary partitions, in *freespace; 0, or -1 without a table.
gint orchestrator_om_get_free_spacegb(om_handle handle, disk_info* diskinfo, gfloat* freespace);

// Size conversions and the installation's sizes.
gfloat orchestrator_om_round_mbtogb(uint32_t sizemb); // to one decimal
uint32_t orchestrator_om_gbtomb(gfloat sizegb);       // truncated
uint64_t orchestrator_om_get_mininstall_sizemb();
uint64_t orchestrator_om_get_recommended_sizemb();
gfloat orchestrator_om_get_mininstall_sizegb(gboolean roundup); // roundup: up to a tenth
gfloat orchestrator_om_get_recommended_sizegb();                // whole GB, rounded

// Installed instances.
gint orchestrator_om_get_upgrade_targets_by_disk(disk_info* dinfo, upgrade_info** uinfo,
                                                 uint16_t* found);
upgrade_info* orchestrator_om_duplicate_upgrade_targets(upgrade_info* uinfo);
gboolean orchestrator_om_is_upgrade_target_valid(upgrade_info* uinfo, om_callback callback);
gint orchestrator_om_is_upgrade_target(upgrade_info* uinfo);
const gchar* orchestrator_om_upgrade_instance_get_diskname(upgrade_info* uinfo);
gint orchestrator_om_upgrade_instance_get_slicenum(upgrade_info* uinfo);
upgrade_info* orchestrator_om_upgrade_instance_get_next(upgrade_info* uinfo);
const gchar* orchestrator_om_upgrade_instance_get_release_name(upgrade_info* uinfo);
// A new text such as "c0t0d0s0", or null; the caller frees it with g_free.
gchar* orchestrator_om_upgrade_instance_construct_slicename(upgrade_info* uinfo);

// Languages and locales. The lists are GLists of lang_info*, sorted by name, whose nodes are
// the caller's; the available list starts with the built-in "No default language support".
gint orchestrator_om_get_available_languages(GList** languages, gint* total);
gint orchestrator_om_get_install_languages(GList** languages, gint* total);
gint language_cmp(gconstpointer a, gconstpointer b);
const gchar* orchestrator_om_language_get_name(lang_info* language);
const gchar* orchestrator_om_language_get_code(lang_info* language);
locale_info* orchestrator_om_language_get_locales(lang_info* language);
gint orchestrator_om_language_get_locale_count(lang_info* language);
gint orchestrator_om_language_is_default(lang_info* language);
const gchar* orchestrator_om_locale_get_name(locale_info* locale);
const gchar* orchestrator_om_locale_get_desc(locale_info* locale);
gint orchestrator_om_locale_is_default(locale_info* locale);
locale_info* orchestrator_om_locale_get_cposix();
gboolean orchestrator_om_locale_is_cposix(locale_info* locale);
gboolean orchestrator_om_locale_is_utf8(locale_info* locale);
void orchestrator_om_free_language(lang_info* language);
void orchestrator_om_free_locale(locale_info* locale);
gint orchestrator_om_set_install_lang_by_value(lang_info* language);
gint orchestrator_om_set_install_lang_by_name(const gchar* code);

// Installation.
gint orchestrator_om_perform_install(nvlist_t* attrs, om_callback callback);
