#pragma once

// The walk that both drive listers make: every minor node of the device tree, once.

#include "host/libdevinfo.h"

namespace drive_finders {

using MinorVisit = int (*)(di_node_t node, di_minor_t minor, void* data);

// False when the device tree cannot be read.
inline bool walk_every_minor(MinorVisit visit)
{
    di_node_t root = di_init("/", DINFOCPYALL);
    if (root == DI_NODE_NIL)
        return false;
    di_walk_minor(root, nullptr, 0, nullptr, visit);
    di_fini(root);
    return true;
}

} // namespace drive_finders
