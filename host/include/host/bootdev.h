/*
 * The host's boot-device list, from the device-information library: the devices the firmware
 * starts from, each with the /dev paths that name it.
 */
#ifndef HOST_BOOTDEV_H
#define HOST_BOOTDEV_H

#ifdef __cplusplus
extern "C" {
#endif

#define DEVFS_SUCCESS 0
#define DEVFS_ERR (-1)   /* the machine's description cannot be read */
#define DEVFS_INVAL (-2) /* a null argument */
#define DEVFS_NOMEM (-3)
#define DEVFS_NOTSUP (-4) /* a root other than the running system's "/" */

struct boot_dev {
    char* bootdev_element; /* the physical path, /pci@0,0/pci-ide@1f,2/ide@0/cmdk@0,0:q */
    char** bootdev_trans;  /* its /dev paths, /dev/dsk/c0t0d0p0, ended by a null */
};

/*
 * The boot devices of the system whose root is `root` ("/" for the running one) in *list, an
 * array ended by a null: the disk that the machine boots from, when it has one. Answers
 * DEVFS_SUCCESS, or a DEVFS_* code with *list null. Free the list with devfs_bootdev_free_list.
 */
int devfs_bootdev_get_list(const char* root, struct boot_dev*** list);

void devfs_bootdev_free_list(struct boot_dev** list);

#ifdef __cplusplus
}
#endif

#endif
