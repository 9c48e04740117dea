/*
 * The host's file-system table, /etc/vfstab, read entry by entry: seven white-space separated
 * fields a line (device to mount, device to check, mount point, type, check pass, mount at boot,
 * options); "-" stands for an empty field, which a call gives as null. Lines that start with "#"
 * and empty lines are passed over.
 *
 * Each field that a call fills in points into a buffer of the calling thread, which the next call
 * on that thread reuses.
 */
#ifndef HOST_VFSTAB_H
#define HOST_VFSTAB_H

#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

#define VFSTAB "/etc/vfstab"
#define VFS_LINE_MAX 1024

/* Results above zero. */
#define VFS_TOOLONG 1 /* a line longer than VFS_LINE_MAX; the next call reads the next one */
#define VFS_TOOMANY 2 /* a line with more than seven fields */
#define VFS_TOOFEW 3  /* a line with fewer than seven fields */

struct vfstab {
    char* vfs_special;
    char* vfs_fsckdev;
    char* vfs_mountp;
    char* vfs_fstype;
    char* vfs_fsckpass;
    char* vfs_automnt;
    char* vfs_mntopts;
};

/* The next entry of the table open as `fp`: 0 with the entry, -1 at the end, or a VFS_* code. */
int getvfsent(FILE* fp, struct vfstab* entry);
/* The next entry mounted on `file` (or of that device): answers as getvfsent. */
int getvfsfile(FILE* fp, struct vfstab* entry, const char* file);
int getvfsspec(FILE* fp, struct vfstab* entry, const char* special);
/* The next entry whose fields equal those of `pattern` that are not null. */
int getvfsany(FILE* fp, struct vfstab* entry, const struct vfstab* pattern);

#ifdef __cplusplus
}
#endif

#endif
