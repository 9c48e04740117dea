/*
 * The host's swap-control call: counts, lists, adds and removes swap devices.
 *
 * The swap devices are a table kept for the running system under /run, never the kernel's own
 * swap. A device is added only when it exists: a block device, or the device of a ZFS volume
 * (a link under /dev/zvol/dsk). Lengths and first blocks count 512-byte blocks.
 */
#ifndef HOST_SWAPCTL_H
#define HOST_SWAPCTL_H

#include <sys/types.h>

#ifdef __cplusplus
extern "C" {
#endif

#define SC_ADD 1     /* arg: struct swapres*; -1 with EEXIST, ENOENT or EINVAL */
#define SC_LIST 2    /* arg: struct swaptable*; answers how many entries it filled */
#define SC_REMOVE 3  /* arg: struct swapres*; -1 with ENOENT for a device not in the table */
#define SC_GETNSWP 4 /* arg: null; answers the number of swap devices */

struct swapent {
    char* ste_path;   /* the caller's buffer for the device's path */
    off_t ste_start;  /* first block used */
    off_t ste_length; /* blocks used */
    long ste_pages;   /* pages */
    long ste_free;    /* pages not in use: all of them, since nothing is swapped out */
    int ste_flags;
};

/* swt_n entries, each with a path buffer of at least MAXPATHLEN (1024) bytes. */
struct swaptable {
    int swt_n;
    struct swapent swt_ent[1];
};

struct swapres {
    char* sr_name;
    off_t sr_start;  /* first block, from the device's start */
    off_t sr_length; /* blocks; 0 for all of the device from sr_start on */
};

/* Answers as each command says, or -1 with errno set (EFAULT for a null argument, EINVAL for an
 * unknown command, EIO when the table cannot be read or written). */
int swapctl(int cmd, void* arg);

#ifdef __cplusplus
}
#endif

#endif
