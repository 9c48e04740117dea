/*
 * libscout: target discovery. The machine's disks, their fdisk partitions and their VTOC slices,
 * each object a name-value list of the keys below.
 *
 * Calling order: td_discover(kind) once, then td_get_next(kind) and td_attributes_get(kind)
 * until td_get_next answers TD_ERR_END; td_discovery_release() at the end. Every list that the
 * library hands out is a copy that the caller frees: one list with td_list_free, an array of
 * lists with td_attribute_list_free. The library keeps process-wide state and serves one caller
 * thread at a time.
 *
 * Installed instances (TD_OBJ_OS_INSTANCE) are the systems of this product line on the machine's
 * root and unassigned slices, each examined read-only under a temporary mount point, followed by
 * the devices of importable pools. The mounting and device-mapping calls below serve them.
 */
#ifndef TD_API_H
#define TD_API_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

struct nvlist;
typedef struct nvlist nvlist_t; /* libnvpair's name-value list */

/* Object kinds: disks in the disk layer's order, by ddm_disk_name once a search needs it;
 * partitions and slices in the order the disk layer lists them; installed instances by
 * os_slice_name. A kind out of range is refused with TD_ERR_BAD_OBJECT_TYPE: C++ gives the type
 * all the values of an int, as C does, so that such a value is well defined there too. */
#ifdef __cplusplus
typedef enum : int {
#else
typedef enum {
#endif
    TD_OBJ_DISK = 0,
    TD_OBJ_PARTITION = 1,
    TD_OBJ_SLICE = 2,
    TD_OBJ_OS_INSTANCE = 3
} td_object_type_t;

typedef enum {
    TD_ERR_NONE = 0,
    TD_ERR_END = 1, /* no further object, no current object, or nothing listed */
    TD_ERR_NO_MEMORY = 2,
    TD_ERR_NO_DISK = 3,         /* no disks, or the named disk is not among them */
    TD_ERR_BAD_OBJECT_TYPE = 4, /* a kind out of range, or one not discovered here */
    TD_ERR_BAD_ATTRIBUTES = 5,  /* a list refused as invalid when it was copied */
    TD_ERR_MNTTAB = 8,
    TD_ERR_ISCSI = 9,
    TD_ERR_ISCSI_TARGET_LIST = 12,
    TD_ERR_MISSING_ATTRIBUTE = 13,
    TD_ERR_ISCSI_REMOVE = 14
} td_errno_t;

/* Disk keys. */
#define TD_DISK_ATTR_NAME "ddm_disk_name"             /* string: c0t0d0 */
#define TD_DISK_ATTR_CURRBOOT "ddm_disk_currboot"     /* flag: the disk the system boots from */
#define TD_DISK_ATTR_DEVID "ddm_disk_dev_id"          /* string, or "unknown" */
#define TD_DISK_ATTR_DEVICEPATH "ddm_disk_devicepath" /* string: physical path, or "unknown" */
#define TD_DISK_ATTR_VENDOR_ID "ddm_disk_vendor_id"   /* string, or "unknown" */
#define TD_DISK_ATTR_PRODUCT_ID "ddm_disk_product_id" /* string, or "unknown" */
#define TD_DISK_ATTR_OPATH "ddm_disk_opath"           /* string, or "unknown" */
#define TD_DISK_ATTR_CTYPE "ddm_disk_ctype"           /* string, or "unknown" */
#define TD_DISK_ATTR_BTYPE "ddm_disk_btype"           /* string: only without readable media */
#define TD_DISK_ATTR_LABEL "ddm_disk_label"           /* uint32: TD_DISK_LABEL_* bits */
#define TD_DISK_ATTR_BLOCK_SIZE "ddm_disk_block_size" /* uint32: bytes per block */
#define TD_DISK_ATTR_SIZE "ddm_disk_size"             /* uint64: blocks */
#define TD_DISK_ATTR_MTYPE "ddm_disk_mtype"           /* uint32: media type, 1 fixed disk */
#define TD_DISK_ATTR_STATUS "ddm_disk_status"         /* uint32 */
#define TD_DISK_ATTR_REMOVABLE "ddm_disk_removable"   /* flag */
#define TD_DISK_ATTR_LOADED "ddm_disk_loaded"         /* flag */
#define TD_DISK_ATTR_NHEADS "ddm_disk_nheads"         /* uint32 */
#define TD_DISK_ATTR_NSECTORS "ddm_disk_nsectors"     /* uint32: sectors per track */
#define TD_DISK_ATTR_VOLNAME "ddm_disk_volname"       /* string: the label's volume name */

#define TD_DISK_LABEL_VTOC 0x1  /* a VTOC can be read from slice 0 */
#define TD_DISK_LABEL_EFI 0x2   /* the media carries a GPT */
#define TD_DISK_LABEL_FDISK 0x4 /* the media carries an fdisk table */

/* Partition keys. */
#define TD_PART_ATTR_NAME "ddm_part_name"           /* string: c0t0d0p1 */
#define TD_PART_ATTR_BOOTID "ddm_part_bootid"       /* uint32: 0x80 active */
#define TD_PART_ATTR_TYPE "ddm_part_type"           /* uint32: fdisk id */
#define TD_PART_ATTR_PART_TYPE "ddm_part_part_type" /* uint32: 0 primary, 1 extended, 2 logical */
#define TD_PART_ATTR_START "ddm_part_start"         /* uint32: first sector */
#define TD_PART_ATTR_SIZE "ddm_part_size"           /* uint32: sectors */
#define TD_PART_ATTR_CONTENT "ddm_part_content"     /* uint32: TD_PART_CONTENT_* */

#define TD_PART_CONTENT_LINUX_SWAP 1 /* a type 0x82 partition that holds Linux swap */

/* Slice keys. */
#define TD_SLICE_ATTR_NAME "ddm_slice_name"         /* string: c0t0d0s0 */
#define TD_SLICE_ATTR_INDEX "ddm_slice_index"       /* uint32 */
#define TD_SLICE_ATTR_DEVT "ddm_slice_devt"         /* uint64: device number */
#define TD_SLICE_ATTR_START "ddm_slice_start"       /* uint64: first block */
#define TD_SLICE_ATTR_SIZE "ddm_slice_size"         /* uint64: blocks */
#define TD_SLICE_ATTR_TAG "ddm_slice_tag"           /* uint32: VTOC tag */
#define TD_SLICE_ATTR_FLAG "ddm_slice_flag"         /* uint32: VTOC flags */
#define TD_SLICE_ATTR_DEVID "ddm_slice_devid"       /* string: the drive's device id */
#define TD_SLICE_ATTR_LASTMNT "ddm_slice_lastmnt"   /* string: last UFS mount point, or "" */
#define TD_SLICE_ATTR_USEDBY "ddm_slice_usedby"     /* string: kind of use, when in use */
#define TD_SLICE_ATTR_INUSE "ddm_slice_inuse"       /* string: who uses it, when in use */
#define TD_SLICE_ATTR_MD_COMPS "ddm_slice_md_comps" /* read by callers, written by nobody */

/* Instance keys. */
#define TD_OS_ATTR_SLICE_NAME "os_slice_name"           /* string: root slice, or a pool's device */
#define TD_OS_ATTR_VERSION "os_version"                 /* string: Brenvik_ and the VERSION value */
#define TD_OS_ATTR_VERSION_MINOR "os_version_minor"     /* string: VERSION after "digit." */
#define TD_OS_ATTR_BUILD_ID "os_build_id"               /* string; "Pool member" for pool devices */
#define TD_OS_ATTR_NOT_UPGRADEABLE "os_not_upgradeable" /* uint32: TD_UPGRADE_FAIL_* bits */
#define TD_OS_ATTR_ZONES_NOT_UPGRADEABLE "os_zones_not_upgradeable" /* string array */
#define TD_OS_ATTR_MD_COMPS "os_md_comps" /* read by callers, written by nobody */

/* Why an instance cannot be upgraded. */
#define TD_UPGRADE_FAIL_ROOT_NOT_MOUNTABLE 0x1     /* root_not_mountable: never set */
#define TD_UPGRADE_FAIL_VAR_NOT_MOUNTABLE 0x2      /* var_not_mountable */
#define TD_UPGRADE_FAIL_NO_INST_RELEASE 0x4        /* no_inst_release */
#define TD_UPGRADE_FAIL_NO_CLUSTER 0x8             /* no_cluster */
#define TD_UPGRADE_FAIL_NO_CLUSTERTOC 0x10         /* no_clustertoc */
#define TD_UPGRADE_FAIL_NO_BOOTENVRC 0x20          /* no_bootenvrc */
#define TD_UPGRADE_FAIL_ZONES_NOT_UPGRADEABLE 0x40 /* zones_not_upgradeable */
#define TD_UPGRADE_FAIL_NO_USR_PACKAGES 0x80       /* no_usr_packages */
#define TD_UPGRADE_FAIL_NO_VERSION 0x100           /* no_version */
#define TD_UPGRADE_FAIL_WRONG_METACLUSTER 0x200    /* wrong_metacluster */
#define TD_UPGRADE_FAIL_OS_VERSION_TOO_OLD 0x400   /* os_version_too_old */

/* Discovers the objects of a kind. *count (when given) receives how many. */
td_errno_t td_discover(td_object_type_t kind, int* count);

/* Moves to the next object of the kind, or to the first when there is no current one.
 * TD_ERR_END after the last, which leaves no current object. */
td_errno_t td_get_next(td_object_type_t kind);

/* Leaves no current object of the kind. */
td_errno_t td_reset(td_object_type_t kind);

/* A copy of the current object's list, or null: no current object (TD_ERR_END), a list that
 * cannot be built (td_get_errno() 0), a failed copy (TD_ERR_BAD_ATTRIBUTES or
 * TD_ERR_NO_MEMORY). */
nvlist_t* td_attributes_get(td_object_type_t kind);

/* The code of the last call that sets it. */
int td_get_errno(void);

/* Frees a list the library handed out; null is allowed. */
void td_list_free(nvlist_t* list);

/* Frees an array of lists up to its end mark (a pointer whose bits are all set), then the
 * array; null elements are allowed, and a null array does nothing. */
void td_attribute_list_free(nvlist_t** lists);

/* Drops every object of every kind; the next td_discover starts afresh. Answers 0. */
int td_discovery_release(void);

/* Copies of the lists of the disk's partitions (slices), ended by the end mark; null when the
 * disk has none or on failure (TD_ERR_NO_DISK for an unknown disk). *count receives how many. */
nvlist_t** td_discover_partition_by_disk(const char* disk, int* count);
nvlist_t** td_discover_slice_by_disk(const char* disk, int* count);

/* Copies of the lists of every object of the kind or, with a name, of those whose string
 * attribute of that name equals the value. A name without a value stops the process. */
nvlist_t** td_discover_get_attribute_list(const char* name, const char* value,
                                          td_object_type_t kind, int* count, int* error);

/* Disks by vendor, controller type, size or bus type. The size is the number of blocks, as
 * decimal text; the others compare as text. */
nvlist_t** td_discover_disk_by_vendor(const char* vendor, int* count);
nvlist_t** td_discover_disk_by_ctype(const char* ctype, int* count);
nvlist_t** td_discover_disk_by_size(const char* size, int* count);
nvlist_t** td_discover_disk_by_btype(const char* btype, int* count);

/* 1 when the name contains the name of a discovered disk, else 0. */
int td_is_slice(const char* name);

/* The alternate root that paths of an installed system are built under: canonical, and empty
 * for "/". A path longer than 1023 characters is refused and the root stays as it was. */
void td_set_rootdir(const char* path);
/* The alternate root; the text belongs to the library and changes with td_set_rootdir. */
const char* td_get_rootdir(void);

/* Hands a target description to its kind's configuration: "ti_target_type" 0 is an iSCSI
 * static target (iscsi_static_config). Answers TD_ERR_BAD_OBJECT_TYPE for a missing or unknown
 * type. */
td_errno_t td_target_search(nvlist_t* attrs);

/* iSCSI static target keys, for td_target_search with "ti_target_type" 0. */
#define TD_ISCSI_ATTR_NAME "iscsi_name"               /* string, required: the target's name */
#define TD_ISCSI_ATTR_IP "iscsi_ip"                   /* string, required: its address */
#define TD_ISCSI_ATTR_PORT "iscsi_port"               /* uint32: 0 or absent is 3260 */
#define TD_ISCSI_ATTR_LUN "iscsi_lun"                 /* string: up to four hex groups, "-" */
#define TD_ISCSI_ATTR_DEVICE_NAME "iscsi_device_name" /* string, out: the unit's device */

/* Registers the static target, switches static discovery on, waits for the unit and adds its
 * device name to the list: 0, or TD_ERR_ISCSI, TD_ERR_ISCSI_TARGET_LIST,
 * TD_ERR_MISSING_ATTRIBUTE or TD_ERR_ISCSI_REMOVE. Blocks for at least 10 seconds. */
int iscsi_static_config(nvlist_t* attrs);

/* Runs a command through the shell and answers its wait status, or -1 when it did not run.
 * With `redirect` set only the command's error output comes back, line by line into the debug
 * log. A command that does not fit 1023 characters (with the redirection) is not run. */
int td_safe_system(const char* command, int redirect);

/* Release names of installed roots. */

/* The release name (Brenvik_ and the VERSION value) of the root, and the VERSION value after its
 * "digit." into `minor` when given: 1 read, else 0. */
int td_get_release(const char* root, char* version, size_t size, char* minor, size_t minor_size);
/* The build id from the first line of the root's /etc/release: 1 read, else 0. */
int td_get_build_id(const char* root, char* text, size_t size);
/* 1 a is newer, 0 equal, -1 a is older, -2 invalid or not comparable, -101 a name too long. */
int td_prod_vcmp(const char* a, const char* b);
/* 1 the alternate root's release is Brenvik_2.5 or later, 0 older, -1 no release record. */
int td_is_new_var_sadm(const char* root);

/* Mounting an installed system below the alternate root; codes TD_MOUNT_* or 0. Every mount and
 * swap addition is recorded and undone by td_umount_all. */
#define TD_MOUNT_NO_VFSTAB 46
#define TD_MOUNT_SWAP_FAILED 47
#define TD_MOUNT_FAILED 48
#define TD_MOUNT_FSCK_FAILED 49
#define TD_MOUNT_FSCK_UNKNOWN 50
#define TD_MOUNT_UMOUNT_ROOT_FAILED 53
#define TD_MOUNT_ZONES_FAILED 65

/* The root on the slice, its vfstab's file systems and swap, and its zones: 0, or -1. */
int td_mount_and_add_swap(const char* slice);
int td_mount_and_add_swap_from_vfstab(const char* vfstab);
/* Checks and mounts one file system at the alternate root followed by `mount_point`; options
 * "-" for none; with `retry` set a failed mount waits for a later pass. */
int td_mount_filesys(const char* device, const char* raw_device, const char* mount_point,
                     const char* fstype, const char* options, int retry);
/* Undoes every zone mount, mount and swap addition made here: 0, or 1 when any failed. */
int td_umount_all(void);
int umount_root(void);
int mount_zones(void);
/* The device whose mount last failed, empty after a success. */
const char* td_get_failed_mntdev(void);
/* The type of the file system that holds the path, or null. */
char* td_get_fs_type(const char* path);

/* Device names of an installed system (below the alternate root) on the running system. */

/* 0 mapped into `result`, 1 no mapping, 2 the name is no link below the alternate root. */
int td_map_to_effective_dev(const char* device, char* result, size_t size);
/* The running system's /dev name that links to the relative physical path: 0, or 1. */
int td_map_node_to_devlink(const char* path, char* result, size_t size);
/* The new physical path of an old one, from the device-map scripts or table: 0, or 1. */
int td_map_old_device_to_new(const char* path, char* result, size_t size);
/* The swap names left alone: a copy is kept; null clears. */
void td_SetExemptSwapfile(const char* name);
void td_SetExemptSwapdisk(const char* name);
const char* td_GetExemptSwapfile(void);
const char* td_GetExemptSwapdisk(void);

/* The disk layer. Descriptor lists end with 0 and go back through ddm_free_handle_list;
 * attribute lists go back through ddm_free_attr_list. */
typedef uint64_t ddm_handle_t;

/* The usable disk drives: optical drives, the install medium, diskettes and ZFS volumes left
 * out. One list can be out at a time. */
ddm_handle_t* ddm_get_disks(void);
/* The partitions (slices) of a drive's first media, of a partition, or of the machine (0). */
ddm_handle_t* ddm_get_partitions(ddm_handle_t drive);
ddm_handle_t* ddm_get_slices(ddm_handle_t handle);
nvlist_t* ddm_get_disk_attributes(ddm_handle_t drive);
nvlist_t* ddm_get_partition_attributes(ddm_handle_t partition);
nvlist_t* ddm_get_slice_attributes(ddm_handle_t slice);
/* Adds ddm_slice_usedby and ddm_slice_inuse for a slice that is in use; 0 on success. */
int ddm_get_slice_inuse_stats(const char* slice, nvlist_t* attrs);
void ddm_free_attr_list(nvlist_t* attrs);
void ddm_free_handle_list(ddm_handle_t* handles);
/* 1 when the name ends as a slice's does (s and a digit; or s, 0 or 1, and one character). */
int ddm_is_slice_name(const char* name);

#ifdef __cplusplus
}
#endif

#endif
