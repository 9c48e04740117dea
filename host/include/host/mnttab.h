/*
 * The host's mount table, /etc/mnttab, read entry by entry.
 *
 * Every entry names its device as the host does: a disk slice or partition as
 * /dev/dsk/c0t0d0s0, whatever path it was mounted through; the file system of the host's UFS
 * as ufs; a ZFS data set by its name with the type zfs. The live system's /.cdrom is mounted
 * from its install medium, named by the medium's physical path (/devices/...:a).
 *
 * Each field of an entry that a call fills in points into a buffer of the calling thread, which
 * the next call on that thread reuses.
 */
#ifndef HOST_MNTTAB_H
#define HOST_MNTTAB_H

#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

#define MNTTAB "/etc/mnttab"
#define MNT_LINE_MAX 1024

/* Results above zero. */
#define MNT_TOOLONG 1 /* an entry longer than MNT_LINE_MAX; the next call reads the next one */
#define MNT_TOOMANY 2 /* an entry with too many fields */
#define MNT_TOOFEW 3  /* an entry with too few fields */

struct mnttab {
    char* mnt_special; /* what is mounted */
    char* mnt_mountp;  /* where */
    char* mnt_fstype;
    char* mnt_mntopts; /* comma-separated */
    char* mnt_time;    /* seconds since 1970 as text, or "0" when not known */
};

/*
 * The next entry of the table open as `fp` (opened on MNTTAB with fopen). Answers 0 with the
 * entry in *entry, -1 at the end of the table, or an MNT_* code.
 *
 * The host names this call getmntent. The C library has a getmntent of another signature,
 * which would win over ours in every program that loads both, so ours carries this name.
 */
int mnttab_getmntent(FILE* fp, struct mnttab* entry);

/*
 * The next entry whose fields equal those of `pattern` that are not null. Answers as
 * mnttab_getmntent.
 */
int getmntany(FILE* fp, struct mnttab* entry, const struct mnttab* pattern);

/* Goes back to the first entry of the table. */
void resetmnttab(FILE* fp);

#ifdef __cplusplus
}
#endif

#endif
