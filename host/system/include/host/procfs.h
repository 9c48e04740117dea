/*
 * The host's process information files: /proc/<pid>/psinfo holds one psinfo_t record for each
 * process, which programs read to learn what runs.
 *
 * Linux's /proc has no such files, so they are reached through procfs_open, which composes the
 * record from what Linux's /proc shows of the process. The record's fields are those below; the
 * rest of its 416 bytes are zero.
 */
#ifndef HOST_PROCFS_H
#define HOST_PROCFS_H

#include <stddef.h>
#include <stdint.h>
#include <sys/types.h>
#include <time.h>

#ifdef __cplusplus
extern "C" {
#endif

#define PRFNSZ 16  /* the program name */
#define PRARGSZ 80 /* the start of the command line */
#define PSINFO_SIZE 416

typedef struct psinfo {
    int32_t pr_nlwp;          /* threads */
    pid_t pr_pid;             /* the process */
    pid_t pr_ppid;            /* its parent */
    pid_t pr_pgid;            /* its process group */
    pid_t pr_sid;             /* its session */
    uid_t pr_uid;             /* real user */
    uid_t pr_euid;            /* effective user */
    gid_t pr_gid;             /* real group */
    gid_t pr_egid;            /* effective group */
    int32_t pr_argc;          /* words of its command line */
    uint64_t pr_size;         /* KiB of its address space */
    uint64_t pr_rssize;       /* KiB of it in memory */
    struct timespec pr_start; /* when it started, since 1970 */
    /* The name of the program file it runs, without folders; not null-terminated when it has
     * all 16 characters. */
    char pr_fname[PRFNSZ];
    /* The start of its command line, words separated by blanks, null-terminated. */
    char pr_psargs[PRARGSZ];
    char pr_reserved[PSINFO_SIZE - 168];
} psinfo_t;

/*
 * Opens a file of the process information tree. A path "/proc/<pid>/psinfo" (or
 * "/proc/self/psinfo") gives a read-only descriptor from which that process's psinfo_t reads;
 * it fails with errno ENOENT when there is no such process, and EACCES when opened for writing.
 * Any other path is opened as open(2) would, with these flags.
 */
int procfs_open(const char* path, int flags);

#ifdef __cplusplus
}
#endif

#endif
