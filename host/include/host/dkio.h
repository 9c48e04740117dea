/*
 * The host's disk queries: controller information (DKIOCINFO) and geometry, asked of a
 * descriptor open on any device of a disk or an optical drive.
 */
#ifndef HOST_DKIO_H
#define HOST_DKIO_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define DK_DEVLEN 16

/* Controller types. */
#define DKC_UNKNOWN 0
#define DKC_CDROM 1     /* an optical drive, whatever its bus */
#define DKC_SCSI_CCS 13 /* a SCSI disk */
#define DKC_DIRECT 20   /* an ATA disk */
#define DKC_MD 16       /* a USB disk */

struct dk_cinfo {
    char dki_cname[DK_DEVLEN]; /* controller: "ide", "scsi", "usb" */
    uint16_t dki_ctype;        /* DKC_* */
    uint16_t dki_cnum;         /* controller number, the c of the name */
    uint16_t dki_target;       /* the t of the name */
    uint16_t dki_unit;         /* the d of the name */
    char dki_dname[DK_DEVLEN]; /* driver: "cmdk", "sd", "disk" */
    uint16_t dki_partition;    /* the device's minor number among the disk's devices */
    uint32_t dki_maxtransfer;  /* in 512-byte blocks */
};

/*
 * Disk geometry of the host's partition: heads and sectors per track as the machine declares
 * them, and whole cylinders of the partition. The cylinder counts are 32 bits wide, since a
 * 16-bit count would wrap on disks above 502 GiB at 255 heads and 63 sectors.
 */
struct dk_geom {
    uint32_t dkg_ncyl;  /* data cylinders */
    uint32_t dkg_acyl;  /* alternate cylinders, at the partition's end: 2 */
    uint32_t dkg_bcyl;  /* cylinder offset: 0 */
    uint16_t dkg_nhead; /* heads */
    uint16_t dkg_nsect; /* sectors per track */
    uint32_t dkg_pcyl;  /* physical cylinders: data and alternates */
    uint16_t dkg_rpm;
    uint16_t dkg_intrlv; /* interleave: 1 */
};

/*
 * DKIOCINFO: what controller and driver serve the device that `fd` is open on. Answers 0, or -1
 * with errno ENOTTY for a descriptor that is not a device of the machine's disks or drives.
 */
int dkio_get_info(int fd, struct dk_cinfo* info);

/*
 * The geometry of the disk that `fd` is open on. Answers 0, or -1 with errno: ENOTSUP for a
 * disk that carries a GPT and no host partition, EINVAL for one without a host partition
 * (unlabeled), EIO when it cannot be read, ENOTTY for a descriptor that names no disk.
 */
int dkio_get_geometry(int fd, struct dk_geom* geometry);

#ifdef __cplusplus
}
#endif

#endif
