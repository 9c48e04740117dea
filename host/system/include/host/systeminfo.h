/*
 * The host's facts about the machine it runs on: its instruction-set architecture and its memory.
 *
 * The memory is the machine's as its description gives it (memory in /machine/machine.ini,
 * 4096 MiB when the file or the setting is missing), never that of the computer the host layer
 * runs on. The page size is the real one.
 */
#ifndef HOST_SYSTEMINFO_H
#define HOST_SYSTEMINFO_H

#ifdef __cplusplus
extern "C" {
#endif

#define SI_ARCHITECTURE 1 /* the instruction-set architecture: "i386" on x86, "sparc" on SPARC */

/*
 * Copies the answer to `command` into `buffer`, cut to `count` bytes with its terminating null.
 * Answers the bytes that the whole answer needs, terminating null included, or -1 with errno
 * EINVAL for an unknown command or a bad buffer.
 *
 * The host names this call sysinfo. The C library has a sysinfo of another signature, which
 * would win over ours in every program that loads both, so ours carries this name.
 */
long host_sysinfo(int command, char* buffer, long count);

/*
 * As sysconf, but _SC_PHYS_PAGES counts the machine's memory in pages of _SC_PAGESIZE. Answers
 * -1 with errno EINVAL when the machine description cannot be read.
 */
long host_sysconf(int name);

#ifdef __cplusplus
}
#endif

#endif
