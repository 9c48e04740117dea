// The boot-device list: the disk that machine.ini says the firmware starts from.
#include "host/bootdev.h"

#include "velmora/device_names.h"
#include "velmora/host/disks.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr const char* whole_disk = "p0";

// The copy includes the terminator and comes from new[], matching the delete[] in free_entry.
char* copy(const std::string& text)
{
    char* out = new char[text.size() + 1];
    std::memcpy(out, text.c_str(), text.size() + 1);
    return out;
}

void free_entry(boot_dev* entry)
{
    if (entry == nullptr)
        return;
    delete[] entry->bootdev_element;
    // bootdev_trans has no count; the loop relies on the null pointer that ends it.
    for (char** path = entry->bootdev_trans; path != nullptr && *path != nullptr; ++path)
        delete[] * path;
    delete[] entry->bootdev_trans;
    delete entry;
}

} // namespace

extern "C" int devfs_bootdev_get_list(const char* root, struct boot_dev*** list)
{
    if (root == nullptr || list == nullptr)
        return DEVFS_INVAL;
    *list = nullptr;
    // Only the running system's root is answered; *list is already null when this returns.
    if (std::strcmp(root, "/") != 0)
        return DEVFS_NOTSUP;
    const auto* machine = velmora::hostdisk::machine();
    if (machine == nullptr)
        return DEVFS_ERR;

    // Both places start as null, so the list is terminated whether or not an entry is added. With
    // no boot disk the caller gets success and an empty list that still has to be freed.
    auto* entries = new boot_dev* [2] {};
    if (const auto* disk = machine->boot_disk()) {
        const auto names = velmora::device_names(*disk, whole_disk);
        // For a block node /devices/pci@0/disk@0:q the element is /pci@0/disk@0:q, while the
        // translation keeps the full link name.
        auto* entry = new boot_dev{};
        // The element is the physical path as the firmware knows it, without the /devices folder.
        entry->bootdev_element = copy(names->block_node.substr(std::strlen("/devices")));
        entry->bootdev_trans = new char* [2] { copy(names->block_link), nullptr };
        entries[0] = entry;
    }
    *list = entries;
    return DEVFS_SUCCESS;
}

extern "C" void devfs_bootdev_free_list(struct boot_dev** list)
{
    if (list == nullptr)
        return;
    for (boot_dev** entry = list; *entry != nullptr; ++entry)
        free_entry(*entry);
    delete[] list;
}
