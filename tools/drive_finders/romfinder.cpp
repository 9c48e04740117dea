// Lists the optical drives: their block and raw device paths, one line per raw device node.
#include "device_walk.h"
#include "host/dkio.h"
#include "host/libdevinfo.h"
#include "raw_names.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Whether the controller behind a raw disk node calls it a CD-ROM.
bool optical_by_controller(const char* device)
{
    const int fd = open(device, O_RDONLY | O_NDELAY);
    if (fd < 0) {
        std::perror("open failed ");
        return false;
    }
    dk_cinfo info{};
    if (dkio_get_info(fd, &info) != 0) {
        std::perror("DKIOCINFO failed");
        close(fd);
        return false;
    }
    close(fd);
    return info.dki_ctype == DKC_CDROM;
}

int dump_minor(di_node_t, di_minor_t minor, void*)
{
    const char* type = di_minor_nodetype(minor);
    if (!type || !std::strstr(type, "ddi_block"))
        return DI_WALK_CONTINUE;
    char* path = di_devfs_minor_path(minor);
    if (!path)
        return DI_WALK_CONTINUE;
    if (std::strstr(path, ",raw")) {
        const std::string full = drive_finders::full_name(path);
        if (std::strstr(type, "ddi_block:cdrom") || optical_by_controller(full.c_str()))
            std::printf("%s /devices%s \n", drive_finders::block_name(full).c_str(), path);
    }
    di_devfs_path_free(path);
    return DI_WALK_CONTINUE;
}

} // namespace

int main()
{
    return drive_finders::walk_every_minor(dump_minor) ? 0 : 1;
}
