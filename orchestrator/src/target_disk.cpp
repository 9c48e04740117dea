// Releasing the library's disk records and the lists handed to callers.
#include "target_disk.h"

#include <cstdlib>
#include <cstring>

namespace velmora::maestral {

void local_free_disk_info(disk_info& record)
{
    for (char** text : {&record.disk_name, &record.disk_volname, &record.disk_devid,
                        &record.disk_device_path, &record.vendor, &record.serial_number}) {
        std::free(*text);
        *text = nullptr;
    }
}

void local_free_disk_info(disk_info* list)
{
    while (list) {
        disk_info* next = list->next;
        local_free_disk_info(*list);
        std::free(list);
        list = next;
    }
}

void local_free_upgrade_info(upgrade_info* list)
{
    while (list) {
        upgrade_info* next = list->next;
        std::free(list->instance.uinfo.disk_name);
        std::free(list->instance.uinfo.mirror_components);
        std::free(list->release_name);
        std::free(list->nonupgradeable_zones);
        std::free(list);
        list = next;
    }
}

void copy_disk_values(const disk_info& from, disk_info& to)
{
    to.disk_size = from.disk_size;
    to.disk_type = from.disk_type;
    to.boot_disk = from.boot_disk;
    to.label = from.label;
    to.removable = from.removable;
}

bool copy_text(char*& destination, const char* source)
{
    destination = source ? strdup(source) : nullptr;
    return !source || destination;
}

target_disk_info::~target_disk_info()
{
    local_free_disk_info(dinfo);
}

void DiskListFree::operator()(disk_info* list) const
{
    local_free_disk_info(list);
}

void UpgradeListFree::operator()(upgrade_info* list) const
{
    local_free_upgrade_info(list);
}

} // namespace velmora::maestral
