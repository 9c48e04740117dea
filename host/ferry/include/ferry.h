/*
 * libferry: puts a system's software onto a new boot environment.
 *
 * One call does one transfer, described by a name-value list. Its mechanism is either a copy of
 * one running file system onto the target, or one step of the package system on a package image.
 *
 * A copy keeps owners, modes with their set-id bits, access and modification times, hard and
 * symbolic links, holes, device nodes, fifos and sockets, and extended attributes where the
 * target file system has them. It stays on the file systems that make up the running system:
 * the source's own file system and the trees composed onto it for the live system: overlay
 * mounts, and read-only mounts of disk file systems (an image's /usr, files bound into /etc).
 * Other mounts below the source, such as /proc, /dev, /tmp, /run, pools, folders bound in
 * writable from outside, and the target itself, are not copied; their mount points are made on
 * the target, empty. Several threads copy at once.
 *
 * Progress is reported by bytes of file data, in whole percents that never go backwards, on
 * the thread that called TM_perform_transfer. When a transfer fails, a last report at the
 * percentage reached says what failed and names the file; the same text goes to standard error.
 */
#ifndef FERRY_H
#define FERRY_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

struct nvlist;

/* Keys of a transfer list. */
#define TM_ATTR_MECHANISM "TM_ATTR_MECHANISM" /* uint32: TM_MECHANISM_* */
#define TM_CPIO_ACTION "TM_CPIO_ACTION"       /* uint32: TM_CPIO_ENTIRE; absent means the same */
#define TM_CPIO_SRC_MNTPT "TM_CPIO_SRC_MNTPT" /* string: the root of the file system to copy */
#define TM_CPIO_DST_MNTPT "TM_CPIO_DST_MNTPT" /* string: an existing folder to copy it into */
#define TM_KPX_ACTION "TM_KPX_ACTION"         /* uint32: TM_KPX_ACTION_*, or any other value */
#define TM_KPX_IMAGE "TM_KPX_IMAGE"           /* string: the package image's root; default "/a" */
#define TM_KPX_PACKAGES "TM_KPX_PACKAGES"     /* string array: the packages of the step */

#define TM_MECHANISM_CPIO 0 /* a copy of a running file system */
#define TM_MECHANISM_KPX 1  /* a step of the package system */

#define TM_CPIO_ENTIRE 0 /* copy everything under the source */

/*
 * A list that holds TM_KPX_ACTION and no TM_ATTR_MECHANISM is a package step too, so that the
 * steps after a first list that names the mechanism need not repeat it. Any action but these
 * two sets up the package image area: the folder var/pkg under the image root.
 */
#define TM_KPX_ACTION_INSTALL 2   /* records the packages as installed in an existing image */
#define TM_KPX_ACTION_UNINSTALL 7 /* removes them; a package that is not installed fails */

/* Results of TM_perform_transfer. */
#define TM_SUCCESS 0
#define TM_E_INVALID_ATTRS 1 /* the list is missing, or a key is missing or has a bad value */
#define TM_E_SOURCE 2        /* the source could not be read */
#define TM_E_TARGET 3        /* the target could not be written */
#define TM_E_NO_SPACE 4      /* the target ran out of space */
#define TM_E_NO_MEMORY 5     /* memory or threads ran out */
#define TM_E_PACKAGES 6      /* a package step failed */

/* Called with a percentage from 0 to 100 and a text that lives only for the call. */
typedef void (*TM_progress_cb)(int16_t percent, const char* text);

/*
 * Carries out the transfer that the list describes, reporting progress to `progress` when it is
 * not null. The caller keeps the list. Answers TM_SUCCESS or a TM_E_* code. What a failed copy
 * wrote onto the target stays there.
 */
int TM_perform_transfer(struct nvlist* attrs, TM_progress_cb progress);

#ifdef __cplusplus
}
#endif

#endif
