/*
 * The host's disk-management library: the machine's drives, their media, partitions and
 * slices, as descriptors with associations and attribute lists.
 *
 * A descriptor is an opaque 64-bit handle, never 0, that stays valid for the life of the
 * process; the same object always has the same descriptor. Every list of descriptors ends with
 * a 0 and is freed with dm_free_descriptors. Every call that can fail takes a pointer to an
 * error number, set to 0 on success and to an errno value otherwise:
 *   ENODEV  the descriptor names nothing, or an object that has gone
 *   ENOENT  no object is associated in that way (a drive without media, say)
 *   EINVAL  a descriptor type or statistic that the call does not take
 *   ENOMEM  memory ran out
 *   EIO     a disk could not be read
 *
 * Drives are the machine's disks and optical drives, in the order of their names. A drive's
 * one alias is its name, c0t0d0. Its media is there when a disk image, or a disc in an optical
 * drive, is; its partitions are the fdisk entries p1 to p4 in use and the logical partitions
 * p5 and up; its slices are s0 to s15 of the host partition's label, or of the default label,
 * and every slice that the label leaves empty is left out.
 */
#ifndef HOST_LIBDISKMGT_H
#define HOST_LIBDISKMGT_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

struct nvlist;
typedef struct nvlist nvlist_t; /* libnvpair's name-value list */

typedef uint64_t dm_descriptor_t;

typedef enum {
    DM_DRIVE = 0,
    DM_CONTROLLER = 1,
    DM_MEDIA = 2,
    DM_SLICE = 3,
    DM_PARTITION = 4,
    DM_PATH = 5,
    DM_ALIAS = 6,
    DM_BUS = 7,
} dm_desc_type_t;

/* Media types, the "mtype" attribute. */
#define DM_MT_UNKNOWN 0
#define DM_MT_FIXED 1
#define DM_MT_FLOPPY 2
#define DM_MT_CDROM 3
#define DM_MT_ZIP 4
#define DM_MT_JAZ 5
#define DM_MT_CDR 6
#define DM_MT_CDRW 7
#define DM_MT_DVDROM 8
#define DM_MT_DVDR 9
#define DM_MT_DVDRAM 10
#define DM_MT_MO_ERASABLE 11
#define DM_MT_MO_WRITEONCE 12
#define DM_MT_AS_MO 13
#define DM_MT_REMOVABLE 14 /* a USB stick */

/* Drive status, the "status" attribute. */
#define DM_DISK_DOWN 0
#define DM_DISK_UP 1

/* The partition's kind, the "part_type" attribute. */
#define DM_PRIMARY 0
#define DM_EXTENDED 1
#define DM_LOGICAL 2

/*
 * Attributes, by descriptor type (b boolean flag, u32, u64, s string):
 *   drive       "status" u32, "drvtype" u32 (DM_MT_*), "removable" b, "vendor_id" s,
 *               "product_id" s, "opath" s (the raw whole-disk device, /dev/rdsk/c0t0d0p0)
 *   controller  "ctype" s ("ata", "scsi", "usb")
 *   bus         "btype" s ("pci")
 *   media       "blocksize" u32, "size" u64 (blocks), "mtype" u32, "removable" b, "loaded" b,
 *               "nheads" u32, "nsectors" u32, "ncylinders" u32 (data cylinders of the host
 *               partition, when it has one), "label" s (volume name of a stored label, when
 *               it has one), "fdisk" b (an fdisk table), "efi" b (a GPT)
 *   partition   "bootid" u32, "ptype" u32, "part_type" u32 (DM_PRIMARY, ...), "relsect" u32,
 *               "nsectors" u32, "bcyl" u32, "bhead" u32, "bsect" u32, "ecyl" u32, "ehead" u32,
 *               "esect" u32
 *   slice       "index" u32, "devt" u64, "start" u64, "size" u64, "tag" u32, "flag" u32,
 *               "deviceid" s
 * The name of a drive is its device id; of an alias, the drive's name (c0t0d0); of a
 * partition or slice, its block device (/dev/dsk/c0t0d0p1, /dev/dsk/c0t0d0s0); of media, of a
 * controller and of a bus, a name of the host's own.
 */

/* Every descriptor of a type. `filter`, a list of DM_MT_* values ended by -1, or null, keeps
 * only drives or media of those media types. */
dm_descriptor_t* dm_get_descriptors(dm_desc_type_t type, int filter[], int* errp);

/* The descriptors of a type that are associated with `desc`: a drive's alias, controller, bus
 * and media; media's drive, partitions and slices; a partition's drive... and so on both ways. */
dm_descriptor_t* dm_get_associated_descriptors(dm_descriptor_t desc, dm_desc_type_t type,
                                               int* errp);

/* The descriptor of the object of that type and name (a drive's alias, or a slice's or
 * partition's device, /dev/dsk/c0t0d0s0 or its base name c0t0d0s0). */
dm_descriptor_t dm_get_descriptor_by_name(dm_desc_type_t type, char* name, int* errp);

/* The type of a descriptor, or -1 for one that names nothing. */
dm_desc_type_t dm_get_type(dm_descriptor_t desc);

/* The object's attributes, read anew from the disk at each call; the caller frees the list
 * with nvlist_free. */
nvlist_t* dm_get_attributes(dm_descriptor_t desc, int* errp);

/* The object's name; the caller frees it with dm_free_name. Null, with *errp 0, for an object
 * that has no name. */
char* dm_get_name(dm_descriptor_t desc, int* errp);

/*
 * What uses a slice, by its device name (/dev/dsk/c0t0d0s0 or c0t0d0s0): a list whose first
 * two pairs are the strings "used_by" and "used_name", one pair of them for each use found,
 * in this order of precedence:
 *   "mount" with the mount point, "active_zpool" or "exported_zpool" or "spare_zpool" or
 *   "l2cache_zpool" with the pool's name, "dump" with the device, "fs" with the file system's
 *   type (a file system that is on the slice but not mounted).
 * A slice that nothing uses gives an empty list. The caller frees it with nvlist_free.
 */
nvlist_t* dm_get_slice_stats(const char* slice, int* errp);

void dm_free_descriptors(dm_descriptor_t* list);
void dm_free_descriptor(dm_descriptor_t desc);
void dm_free_name(char* name);

#ifdef __cplusplus
}
#endif

#endif
