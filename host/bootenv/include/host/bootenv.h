/*
 * The host's boot-environment library: creates, mounts, unmounts and snapshots boot
 * environments. Each call takes one name-value list that the caller builds and frees, and answers
 * 0 for success or another value for failure, which callers log and never interpret.
 *
 * A boot environment NAME of pool POOL is the data set POOL/ROOT/NAME. It is never mounted by
 * itself: its mount point is "/" for the system it holds, and it is mounted only by be_mount.
 */
#ifndef HOST_BOOTENV_H
#define HOST_BOOTENV_H

#ifdef __cplusplus
extern "C" {
#endif

typedef struct nvlist nvlist_t;

#define BE_ATTR_NEW_BE_NAME "new_be_name"         /* string */
#define BE_ATTR_NEW_BE_POOL "new_be_pool"         /* string */
#define BE_ATTR_FS_NUM "fs_num"                   /* uint16 */
#define BE_ATTR_FS_NAMES "fs_names"               /* string array: "/" and paths below it */
#define BE_ATTR_SHARED_FS_NUM "shared_fs_num"     /* uint16 */
#define BE_ATTR_SHARED_FS_NAMES "shared_fs_names" /* string array, each from "/" */
#define BE_ATTR_ORIG_BE_NAME "orig_be_name"       /* string */
#define BE_ATTR_MOUNTPOINT "mountpoint"           /* string */
#define BE_ATTR_MOUNT_FLAGS "mount_flags"         /* uint16, 0 */
#define BE_ATTR_SNAP_NAME "snap_name"             /* string */

/* A boot environment holding the file systems, and beside it each shared file system as the
 * data set POOL followed by its name, none of them mounted. Refused when the pool is missing or
 * the boot environment exists. */
int be_init(nvlist_t* attrs);

/* Mounts the boot environment's root at the mount point, and its other file systems below it.
 * The shared file systems are not mounted. */
int be_mount(nvlist_t* attrs);

/* Unmounts the boot environment and everything mounted below its mount point. */
int be_unmount(nvlist_t* attrs);

/* A snapshot of the boot environment and its file systems, named snap_name. */
int be_create_snapshot(nvlist_t* attrs);

#ifdef __cplusplus
}
#endif

#endif /* HOST_BOOTENV_H */
