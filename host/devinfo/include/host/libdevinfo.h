/*
 * libdevinfo: a snapshot of the machine's device tree, walked minor node by minor node.
 *
 * The tree is the one under /devices: a device node is a folder entry's name up to its ":", a
 * minor node is one entry. Raw minor nodes, named with ",raw", are character devices; the
 * others are block devices. Node types and the "usb" property come from the controller that
 * serves each device.
 */
#ifndef HOST_LIBDEVINFO_H
#define HOST_LIBDEVINFO_H

#include <sys/types.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct di_node* di_node_t;
typedef struct di_minor* di_minor_t;

#define DI_NODE_NIL ((di_node_t)0)
#define DI_MINOR_NIL ((di_minor_t)0)

#define DINFOCPYALL 0x3f /* nodes, minor nodes and properties */
#define DDI_DEV_T_ANY ((dev_t)-2)

#define DI_WALK_CONTINUE 0
#define DI_WALK_TERMINATE (-3)

#define DDI_NT_BLOCK "ddi_block"    /* a disk */
#define DDI_NT_CD "ddi_block:cdrom" /* an optical drive */
#define DDI_NT_CD_CHAN "ddi_block:cdrom:channel"

/* The tree below `path` ("/" for all of it): its root, or DI_NODE_NIL when it cannot be read. */
di_node_t di_init(const char* path, unsigned int flags);

/* Releases a snapshot with all its nodes. */
void di_fini(di_node_t root);

/* Calls `callback` for every minor node below root, in the tree's order, until it answers
 * DI_WALK_TERMINATE. A node type, if given, selects the minor nodes of that type. 0, or -1 for
 * a null root or callback. */
int di_walk_minor(di_node_t root, const char* minor_type, unsigned int flag, void* argument,
                  int (*callback)(di_node_t node, di_minor_t minor, void* argument));

/* The node type of a minor node, such as "ddi_block:cdrom", or null. */
const char* di_minor_nodetype(di_minor_t minor);

/* S_IFBLK or S_IFCHR. */
int di_minor_spectype(di_minor_t minor);

/* The number of integers of the node's property, or -1 when it has none. `data`, if given,
 * points at them. */
int di_prop_lookup_ints(dev_t dev, di_node_t node, const char* name, int** data);

/* The minor node's path below /devices, for di_devfs_path_free; null when memory runs out. */
char* di_devfs_minor_path(di_minor_t minor);
void di_devfs_path_free(char* path);

#ifdef __cplusplus
}
#endif

#endif /* HOST_LIBDEVINFO_H */
