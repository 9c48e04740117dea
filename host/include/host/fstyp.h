/*
 * The host's file-system type library: which file system a device holds.
 */
#ifndef HOST_FSTYP_H
#define HOST_FSTYP_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct fstyp_handle* fstyp_handle_t;

#define FSTYP_ERR_OK 0
#define FSTYP_ERR_NO_MATCH 1   /* the device holds no file system of the type asked */
#define FSTYP_ERR_MULT_MATCH 2 /* more than one type matched */
#define FSTYP_ERR_HANDLE 3     /* a null or bad handle */
#define FSTYP_ERR_OFFSET 4     /* an offset that is not a whole number of sectors */
#define FSTYP_ERR_NOMEM 5
#define FSTYP_ERR_IO 6    /* the device could not be read */
#define FSTYP_ERR_NAME 7  /* a type that the library does not know */
#define FSTYP_ERR_PARAM 8 /* parameters were given; none are taken */

/*
 * Starts an identification of what `fd` holds from `offset` bytes on. `params` must be null.
 * Answers FSTYP_ERR_OK with a handle in *handle, or an FSTYP_ERR_* code.
 */
int fstyp_init(int fd, int64_t offset, void* params, fstyp_handle_t* handle);

/*
 * Identifies the file system: of type `fstype` ("ufs", "zfs", "hsfs"), or of any type the
 * library knows when `fstype` is null. Answers FSTYP_ERR_OK with the type's name in *ident
 * (owned by the handle), or an FSTYP_ERR_* code.
 */
int fstyp_ident(fstyp_handle_t handle, const char* fstype, const char** ident);

/* A short English text for an FSTYP_ERR_* code. */
const char* fstyp_strerror(fstyp_handle_t handle, int error);

void fstyp_fini(fstyp_handle_t handle);

#ifdef __cplusplus
}
#endif

#endif
