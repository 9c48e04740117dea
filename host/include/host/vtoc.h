/*
 * The host's VTOC calls: the sixteen-slice label in the host's fdisk partition of a disk.
 *
 * A descriptor open on any device of a disk (/dev/rdsk/c0t0d0s2, ...p0, ...) reaches that
 * disk's label. The host's partition is the first primary fdisk entry of type 191 (or 130 when
 * it holds no Linux swap); a partition that carries no label yet reads as the default one: slice
 * 2, the backup slice, over the data cylinders, which are all whole cylinders of the partition
 * but the last two (the alternates). Slices count 512-byte sectors from the partition's start.
 */
#ifndef HOST_VTOC_H
#define HOST_VTOC_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define V_NUMPAR 16    /* slices in a label */
#define LEN_DKL_VVOL 8 /* bytes of the volume name, not ended by a zero when all are used */
#define VTOC_SANE 0x600DDEEEu
#define V_VERSION 1u

/* Slice tags. */
#define V_UNASSIGNED 0
#define V_BOOT 1
#define V_ROOT 2
#define V_SWAP 3
#define V_USR 4
#define V_BACKUP 5
#define V_STAND 6
#define V_VAR 7
#define V_HOME 8
#define V_ALTSCTR 9

/* Slice flags. */
#define V_UNMNT 0x01 /* not mountable */
#define V_RONLY 0x10 /* read only */

/* Results below zero. */
#define VT_EIO (-1)     /* the disk's bytes could not be read or written */
#define VT_ERROR (-2)   /* the descriptor names no disk device of this machine */
#define VT_EINVAL (-3)  /* no host partition, or a label that cannot be stored as given */
#define VT_ENOTSUP (-4) /* the disk carries a GPT and no host partition: see efi.h */
#define VT_ENOSPC (-5)  /* a slice reaches past the end of the host partition */

struct extpartition {
    uint16_t p_tag;
    uint16_t p_flag;
    uint64_t p_start; /* first sector, from the host partition's start */
    uint64_t p_size;  /* sectors */
};

struct extvtoc {
    uint32_t v_sanity;  /* VTOC_SANE in a label that was read */
    uint32_t v_version; /* V_VERSION */
    char v_volume[LEN_DKL_VVOL];
    uint16_t v_sectorsz; /* 512 */
    uint16_t v_nparts;   /* slices in use by the label, at most V_NUMPAR */
    struct extpartition v_part[V_NUMPAR];
};

/*
 * Reads the label of the disk that `fd` is open on into `vtoc`: the stored label, or the
 * default one when the host partition has none. Answers the slice number that the descriptor
 * names (0 for a device that is not a slice, such as p0), or a VT_* code.
 */
int read_extvtoc(int fd, struct extvtoc* vtoc);

/*
 * Writes the label into the host partition of the disk that `fd` is open on, and has the
 * disk's devices made anew so that every slice device shows the new extents. v_sanity and
 * v_version are written as VTOC_SANE and V_VERSION whatever they hold. Bytes of the label's
 * sector that these fields do not cover stay as they were. Answers 0, or a VT_* code with the
 * disk unchanged.
 */
int write_extvtoc(int fd, struct extvtoc* vtoc);

#ifdef __cplusplus
}
#endif

#endif
