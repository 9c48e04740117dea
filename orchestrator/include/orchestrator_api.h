/*
 * libmaestral: the engine behind the installer's wizard. It keeps what discovery found about the
 * machine's disks (their fdisk partitions, VTOC slices and installed instances), lays out and
 * commits the partition and slice tables of the disk that receives the installation, and turns
 * them into the attribute lists that the instantiation library executes.
 *
 * Results: calls answer 0 or -1, a value, or a record that is null on failure, and keep the reason
 * in the library-wide code read with om_get_error. Every record or list handed out is the
 * caller's copy, freed with the matching om_free_* call. No call takes a lock: the record calls
 * run on the caller's thread and refuse with OM_DISCOVERY_NOT_DONE until discovery has finished.
 * Sizes are MiB in 32-bit fields and 512-byte sectors in 64-bit fields.
 */
#ifndef ORCHESTRATOR_API_H
#define ORCHESTRATOR_API_H

#include "ls_api.h"

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct nvlist nvlist_t;

/* ------------------------------------------------------------------------------------------ */
/* Result codes, progress and common services                                                 */
/* ------------------------------------------------------------------------------------------ */

/* The library-wide result codes. */
typedef enum {
    OM_SUCCESS = 0,
    OM_CANT_DISCOVER_DISKS = 101,
    OM_DISCOVERY_NOT_DONE = 102,
    OM_NO_DISKS_FOUND = 103,
    OM_NO_PARTITION_FOUND = 105,
    OM_NO_SPACE = 106,
    OM_INVALID_DISK_PARTITION = 107,
    OM_NO_UPGRADE_TARGETS = 108,
    OM_FORMAT_UNKNOWN = 109,
    OM_BAD_DISK_NAME = 110,
    OM_CONFIG_EXCEED_DISK_SIZE = 111, /* for callers; never set here */
    OM_NO_SLICE_NAME = 112,
    OM_UNSUPPORTED_CONFIG = 113,   /* for callers; never set here */
    OM_FILE_TRANSFER_FAILED = 114, /* sent only as a failure code in a progress record */
    OM_ROOT_POOL_EXISTS = 115,
    OM_NO_TARGET_SPECIFIED = 201,
    OM_INVALID_TARGET = 202,
    OM_INSTALL_TYPE_MISSING = 203,
    OM_INSTALL_TYPE_INVALID = 204,
    OM_INITIAL_INSTALL_FAILED = 206,
    OM_TARGET_INSTANTIATION_FAILED = 208,
    OM_MANDATORY_ATTRS_MISSING = 209,
    OM_OVERLAPPING_SLICES = 220,
    OM_LOCALE_DIR_UNREADABLE = 401,
    OM_LOCALE_DIR_NO_PERMISSION = 402,
    OM_LOCALE_DIR_TOO_MANY_FILES = 403,
    OM_NO_LANGUAGE_NAMES = 406,
    OM_NO_INSTALL_LANGUAGES = 407,
    OM_LANGUAGE_NOT_FOUND = 408,
    OM_TIMEZONE_NOT_SET = 600,
    OM_COMPLETION_TASKS_FAILED = 800, /* sent only as a failure code in a progress record */
    OM_THREAD_SPAWN_FAILED = 901,
    OM_VTOC_TARGET_FAILED = 907,
    OM_ROOT_POOL_TARGET_FAILED = 908,
    OM_ZFS_VOLUME_TARGET_FAILED = 909,
    OM_CREATE_REFUSED = 910,
    OM_SLICE_PROTECTED = 911,
    OM_NULL_ARGUMENT = 999 /* also: a request that cannot be met */
} om_error_code;

/* Milestones of discovery (0 to 3) and of an installation (5, 7, 8); -1 reports a failure. */
typedef enum {
    OM_MILESTONE_FAILED = -1,
    OM_DISK_DISCOVERY = 0,
    OM_PARTITION_DISCOVERY = 1,
    OM_SLICE_DISCOVERY = 2,
    OM_UPGRADE_TARGET_DISCOVERY = 3, /* 100 percent here ends discovery */
    OM_INSTANCE_DISCOVERY = 4,       /* never sent */
    OM_TARGET_INSTANTIATION = 5,
    OM_UPGRADE_CHECK = 6, /* never sent */
    OM_SOFTWARE_UPDATE = 7,
    OM_POSTINSTAL_TASKS = 8 /* 100 percent here ends a successful installation */
} om_milestone;

typedef enum {
    OM_TARGET_TARGET_DISCOVERY = 0,
    OM_SYSTEM_VALIDATION = 1, /* never sent */
    OM_INSTALL_TYPE = 2,
    OM_UPGRADE_TYPE = 3 /* never sent */
} om_callback_type;

/* One progress report. It lives only for the duration of the callback; copy what you need. */
typedef struct callback_info {
    int32_t milestones;      /* 4 for discovery, 3 for an installation */
    int32_t curr_milestone;  /* an om_milestone */
    int32_t callback_type;   /* an om_callback_type */
    int16_t percentage_done; /* 0 to 100; the failure code when curr_milestone is -1 */
    const char* message;     /* the transfer's progress text for milestone 7, else null */
} callback_info;

/* Called on the library's worker threads; the second argument is always 0. Store plain values
 * only. */
typedef void (*om_callback)(callback_info* info, uintptr_t unused);

/* Handed out by discovery and passed first to the record calls, which ignore it. */
typedef int16_t om_handle;

typedef enum {
    OM_PROCESS_SELF_UNREADABLE = 1, /* our own process information, or another's, unreadable */
    OM_PROCESS_LIST_UNREADABLE = 2, /* the process directory could not be opened */
    OM_PROCESS_ANOTHER_RUNNING = 3,
    OM_PROCESS_NONE_RUNNING = 4
} om_process_status;

/* The last result code, as an unsigned 16-bit value. */
uint16_t om_get_error(void);

/* Sets the result code. */
void om_set_error(int16_t code);

/* Whether an installation failure code has a module and a reason. */
bool om_is_valid_failure_code(int16_t code);

/* The module that an installation failure code blames, translated in the current message
 * domain; null for a code without one. */
const char* om_get_failure_source(int16_t code);

/* The reason for an installation failure code, translated likewise; null for a code without
 * one. */
const char* om_get_failure_reason(int16_t code);

/* A debug message of the orchestrator at a level (LS_DBGLVL_*), cut to 1024 characters. */
void om_debug_print(ls_dbglvl_t level, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

/* An install-log message of the orchestrator, cut to 1024 characters. */
void om_log_print(const char* format, ...) __attribute__((format(printf, 1, 2)));

/* An install-log message, echoed as ls_log_std does; cut to 1024 characters. */
void om_log_std(ls_echo_t echo, const char* format, ...) __attribute__((format(printf, 2, 3)));

/* Whether another process runs under the caller's program name (its first 16 characters).
 * OM_PROCESS_NONE_RUNNING when none does. */
om_process_status om_process_running(void);

/* The host's instruction-set architecture name, or null when it cannot be read. */
const char* get_system_arch(void);

/* Whether the host is a SPARC or an x86 machine; both false when the name is unknown. */
bool is_system_sparc(void);
bool is_system_x86(void);

/* A name for a new file in the directory: the base name, "_" and today's date as
 * %Y_%m_%d, followed by "_1" to "_9" when that name is taken. Creates nothing. The caller frees
 * the text with free(); null on failure. */
char* create_dated_file(const char* directory, const char* base_name);

/* In the directory, replaces whatever is called link_name by a symbolic link to link_target.
 * 1 for success, 0 for failure. */
int remove_and_relink(const char* directory, const char* link_target, const char* link_name);

/* ------------------------------------------------------------------------------------------ */
/* Disks and installed instances                                                               */
/* ------------------------------------------------------------------------------------------ */

typedef enum {
    OM_DISK_TYPE_UNKNOWN = 0,
    OM_DISK_TYPE_ATA = 1,
    OM_DISK_TYPE_SCSI = 2,
    OM_DISK_TYPE_FIBRE = 3,
    OM_DISK_TYPE_USB = 4,
    OM_DISK_TYPE_SATA = 5,
    OM_DISK_TYPE_IEEE1394 = 6
} om_disk_type;

typedef enum {
    OM_DISK_LABEL_UNKNOWN = 0,
    OM_DISK_LABEL_VTOC = 1,
    OM_DISK_LABEL_EFI = 2,
    OM_DISK_LABEL_FDISK = 3
} om_disk_label;

/* One disk, a member of a list. A record owns its texts. In the caller's copies disk_cyl_size
 * and disk_size_sec are 0. */
typedef struct disk_info {
    char* disk_name;    /* controller-target-disk name */
    char* disk_volname; /* or null */
    char* disk_devid;
    char* disk_device_path;
    uint32_t disk_size;       /* usable MiB: the real size capped at 2097151 */
    uint32_t disk_size_total; /* real MiB */
    uint32_t disk_type;       /* an om_disk_type */
    char* vendor;             /* "unknown" when discovery has none */
    int32_t boot_disk;        /* 1 for the current boot disk */
    uint32_t label;           /* an om_disk_label */
    int32_t removable;
    char* serial_number;    /* always "unknown" */
    uint32_t disk_cyl_size; /* sectors per cylinder */
    uint64_t disk_size_sec;
    struct disk_info* next;
} disk_info;

/* Why an installed instance cannot be upgraded. */
typedef enum {
    OM_UPGRADE_MSG_UNKNOWN = 2000,
    OM_UPGRADE_MSG_ZONE_MISCONFIGURED = 2001,
    OM_UPGRADE_MSG_RELEASE_UNSUPPORTED = 2002,
    OM_UPGRADE_MSG_RELEASE_INFO_MISSING = 2003,
    OM_UPGRADE_MSG_INSTANCE_INCOMPLETE = 2004,
    OM_UPGRADE_MSG_ROOT_FS_CORRUPTED = 2005, /* never produced */
    OM_UPGRADE_MSG_ROOT_MOUNT_FAILED = 2006,
    OM_UPGRADE_MSG_VAR_MOUNT_FAILED = 2007,
    OM_UPGRADE_MSG_NO_CLUSTER = 2008,
    OM_UPGRADE_MSG_NO_CLUSTERTOC = 2009,
    OM_UPGRADE_MSG_NO_BOOTENVRC = 2010,
    OM_UPGRADE_MSG_WRONG_METACLUSTER = 2011
} om_upgrade_message;

/* The only kind of installed instance: its root is on a disk slice. */
#define OM_INSTANCE_SLICE 1

/* One installed instance, a member of a list. A record owns its texts. */
typedef struct upgrade_info {
    int32_t instance_type; /* OM_INSTANCE_SLICE */
    union {
        struct {
            char* disk_name;
            uint8_t slice_num;
            int32_t mirror_configured;
            char* mirror_components; /* each name followed by a blank, or null */
        } uinfo;
    } instance;
    char* release_name; /* "unknown" when absent */
    int32_t upgradable;
    uint32_t upgrade_message_id; /* an om_upgrade_message when not upgradable */
    char* nonupgradeable_zones;  /* each name followed by a blank, or null */
    struct upgrade_info* next;
} upgrade_info;

/* A copy of the discovered disks, in discovery's order. *total receives the number of disks the
 * discovery library reported, which may exceed the records returned. Clears the code first;
 * OM_DISCOVERY_NOT_DONE, OM_NO_DISKS_FOUND or OM_NO_SPACE with null. */
disk_info* om_get_disk_info(om_handle handle, int* total);

/* A copy of the list from this record to its end. OM_NULL_ARGUMENT or OM_NO_SPACE with null. */
disk_info* om_duplicate_disk_info(om_handle handle, disk_info* list);

/* Frees a list of disk records with their texts; null is allowed. */
void om_free_disk_info(om_handle handle, disk_info* list);

/* An array of count pointers to the list's records (not copies), null past the list's end.
 * Freed with om_free_disk_info_array. OM_NULL_ARGUMENT or OM_NO_SPACE with null. */
disk_info** om_convert_linked_disk_info_to_array(om_handle handle, disk_info* list, int count);

/* Frees such an array when it and its first entry are not null; never the records. */
void om_free_disk_info_array(om_handle handle, disk_info** array);

/* The first record of the list that is the boot disk, or null. */
disk_info* om_get_boot_disk(disk_info* list);

/* The first record of the list with this disk name, or null. */
disk_info* om_find_disk_by_ctd_name(disk_info* list, const char* name);

/* The largest usable disk size in MiB: 2097151. */
uint32_t om_get_max_usable_disk_size(void);

/* Releases everything discovery found: the disks with their tables, and the installed
 * instances. */
void om_free_target_data(om_handle handle);

/* A copy of the installed instances on a disk, or on every disk for "all"; *count receives their
 * number. OM_DISCOVERY_NOT_DONE, OM_NO_UPGRADE_TARGETS (count untouched when nothing at all was
 * found, 0 when nothing is on that disk) or OM_NO_SPACE with null. */
upgrade_info* om_get_upgrade_targets_by_disk(om_handle handle, const char* disk_name,
                                             uint16_t* count);

/* The same for "all". */
upgrade_info* om_get_upgrade_targets(om_handle handle, uint16_t* count);

/* A copy of an instance list, leaving out records that cannot be copied; OM_NO_UPGRADE_TARGETS
 * with null when nothing was copied. */
upgrade_info* om_duplicate_upgrade_targets(om_handle handle, upgrade_info* list);

/* Frees an instance list with its texts; null is allowed. */
void om_free_upgrade_targets(om_handle handle, upgrade_info* list);

/* Upgrades are not offered: always false, and nothing is called back. */
bool om_is_upgrade_target_valid(om_handle handle, upgrade_info* target, om_callback callback);

/* ------------------------------------------------------------------------------------------ */
/* fdisk partitions                                                                            */
/* ------------------------------------------------------------------------------------------ */

#define FD_NUMPART 4  /* primary partitions, ids 1 to 4 */
#define OM_NUMPART 36 /* all entries of a table; slot i holds partition id i + 1 */

/* Sectors kept free ahead of every logical partition, for its chain record. */
#define LOGICAL_PARTITION_PAD 63

/* Partition type ids that the library names. */
#define OM_PTYPE_UNUSED 0x00
#define OM_PTYPE_EXTDOS 0x05
#define OM_PTYPE_EXTLBA 0x0F
#define OM_PTYPE_BRENVIK 0x82 /* legacy; Linux swap when its content says so */
#define OM_PTYPE_BRENVIK2 0xBF

typedef enum {
    OM_CONTENT_UNKNOWN = 0,
    OM_CONTENT_BRENVIK = 1,
    OM_CONTENT_LINUXSWAP = 2,
    OM_CONTENT_LINUX = 3 /* never produced */
} om_content_type;

/* One entry; unused when partition_type is 0. */
typedef struct partition_info {
    uint8_t partition_id;      /* slot + 1; 0 when unused */
    uint32_t partition_size;   /* MiB */
    uint32_t partition_offset; /* MiB */
    uint8_t partition_order;   /* 1-based place on the disk: primaries 1 to 4, logicals from 5 */
    uint8_t partition_type;    /* MBR type id */
    int content_type;          /* an om_content_type */
    int active;
    uint64_t partition_size_sec;
    uint64_t partition_offset_sec;
} partition_info;

/* One disk's table. */
typedef struct disk_partition_info {
    char* disk_name;
    partition_info pinfo[OM_NUMPART];
} disk_partition_info;

/* How om_validate_and_resize_disk_partitions lays a table out. */
typedef enum {
    OM_RESIZE_BY_ORDER = 1,   /* re-lay changed entries from their MiB sizes, by order */
    OM_RESIZE_BY_LOCATION = 2 /* fix only the starts of created and resized entries */
} partition_resize_mode;

/* A copy of the disk's discovered table. OM_BAD_DISK_NAME, OM_DISCOVERY_NOT_DONE,
 * OM_NO_DISKS_FOUND, OM_NO_PARTITION_FOUND or OM_NO_SPACE with null. */
disk_partition_info* om_get_disk_partition_info(om_handle handle, const char* disk_name);

/* A copy of a table. OM_NULL_ARGUMENT or OM_NO_SPACE with null. */
disk_partition_info* om_duplicate_disk_partition_info(om_handle handle, disk_partition_info* table);

/* Frees a table; null is allowed. */
void om_free_disk_partition_info(om_handle handle, disk_partition_info* table);

/* A new empty table named after the disk record. OM_NULL_ARGUMENT without a record or its disk
 * name, OM_NO_SPACE. */
disk_partition_info* om_init_disk_partition_info(disk_info* disk);

/* Makes the table's disk the installation target and keeps a copy of the table as its
 * committed table. 0, or -1. */
int om_set_disk_partition_info(om_handle handle, disk_partition_info* table);

/* 1 when the committed table's install partition is a logical one, else 0. */
int om_install_partition_is_logical(void);

/* Finds a free place for om_create_partition. */
#define OM_FIND_PLACE UINT64_MAX

/* Adds an entry to the committed table: its type, first sector (OM_FIND_PLACE: the best free
 * region) and size in sectors (0: as large as possible); the whole-disk flag puts it over the
 * whole disk, the logical flag into the extended partition. 1 when added, else 0. */
int om_create_partition(uint8_t type, uint64_t start, uint64_t size, bool whole_disk, bool logical);

/* Clears an entry of the committed table, by id, or by first sector and size (0: any) when the
 * id is 0; deleting the extended partition clears its logical partitions too. 1 when cleared or
 * already absent, 0 when no entry is at that place. */
int om_delete_partition(uint8_t id, uint64_t start, uint64_t size);

/* Fills an empty committed table with one Brenvik2 partition over the whole disk. */
void om_create_target_partition_info_if_absent(void);

/* Adds the fdisk target attributes for the disk to the list. 0, or -1. */
int om_set_fdisk_target_attrs(nvlist_t* list, const char* disk_name);

/* A laid-out copy of an edited table (see partition_resize_mode), with sector-exact starts and
 * sizes. The caller's table is not changed. OM_INVALID_DISK_PARTITION (no table, or a layout
 * that does not fit the disk), OM_DISCOVERY_NOT_DONE, OM_NO_DISKS_FOUND, OM_BAD_DISK_NAME or
 * OM_NO_SPACE with null. */
disk_partition_info* om_validate_and_resize_disk_partitions(om_handle handle,
                                                            disk_partition_info* table,
                                                            partition_resize_mode mode);

/* Replaces the committed table by its layout by location. 1, or 0. */
int om_finalize_fdisk_info_for_TI(void);

/* ------------------------------------------------------------------------------------------ */
/* VTOC slices                                                                                 */
/* ------------------------------------------------------------------------------------------ */

#define NDKMAP 16 /* slices of a VTOC; 2, 8 and 9 are reserved */

/* One slice; empty when slice_size is 0. */
typedef struct slice_info {
    uint8_t slice_id;      /* 0 to 15 */
    uint64_t slice_size;   /* sectors */
    uint64_t slice_offset; /* first sector */
    uint32_t tag;
    uint8_t flags;
} slice_info;

/* One disk's slice table, packed from the front. */
typedef struct disk_slice_info {
    uint8_t partition_id; /* 99 when discovered, 0 when made by om_init_slice_info */
    char* disk_name;
    slice_info sinfo[NDKMAP];
} disk_slice_info;

/* What om_create_slice does with a slice that exists. */
#define OM_ON_EXISTS_REFUSE 0
#define OM_ON_EXISTS_OVERWRITE 1

/* When a caller sets it, a successful om_finalize_vtoc_for_TI ends the process. */
extern int orch_part_slice_dryrun;

/* A copy of the disk's discovered slice table. Clears the code first; OM_BAD_DISK_NAME,
 * OM_DISCOVERY_NOT_DONE, OM_NO_DISKS_FOUND, OM_FORMAT_UNKNOWN or OM_NO_SPACE with null. */
disk_slice_info* om_get_slice_info(om_handle handle, const char* disk_name);

/* A copy of a slice table. Clears the code first; OM_NULL_ARGUMENT or OM_NO_SPACE with null. */
disk_slice_info* om_duplicate_slice_info(om_handle handle, disk_slice_info* table);

/* Frees a slice table; null is allowed. Clears the code. */
void om_free_disk_slice_info(om_handle handle, disk_slice_info* table);

/* A new empty slice table for the disk. OM_NULL_ARGUMENT or OM_NO_SPACE with null. */
disk_slice_info* om_init_slice_info(const char* disk_name);

/* Makes the table's disk the installation target and keeps a copy of the table as its
 * committed slice table. 0, or -1. */
int om_set_slice_info(om_handle handle, disk_slice_info* table);

/* Marks a slice to be kept as it is. 1, or 0 with OM_NULL_ARGUMENT for an id above 15. */
int om_preserve_slice(uint8_t id);

/* Adds a slice to the committed slice table: its size in sectors (0: the largest free region),
 * tag (2 root, 3 swap, anything else 0) and what to do when it exists (OM_ON_EXISTS_*). 1 when
 * added, else 0. */
int om_create_slice(uint8_t id, uint64_t size, int tag, int on_exists);

/* Removes a slice from the committed slice table. 1 when removed or absent, 0 when it is
 * reserved or preserved. */
int om_delete_slice(uint8_t id);

/* Settles the committed slice table around the install slice (0: the default). 1, or 0. */
int om_finalize_vtoc_for_TI(uint8_t install_slice);

/* The slice that receives the root pool and the target's disk name, which stays the library's.
 * 0, or 1 when there is none. */
int om_get_device_target_info(uint8_t* slice_id, char** disk_name);

/* Adds the VTOC target attributes for the disk to the list. 0, or OM_TARGET_INSTANTIATION_FAILED
 * (also kept as the code). */
int om_set_vtoc_target_attrs(nvlist_t* list, const char* disk_name);

/* Declares the committed slice table void: its install partition is going away. */
void om_invalidate_slice_info(void);

/* ------------------------------------------------------------------------------------------ */
/* Installation sizing                                                                         */
/* ------------------------------------------------------------------------------------------ */

/* Whether this is an automated installation: the file /.autoinstall exists. */
bool om_is_automated_installation(void);

/* The smallest disk that holds the installation, in MiB. Both arguments are unused. */
uint64_t om_get_min_size(void* unused1, void* unused2);

/* The disk size recommended for the installation, in MiB. Both arguments are unused. */
uint64_t om_get_recommended_size(void* unused1, void* unused2);

/* ========================================================================================== */
/* Languages, locales and the time zone                                                        */
/* (their declarations go below this line, up to the end mark)                                 */
/* ========================================================================================== */

/* One locale of a language, a member of a list. A record owns its texts. */
typedef struct locale_info {
    char* locale_name; /* such as "fr_FR.UTF-8" */
    char* locale_desc; /* "language (country)", or null */
    int is_default;    /* 1 when it is the process's message locale */
    struct locale_info* next;
} locale_info;

/* One language with its locales, a member of a list. A record owns its texts and locales. */
typedef struct lang_info {
    locale_info* locales;
    int is_default;   /* 1 when it is the process's current language */
    char* lang_code;  /* such as "fr"; "sc" and "tc" for Chinese, "en" for "C" */
    int locale_count; /* entries in locales */
    char* lang_name;  /* translated display name */
    struct lang_info* next;
} lang_info;

/* The languages that the installed system can use: the UTF-8 locales of the host's locale
 * directory that have collation data, in order of their codes. *total receives their number.
 * Null with OM_LOCALE_DIR_UNREADABLE, OM_LOCALE_DIR_NO_PERMISSION,
 * OM_LOCALE_DIR_TOO_MANY_FILES or OM_NO_SPACE (total 0). */
lang_info* om_get_lang_info(int* total);

/* The languages that the installer itself speaks, each with the one locale it runs in. Switches
 * the process to en_US.UTF-8. Null with the codes above, or OM_NO_INSTALL_LANGUAGES for an
 * empty message directory (total 0). */
lang_info* om_get_install_lang_info(int* total);

/* A copy of a language's locales, from the system list once it exists, else from the installer
 * list; *count receives their number. Null with OM_LANGUAGE_NOT_FOUND for a code not listed. */
locale_info* om_get_locale_info(const char* lang_code, int* count);

/* The first locale of the list whose is_default is 1 (a member of the list, not a copy), or
 * null. */
locale_info* om_get_def_locale(locale_info* list);

/* The display names of the system's (or the installer's) languages, sorted by byte value, in a
 * new array end-marked by null; *total receives their number. Null when the directory cannot be
 * read or memory runs out. Freed with om_free_lang_names. */
char** om_get_lang_names(int* total);
char** om_get_install_lang_names(int* total);

/* The names of a system language's locales in a new array end-marked by null; an empty array
 * and total 0 for a code not listed. Freed with om_free_lang_names. */
char** om_get_locale_names(const char* lang_code, int* total);

/* Release a name array, a language list or a locale list, texts and all; null: nothing. */
void om_free_lang_names(char** names);
void om_free_lang_info(lang_info* list);
void om_free_locale_info(locale_info* list);

/* Apply the language's first locale as om_save_locale does with apply set. 0, or -1 with
 * OM_LANGUAGE_NOT_FOUND when the language is missing or has no locale. */
int om_set_install_lang_by_value(lang_info* language);

/* The same for a language found by its code as om_get_locale_info finds it. */
int om_set_install_lang_by_name(const char* lang_code);

/* Switches the process to the locale (with apply set, category by category as its locale map
 * says) and sets LANG (and the map's LC_ variables), then makes the LANG line of the target's
 * init defaults file (/a/etc/default/init) name it, or drops it for "C". A name that could
 * reach outside the locale directory or break a line (empty, a "/", a blank or a control
 * character) changes nothing, with OM_LANGUAGE_NOT_FOUND. */
void om_save_locale(const char* locale_name, int apply);

/* Records the default system locale in /tmp/.init.defSysLoc and /tmp/.defSysLoc, then saves it
 * without applying its map. "C/Posix" and "Posix", in any case, do nothing. 0; -1 when a record
 * cannot be written, or with OM_LANGUAGE_NOT_FOUND for a name that om_save_locale refuses. */
int om_set_default_locale_by_name(const char* locale_name);

/* Applies the time zone to the live system at once: its system zone, the hardware clock's zone
 * (/usr/sbin/rtc -z) and the clock itself (/usr/sbin/rtc -c), and TZ of this process. Every
 * failure goes to the install log; -1 with OM_TIMEZONE_NOT_SET, the earlier steps kept. */
int om_set_time_zone(const char* timezone);

/* ========================================================================================== */
/* End of languages, locales and the time zone                                                 */
/* ========================================================================================== */

/* ========================================================================================== */
/* Installation request                                                                        */
/* ========================================================================================== */

/* Keys of the install attribute list that the caller builds and keeps. A key of another type
 * than given counts as absent. */
#define OM_ATTR_INSTALL_TEST "install_test"       /* boolean_value: read, without effect */
#define OM_ATTR_INSTALL_TYPE "install_type"       /* uint8: OM_INSTALL_INITIAL */
#define OM_ATTR_DISK_NAME "disk_name"             /* string: the whole install disk */
#define OM_ATTR_DEFAULT_LOCALE "default_locale"   /* string */
#define OM_ATTR_ROOT_PASSWORD "root_password"     /* string: a hash from om_encrypt_passwd */
#define OM_ATTR_USER_NAME "user_name"             /* string: the account's full name */
#define OM_ATTR_LOGIN_NAME "login_name"           /* string: absent, no account */
#define OM_ATTR_USER_PASSWORD "user_password"     /* string: a hash from om_encrypt_passwd */
#define OM_ATTR_HOST_NAME "host_name"             /* string: absent or empty, left as copied */
#define OM_ATTR_TIMEZONE_INFO "timezone"          /* string: not read */
#define OM_ATTR_LOCALES_LIST "locales_list"       /* string: not read */
#define OM_ATTR_SWAP_SIZE "swap_size"             /* int32 MiB; 0 none; absent, automatic */
#define OM_ATTR_DUMP_SIZE "dump_size"             /* int32 MiB; 0 none; absent, automatic */
#define OM_ATTR_TRANSFER_PARAMS "transfer_params" /* nvlist array: the transfer steps */

#define OM_INSTALL_INITIAL 1

/* Starts an installation onto the disk: lays it out, makes the pool "rpool" and the boot
 * environment at /a, copies the software and configures the new system, reporting through the
 * callback (milestones 5, 7 and 8, or -1 with a code). The disk must be the committed target's
 * when there is one. A pool left by an interrupted installation is released; any other pool is
 * refused with OM_ROOT_POOL_EXISTS. 0 when both threads run, else -1 with the code: 999 (also
 * for a login that could leave /export/home), 201 to 204, 106, 115, 901, 206. */
int om_perform_install(nvlist_t* attrs, om_callback callback);

/* A hash of the password by the host's default method, in the hashing library's own buffer, valid
 * until the next hashing; null with the code. */
char* om_encrypt_passwd(const char* password, const char* user_name);

/* The user id that the new account receives: 101. */
int om_get_user_uid(void);

/* 1 ends the process before the disk is laid out, 2 right after; anything else: no breakpoint. */
void om_set_breakpoint(int breakpoint);

/* Unmounts the boot environment "velmora": 0, or -1 with the reason in the install log. */
int om_unmount_target_be(void);

/* The number after "percent=" in the text, cutting the text at the next double quote; -1 when
 * there is none. */
int get_the_percentage(char* text);

/* ========================================================================================== */
/* End of installation request                                                                 */
/* ========================================================================================== */

/* ========================================================================================== */
/* Target discovery                                                                            */
/* ========================================================================================== */

/* Counts the disks at once and starts a thread that builds the disk, partition, slice and
 * instance records, sending its progress (four milestones) to the callback, which may be null.
 * The record calls answer OM_DISCOVERY_NOT_DONE until the thread has finished; its last record
 * is {milestone 3, 100 percent}, sent once the records can be read. Returns a handle, or -1 with
 * OM_CANT_DISCOVER_DISKS (also for a second call in one process), OM_NO_SPACE or
 * OM_THREAD_SPAWN_FAILED. */
om_handle om_initiate_target_discovery(om_callback callback);

/* ========================================================================================== */
/* End of target discovery                                                                     */
/* ========================================================================================== */

#ifdef __cplusplus
}
#endif

#endif /* ORCHESTRATOR_API_H */
