/*
 * The host's EFI label call: the GPT of a disk, read-only.
 */
#ifndef HOST_EFI_H
#define HOST_EFI_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define EFI_PART_NAME_LEN 36 /* bytes of a partition's name, as UTF-8 from the GPT's UTF-16 */

struct dk_part {
    uint64_t p_start;   /* first sector, from the disk's start */
    uint64_t p_size;    /* sectors; 0 for an unused entry */
    uint8_t p_guid[16]; /* the entry's type, as stored */
    uint64_t p_flag;    /* the entry's attribute bits */
    char p_name[EFI_PART_NAME_LEN + 1];
};

struct dk_gpt {
    uint32_t efi_version;
    uint32_t efi_nparts;  /* entries in efi_parts */
    uint32_t efi_lbasize; /* 512 */
    uint64_t efi_last_lba;
    uint64_t efi_first_u_lba;
    uint64_t efi_last_u_lba;
    uint8_t efi_disk_guid[16];
    struct dk_part* efi_parts;
};

/*
 * Reads the GPT of the disk that `fd` is open on, from its primary header or, when that is
 * damaged, from its backup. Answers 0 with a label for efi_free in *label, or a VT_* code of
 * vtoc.h: VT_EINVAL for a disk without a GPT, VT_EIO when the disk cannot be read, VT_ERROR
 * for a descriptor that names no disk device of this machine.
 */
int efi_alloc_and_read(int fd, struct dk_gpt** label);

/* Frees what efi_alloc_and_read gave; null does nothing. */
void efi_free(struct dk_gpt* label);

#ifdef __cplusplus
}
#endif

#endif
