// Lists the block devices of removable USB storage, each with its raw device.
#include "device_walk.h"
#include "host/libdevinfo.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace {

int dump_minor(di_node_t node, di_minor_t minor, void*)
{
    if (di_minor_spectype(minor) != S_IFBLK ||
        di_prop_lookup_ints(DDI_DEV_T_ANY, node, "usb", nullptr) < 0)
        return DI_WALK_CONTINUE;
    if (char* path = di_devfs_minor_path(minor)) {
        std::printf("/devices%s /devices%s,raw\n", path, path);
        di_devfs_path_free(path);
    }
    return DI_WALK_CONTINUE;
}

} // namespace

int main()
{
    if (!drive_finders::walk_every_minor(dump_minor))
        return 1;
    // The scripts that call this go on to use the sticks; what was written to them must be there.
    sync();
    return 0;
}
