/*
 * libfoundry: creates the storage that attribute lists describe. An fdisk partition table, a VTOC
 * label with slices, a ZFS root pool with its file systems and volumes, a boot environment, and
 * for image building a plain directory or a file-backed ramdisk.
 *
 * Every entry point reads the caller's list and never changes or keeps it. The library keeps no
 * thread and no lock: it serves one caller at a time. Failures are described in the debug log
 * under the module's id (TIMM, TIDM, TIZFM, TIBEM, TIKX); nothing goes to the install log.
 */
#ifndef TI_API_H
#define TI_API_H

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct nvlist nvlist_t;

/* The key that selects the target type: uint32. */
#define TI_ATTR_TARGET_TYPE "ti_target_type"

typedef enum {
    TI_TARGET_TYPE_FDISK = 0,
    TI_TARGET_TYPE_DISK_LABEL = 1, /* not supported: creation gives TI_ERR_NOT_SUPPORTED */
    TI_TARGET_TYPE_VTOC = 2,
    TI_TARGET_TYPE_ZFS_RPOOL = 3,
    TI_TARGET_TYPE_ZFS_FS = 4,
    TI_TARGET_TYPE_ZFS_VOLUME = 5,
    TI_TARGET_TYPE_BE = 6,
    TI_TARGET_TYPE_KX_UFS = 7,
    TI_TARGET_TYPE_KX_RAMDISK = 8
} ti_target_type_t;

typedef enum {
    TI_ERR_NONE = 0,
    TI_ERR_NO_DISK_NAME = 1,
    TI_ERR_FDISK_FAILED = 2,
    TI_ERR_UNMOUNT_FAILED = 3,
    TI_ERR_VTOC_FAILED = 6,
    TI_ERR_ZFS_FAILED = 8,
    TI_ERR_BE_FAILED = 10,
    TI_ERR_PROGRESS_FAILED = 11, /* internal; never returned by an entry point */
    TI_ERR_UNKNOWN_TARGET_TYPE = 12,
    TI_ERR_NOT_SUPPORTED = 13,
    TI_ERR_BAD_RAMDISK_ATTRS = 14,
    TI_ERR_MKFILE_FAILED = 15,
    TI_ERR_LOFIADM_FAILED = 16,
    TI_ERR_NEWFS_FAILED = 17,
    TI_ERR_MKDIR_FAILED = 18,
    TI_ERR_MOUNT_FAILED = 19,
    TI_ERR_RMDIR_FAILED = 20,
    TI_ERR_BAD_SCRIPT_ARGS = 21 /* for wrappers whose arguments make no attribute list */
} ti_errno_t;

/* Progress milestones of the implicit target. */
typedef enum {
    TI_MILESTONE_FDISK = 1,
    TI_MILESTONE_VTOC = 2,
    TI_MILESTONE_ZFS_RPOOL = 3,
    TI_MILESTONE_ZFS_FS = 4
} ti_milestone_t;

/* The progress list, all uint16: milestones of the run (4, or 2 without the disk steps), the
 * current one, the share of the whole run reached with it, and the share of it done (100). */
#define TI_PROGRESS_MS_NUM "ti_progress_ms_num"
#define TI_PROGRESS_MS_CURR "ti_progress_ms_curr"
#define TI_PROGRESS_MS_PERC "ti_progress_ms_perc"
#define TI_PROGRESS_MS_PERC_DONE "ti_progress_ms_perc_done"

/* Takes a progress list that lives only for the call; the result is not looked at. */
typedef int (*ti_progress_cb)(nvlist_t* progress);

/* fdisk table. */
#define TI_ATTR_FDISK_DISK_NAME "ti_fdisk_disk_name"         /* string */
#define TI_ATTR_FDISK_WDISK_FL "ti_fdisk_wdisk_fl"           /* boolean_value */
#define TI_ATTR_FDISK_PART_NUM "ti_fdisk_part_num"           /* uint16 */
#define TI_ATTR_FDISK_PART_PRESERVE "ti_fdisk_part_preserve" /* boolean array */
#define TI_ATTR_FDISK_PART_IDS "ti_fdisk_part_ids"           /* uint8 array */
#define TI_ATTR_FDISK_PART_ACTIVE "ti_fdisk_part_active"     /* uint8 array */
#define TI_ATTR_FDISK_PART_RSECTS "ti_fdisk_part_rsects"     /* uint64 array */
#define TI_ATTR_FDISK_PART_NUMSECTS "ti_fdisk_part_numsects" /* uint64 array */
#define TI_ATTR_FDISK_PART_BHEADS "ti_fdisk_part_bheads"     /* uint64 arrays from here on */
#define TI_ATTR_FDISK_PART_BSECTS "ti_fdisk_part_bsects"
#define TI_ATTR_FDISK_PART_BCYLS "ti_fdisk_part_bcyls"
#define TI_ATTR_FDISK_PART_EHEADS "ti_fdisk_part_eheads"
#define TI_ATTR_FDISK_PART_ESECTS "ti_fdisk_part_esects"
#define TI_ATTR_FDISK_PART_ECYLS "ti_fdisk_part_ecyls"

/* VTOC slices. */
#define TI_ATTR_SLICE_DISK_NAME "ti_slice_disk_name"           /* string */
#define TI_ATTR_CREATE_SWAP_SLICE "ti_slice_swap"              /* boolean_value */
#define TI_ATTR_SLICE_DEFAULT_LAYOUT "ti_slice_default_layout" /* boolean_value */
#define TI_ATTR_SLICE_NUM "ti_slice_num"                       /* uint16 */
#define TI_ATTR_SLICE_PARTS "ti_slice_parts"                   /* uint16 array, 0 to 15 */
#define TI_ATTR_SLICE_TAGS "ti_slice_tags"                     /* uint16 array */
#define TI_ATTR_SLICE_FLAGS "ti_slice_flags"                   /* uint16 array */
#define TI_ATTR_SLICE_1STSECS "ti_slice_1stsecs"               /* uint64 array */
#define TI_ATTR_SLICE_SIZES "ti_slice_sizes"                   /* uint64 array */

/* Disk label: read only by idm_create_disk_label, which no target type reaches. */
#define TI_ATTR_LABEL_DISK_NAME "ti_label_disk_name" /* string */

/* ZFS root pool. */
#define TI_ATTR_ZFS_RPOOL_NAME "ti_zfs_rpool_name"         /* string */
#define TI_ATTR_ZFS_RPOOL_DEVICE "ti_zfs_rpool_device"     /* string: a slice name */
#define TI_ATTR_ZFS_RPOOL_PRESERVE "ti_zfs_rpool_preserve" /* boolean_value */

/* ZFS file systems. */
#define TI_ATTR_ZFS_FS_NUM "ti_zfs_fs_num"             /* uint16 */
#define TI_ATTR_ZFS_FS_POOL_NAME "ti_zfs_fs_pool_name" /* string */
#define TI_ATTR_ZFS_FS_NAMES "ti_zfs_fs_names"         /* string array */
#define TI_ATTR_ZFS_PROPERTIES "ti_zfs_properties"     /* nvlist array, one per data set */
#define TI_ATTR_ZFS_PROP_NAMES "ti_zfs_prop_names"     /* string array, in a properties list */
#define TI_ATTR_ZFS_PROP_VALUES "ti_zfs_prop_values"   /* string array, in a properties list */

/* ZFS volumes; their properties are TI_ATTR_ZFS_PROPERTIES too. */
#define TI_ATTR_ZFS_VOL_NUM "ti_zfs_vol_num"             /* uint16 */
#define TI_ATTR_ZFS_VOL_POOL_NAME "ti_zfs_vol_pool_name" /* string */
#define TI_ATTR_ZFS_VOL_NAMES "ti_zfs_vol_names"         /* string array */
#define TI_ATTR_ZFS_VOL_MB_SIZES "ti_zfs_vol_mb_sizes"   /* uint32 array, MiB */
#define TI_ATTR_ZFS_VOL_TYPES "ti_zfs_vol_types"         /* uint16 array */

typedef enum {
    TI_ZFS_VOL_TYPE_GENERIC = 0,
    TI_ZFS_VOL_TYPE_SWAP = 1, /* block size of a page; added as a swap device */
    TI_ZFS_VOL_TYPE_DUMP = 2  /* block size 131072; made the dump device */
} ti_zfs_vol_type_t;

/* The root pool's user property that tells an installation in progress ("busy") from a
 * finished one ("ready"). */
#define TI_INSTALL_STATE_PROPERTY "fennrow:install"

/* Boot environment. */
#define TI_ATTR_BE_NAME "ti_be_name"                       /* string */
#define TI_ATTR_BE_RPOOL_NAME "ti_be_rpool_name"           /* string */
#define TI_ATTR_BE_FS_NAMES "ti_be_fs_names"               /* string array */
#define TI_ATTR_BE_SHARED_FS_NAMES "ti_be_shared_fs_names" /* string array, each from "/" */
#define TI_ATTR_BE_MOUNTPOINT "ti_be_mountpoint"           /* string, optional */

/* Image-building targets: a directory (type 7) and a ramdisk (type 8). */
#define TI_ATTR_KX_RAMDISK_SIZE "ti_kx_ramdisk_size"                       /* uint32, KiB */
#define TI_ATTR_KX_RAMDISK_BYTES_PER_INODE "ti_kx_ramdisk_bytes_per_inode" /* uint32 */
#define TI_ATTR_KX_RAMDISK_BOOTARCH_NAME "ti_kx_ramdisk_bootarch_name" /* string: backing file */
#define TI_ATTR_KX_RAMDISK_DEST "ti_kx_ramdisk_dest"                   /* string: mount directory */
#define TI_ATTR_KX_RAMDISK_FS_TYPE "ti_kx_ramdisk_fs_type"             /* uint16 */
#define TI_ATTR_KX_UFS_DEST "ti_kx_ufs_dest" /* string: directory to create */

#define TI_KX_RAMDISK_FS_TYPE_UFS 1

/*
 * Creates the target of the list's type. Without a type, runs the implicit target: fdisk table,
 * VTOC, pool, file systems and volumes in that order, stopping at the first failure, and
 * reporting each milestone to `progress` (may be null). `attrs` must not be null.
 */
ti_errno_t ti_create_target(nvlist_t* attrs, ti_progress_cb progress);

/* Releases a ZFS root pool (type 3) or a ramdisk (type 8). `attrs` must not be null. */
ti_errno_t ti_release_target(nvlist_t* attrs);

/* Whether the one ZFS file system that a type 4 list names exists; false for any other type. */
bool ti_target_exists(nvlist_t* attrs);

/* From now on, for the rest of the process, commands that change disks, pools and files are
 * only logged. Queries that only read still run. There is no way back. */
void ti_dryrun_mode(void);

/*
 * The modules' own operations, for the manager and for each other. Each answers 0 or a code of
 * its module, which the manager turns into a ti_errno_t.
 */

/* Disk module: 1 whole-disk table, 2 or 3 partition table (3: disk or count missing), 5 disk
 * label, 10 VTOC, 11 unmount, 12 swap release. */
int idm_unmount_all(const char* disk);
/* Removes the swap devices of a disk (a disk name) or the one at a device path. */
int idm_release_swap(const char* name);
int idm_fdisk_whole_disk(const char* disk);
int idm_fdisk_create_part_table(nvlist_t* attrs);
int idm_create_vtoc(nvlist_t* attrs);
int idm_create_disk_label(nvlist_t* attrs);
void idm_dryrun_mode(void);

/* ZFS module: 1 name missing, 2 pool not created, 3 pool not released, 4 and 5 file systems
 * (attributes; command or property), 7 and 8 volumes (attributes; creation), 5 a volume's
 * property. */
int zfm_create_pool(nvlist_t* attrs);
int zfm_release_pool(nvlist_t* attrs);
int zfm_create_fs(nvlist_t* attrs);
bool zfm_fs_exists(nvlist_t* attrs);
int zfm_create_volumes(nvlist_t* attrs);
void zfm_dryrun_mode(void);

/* Boot-environment module: 1 attributes, 2 no such pool, 3 not created, 4 not mounted. */
int ibem_create_be(nvlist_t* attrs);
void ibem_dryrun_mode(void);

/* Image-building module: answers ti_errno_t codes directly. */
int ti_create_directory(nvlist_t* attrs);
int ti_create_ramdisk(nvlist_t* attrs);
int ti_release_ramdisk(nvlist_t* attrs);
void kxm_dryrun_mode(void);

#ifdef __cplusplus
}
#endif

#endif /* TI_API_H */
