// The device tree from the entries under /devices, with each device's controller asked once.
#include "host/dkio.h"
#include "host/libdevinfo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

// The walk hands out pointers to these, and node_type is lent to callers as a C string, so both
// last only until di_fini.
struct di_minor {
    std::string path; // below /devices
    std::string node_type;
    int spectype;
};

// The root owns the whole snapshot. Children sit behind unique_ptr so that a node keeps its
// address while the root's vector grows.
struct di_node {
    std::string path; // below /devices, up to the minor name
    bool usb = false;
    std::vector<di_minor> minors;
    std::vector<std::unique_ptr<di_node>> children; // only the root has any
};

namespace {

constexpr const char* devices_root = "/devices";
constexpr const char* raw_suffix = ",raw";
// The storage behind the pointer that di_prop_lookup_ints gives out, shared by all USB nodes and
// not owned by the caller.
int usb_property[] = {1};

struct Controller {
    bool known = false;
    bool optical = false;
    bool usb = false;
};

// What serves the device: the host's controller query on the device itself.
Controller controller_of(const fs::path& device)
{
    // O_NDELAY lets an optical drive be opened with no disc in it.
    const int fd = open(device.c_str(), O_RDONLY | O_NDELAY | O_CLOEXEC);
    if (fd < 0)
        return {};
    dk_cinfo info{};
    const bool answered = dkio_get_info(fd, &info) == 0;
    close(fd);
    if (!answered)
        return {};
    // strnlen keeps the comparison inside the field even when no terminator is found in it.
    return {true, info.dki_ctype == DKC_CDROM,
            std::string_view{info.dki_cname, strnlen(info.dki_cname, DK_DEVLEN)} == "usb"};
}

// Returns the child with this path or appends a new one, so the minor nodes of one device gather
// under one node.
di_node& node_for(di_node& root, const std::string& path)
{
    for (auto& child : root.children) {
        if (child->path == path)
            return *child;
    }
    root.children.push_back(std::make_unique<di_node>());
    root.children.back()->path = path;
    return *root.children.back();
}

void add_minor(di_node& root, const fs::path& entry)
{
    // For /devices/pci@0/disk@0:a,raw this leaves /pci@0/disk@0:a,raw. The last colon then splits
    // it, and the node's path is /pci@0/disk@0.
    const std::string below = entry.string().substr(std::strlen(devices_root));
    const auto colon = below.rfind(':');
    if (colon == std::string::npos)
        return;
    const Controller controller = controller_of(entry);
    // Leaving before node_for means that a device that gives no answer adds no empty node.
    if (!controller.known)
        return;
    di_node& node = node_for(root, below.substr(0, colon));
    node.usb = controller.usb;
    const bool raw = below.ends_with(raw_suffix);
    node.minors.push_back(
        {below, controller.optical ? DDI_NT_CD : DDI_NT_BLOCK, raw ? S_IFCHR : S_IFBLK});
}

} // namespace

extern "C" di_node_t di_init(const char* path, unsigned int /*flags*/)
{
    auto root = std::make_unique<di_node>();
    // relative_path drops the leading slash. Joined with an absolute path, fs::path would discard
    // /devices and walk the path itself.
    const fs::path top = fs::path(devices_root) / fs::path(path ? path : "/").relative_path();
    std::error_code error;
    fs::recursive_directory_iterator walk(top, error);
    if (error)
        return DI_NODE_NIL;
    std::vector<fs::path> entries;
    for (const auto& entry : walk) {
        if (entry.is_block_file(error) || entry.is_character_file(error))
            entries.push_back(entry.path());
    }
    // Directory order is arbitrary; sorting gives the snapshot, and each walk over it, a
    // repeatable order.
    std::sort(entries.begin(), entries.end());
    for (const auto& entry : entries)
        add_minor(*root, entry);
    // Ownership passes to the caller, who ends it with di_fini.
    return root.release();
}

extern "C" void di_fini(di_node_t root)
{
    delete root;
}

extern "C" int di_walk_minor(di_node_t root, const char* minor_type, unsigned int /*flag*/,
                             void* argument, int (*callback)(di_node_t, di_minor_t, void*))
{
    if (!root || !callback)
        return -1;
    for (auto& node : root->children) {
        for (auto& minor : node->minors) {
            // The type must match exactly: "ddi_block" does not select a "ddi_block:cdrom" node.
            if (minor_type && minor.node_type != minor_type)
                continue;
            // An early stop is still a success, so the caller cannot tell it from a full walk by
            // the result.
            if (callback(node.get(), &minor, argument) == DI_WALK_TERMINATE)
                return 0;
        }
    }
    return 0;
}

extern "C" const char* di_minor_nodetype(di_minor_t minor)
{
    return minor ? minor->node_type.c_str() : nullptr;
}

extern "C" int di_minor_spectype(di_minor_t minor)
{
    return minor ? minor->spectype : 0;
}

extern "C" int di_prop_lookup_ints(dev_t /*dev*/, di_node_t node, const char* name, int** data)
{
    // "usb" is the one property known here, and a node that is not USB has no such property rather
    // than one of value 0.
    if (!node || !name || std::strcmp(name, "usb") != 0 || !node->usb)
        return -1;
    if (data)
        *data = usb_property;
    return 1;
}

extern "C" char* di_devfs_minor_path(di_minor_t minor)
{
    // strdup allocates with malloc, which is why di_devfs_path_free uses free and not delete.
    return minor ? strdup(minor->path.c_str()) : nullptr;
}

extern "C" void di_devfs_path_free(char* path)
{
    std::free(path);
}
