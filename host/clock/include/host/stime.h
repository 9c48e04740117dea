/*
 * stime: sets the system's clock, as the host's C library does. Only a privileged process may.
 */
#ifndef HOST_STIME_H
#define HOST_STIME_H

#include <time.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Sets the system time to *t seconds since the epoch: 0, or -1 with errno set (EPERM for a
 * process without the privilege, EFAULT for a null time). */
int stime(const time_t* t);

#ifdef __cplusplus
}
#endif

#endif /* HOST_STIME_H */
