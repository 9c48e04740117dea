// Boot environments as data sets of the pool: POOL/ROOT holds them, unmounted; each one's root
// file system is POOL/ROOT/NAME with its mount point "/", mounted only on request.
#include "host/bootenv.h"

#include "velmora/host/support/process.h"
#include "velmora/host/support/text.h"

#include "velmora/nvpair.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace velmora::host {
namespace {

constexpr const char* zfs = "/usr/sbin/zfs";
constexpr const char* zpool = "/usr/sbin/zpool";
constexpr const char* host_umount = "/usr/sbin/umount";
constexpr const char* plain_umount = "/usr/bin/umount";
constexpr const char* container = "ROOT";

// The library's answers; callers log them and read nothing more into them.
enum Result {
    ok = 0,
    bad_attributes = 1,
    no_pool = 2,
    exists_already = 3,
    no_such_be = 4,
    command_failed = 5,
    not_mounted = 6,
    mounted_already = 7,
};

// Absent, of another type or null all give nothing. The text is copied, so the result does not
// depend on the list's memory.
std::optional<std::string> string_of(nvlist_t* list, const char* key)
{
    char* value = nullptr;
    if (list == nullptr || nvlist_lookup_string(list, key, &value) != 0 || value == nullptr)
        return std::nullopt;
    return std::string{value};
}

// The separate count may shorten the array but not lengthen it: of three names a count of 2 keeps
// the first two, and a count of 4 gives nothing. Without a count the whole array is taken.
std::optional<std::vector<std::string>> strings_of(nvlist_t* list, const char* key,
                                                   const char* count_key)
{
    char** values = nullptr;
    uint_t count = 0;
    if (nvlist_lookup_string_array(list, key, &values, &count) != 0)
        return std::nullopt;
    std::uint16_t wanted = 0;
    if (nvlist_lookup_uint16(list, count_key, &wanted) == 0) {
        if (wanted > count)
            return std::nullopt;
        count = wanted;
    }
    return std::vector<std::string>(values, values + count);
}

bool runs(const std::vector<std::string>& argv)
{
    return run_program(argv, ProgramOutput::quiet).status == 0;
}

// zfs list exits with an error for a data set it does not know, and that status is the answer.
bool exists(const std::string& dataset)
{
    return runs({zfs, "list", "-H", "-o", "name", dataset});
}

std::string property(const std::string& dataset, const char* name)
{
    const auto lines = lines_of(
        run_program({zfs, "get", "-H", "-o", "value", name, dataset}, ProgramOutput::quiet).output);
    return lines.empty() ? std::string{} : lines.front();
}

// The name becomes one component of a data set's path: a slash would reach a deeper data set, and
// an @ would name a snapshot.
bool valid_be_name(const std::string& name)
{
    return !name.empty() && name.find_first_of("/@ ") == std::string::npos;
}

// The root data set of the boot environment: POOL/ROOT/NAME in the one pool that has it.
std::optional<std::string> find_be(const std::string& name)
{
    if (!valid_be_name(name))
        return std::nullopt;
    // Compared with everything after the pool's name: for NAME be1, tank/ROOT/be1 leaves
    // "/ROOT/be1" and matches, while tank/ROOT/be1/var does not.
    const std::string tail = std::string("/") + container + "/" + name;
    std::optional<std::string> found;
    for (const auto& dataset :
         lines_of(run_program({zfs, "list", "-H", "-o", "name"}, ProgramOutput::quiet).output)) {
        const auto pool_end = dataset.find('/');
        if (pool_end != std::string::npos && dataset.substr(pool_end) == tail) {
            if (found)
                return std::nullopt; // the name alone does not tell which
            found = dataset;
        }
    }
    return found;
}

// The data sets of a boot environment, its root first, and below it in name order.
std::vector<std::string> be_datasets(const std::string& root)
{
    auto names = lines_of(
        run_program({zfs, "list", "-H", "-r", "-o", "name", root}, ProgramOutput::quiet).output);
    // A parent's name is a prefix of its children's and so sorts before them; mount relies on this
    // to have each parent in place first.
    std::sort(names.begin(), names.end());
    return names;
}

// The mount table writes blanks, tabs, newlines and backslashes as a backslash and three octal
// digits, so "/mnt/a\040b" stands for "/mnt/a b". Without this, such names would match neither the
// mount point sought nor a data set.
std::string unescape_mount_field(const std::string& field)
{
    std::string text;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            const std::string digits = field.substr(i + 1, 3);
            if (digits.size() == 3 && digits.find_first_not_of("01234567") == std::string::npos) {
                text += static_cast<char>(std::stoi(digits, nullptr, 8));
                // Passes the three digits; the loop's own step passes the backslash.
                i += 3;
                continue;
            }
        }
        text += field[i];
    }
    return text;
}

// The first three fields of a line of the mount table: a data set or device, where it is mounted,
// and the file system's type.
struct Mounted {
    std::string source;
    std::string point;
    std::string type;
};

// Covers mounts of every type, not only the data sets of the boot environment. Sorting by path
// length is enough for the order, since a path below another is always longer.
std::vector<Mounted> mounts_below(const std::string& top)
{
    std::vector<Mounted> found;
    std::ifstream table("/proc/self/mounts");
    for (std::string line; std::getline(table, line);) {
        std::istringstream words(line);
        Mounted entry;
        if (!(words >> entry.source >> entry.point >> entry.type))
            continue;
        entry.source = unescape_mount_field(entry.source);
        entry.point = unescape_mount_field(entry.point);
        // The added slash keeps /mnt/ab out when top is /mnt/a. For "/" none is added, because no
        // mount point starts with "//".
        if (entry.point == top || entry.point.starts_with(top == "/" ? top : top + "/"))
            found.push_back(entry);
    }
    // The deepest first, so that nothing is unmounted from under another mount.
    std::sort(found.begin(), found.end(),
              [](const Mounted& a, const Mounted& b) { return a.point.size() > b.point.size(); });
    return found;
}

// A ZFS file system is unmounted by its data set through zfs; anything else by its mount point,
// with the host's umount if it can be run and the plain one if not.
bool unmount(const Mounted& entry)
{
    if (entry.type == "fuse.zfs" || entry.type == "zfs")
        return runs({zfs, "unmount", entry.source});
    const char* umount = access(host_umount, X_OK) == 0 ? host_umount : plain_umount;
    return runs({umount, entry.point});
}

// Attributes, pool and name are all checked before the first data set is created, so a refused
// request changes nothing.
int init(nvlist_t* attrs)
{
    const auto name = string_of(attrs, BE_ATTR_NEW_BE_NAME);
    const auto pool = string_of(attrs, BE_ATTR_NEW_BE_POOL);
    const auto fs_names = strings_of(attrs, BE_ATTR_FS_NAMES, BE_ATTR_FS_NUM);
    const auto shared = strings_of(attrs, BE_ATTR_SHARED_FS_NAMES, BE_ATTR_SHARED_FS_NUM);
    if (!name || !pool || !fs_names || !shared || !valid_be_name(*name))
        return bad_attributes;
    for (const auto& fs : *fs_names) {
        if (!fs.starts_with("/"))
            return bad_attributes;
    }
    // A lone "/" is refused here, though fs_names may hold it: appended to the pool it would leave
    // no data set name.
    for (const auto& fs : *shared) {
        if (!fs.starts_with("/") || fs.size() < 2)
            return bad_attributes;
    }
    if (!runs({zpool, "list", "-H", "-o", "name", *pool}))
        return no_pool;

    const std::string root_container = *pool + "/" + container;
    const std::string root = root_container + "/" + *name;
    if (exists(root))
        return exists_already;
    // Made once for each pool and then reused. With canmount=off it only holds the boot
    // environments and cannot be mounted.
    if (!exists(root_container) &&
        !runs({zfs, "create", "-o", "canmount=off", "-o", "mountpoint=legacy", root_container}))
        return command_failed;
    // noauto matters because the mount point is "/": mounting all file systems at once must not
    // put this one over the running system.
    if (!runs({zfs, "create", "-o", "canmount=noauto", "-o", "mountpoint=/", root}))
        return command_failed;
    // "/" is the root data set just created. The others are appended to it, so "/var" becomes
    // tank/ROOT/be1/var; -p also creates parents that are missing.
    for (const auto& fs : *fs_names) {
        if (fs != "/" && !runs({zfs, "create", "-p", "-o", "canmount=noauto", root + fs}))
            return command_failed;
    }
    // Shared file systems live beside the boot environments and are mounted by whoever needs
    // them where they need them, so they are made unmounted.
    for (const auto& fs : *shared) {
        // "/export/home" in pool tank becomes tank/export/home. One that exists is kept as it is,
        // so a further boot environment shares it.
        const std::string dataset = *pool + fs;
        if (!exists(dataset) && !runs({zfs, "create", "-p", "-o", "canmount=noauto", "-o",
                                       "mountpoint=" + fs, dataset}))
            return command_failed;
    }
    return ok;
}

// Only the root's mountpoint property is set; a child without one of its own inherits it, so with
// /a the data set for /var is mounted at /a/var.
int mount(nvlist_t* attrs)
{
    const auto name = string_of(attrs, BE_ATTR_ORIG_BE_NAME);
    const auto mountpoint = string_of(attrs, BE_ATTR_MOUNTPOINT);
    if (!name || !mountpoint || !mountpoint->starts_with("/"))
        return bad_attributes;
    const auto root = find_be(*name);
    if (!root)
        return no_such_be;
    // Checked before the property is set, because changing the mount point of a mounted data set
    // would move it.
    if (property(*root, "mounted") == "yes")
        return mounted_already;
    if (!runs({zfs, "set", "mountpoint=" + *mountpoint, *root}))
        return command_failed;
    for (const auto& dataset : be_datasets(*root)) {
        if (!runs({zfs, "mount", dataset}))
            return command_failed;
    }
    return ok;
}

int unmount_be(nvlist_t* attrs)
{
    const auto name = string_of(attrs, BE_ATTR_ORIG_BE_NAME);
    if (!name)
        return bad_attributes;
    const auto root = find_be(*name);
    if (!root)
        return no_such_be;
    if (property(*root, "mounted") != "yes")
        return not_mounted;
    // Read before the property goes back to "/", as it is the only record of where the boot
    // environment was mounted.
    const std::string top = property(*root, "mountpoint");
    // Takes in whatever else was mounted below, since one mount left there would keep the root
    // busy.
    for (const auto& entry : mounts_below(top)) {
        if (!unmount(entry))
            return command_failed;
    }
    // Set back to what the system it holds will mount it as; canmount keeps it unmounted here.
    return runs({zfs, "set", "mountpoint=/", *root}) ? ok : command_failed;
}

int snapshot(nvlist_t* attrs)
{
    const auto name = string_of(attrs, BE_ATTR_ORIG_BE_NAME);
    const auto snap = string_of(attrs, BE_ATTR_SNAP_NAME);
    if (!name || !snap || snap->empty() || snap->find_first_of("/@ ") != std::string::npos)
        return bad_attributes;
    const auto root = find_be(*name);
    if (!root)
        return no_such_be;
    // With -r the children are included in one step, so root and children show the same moment:
    // tank/ROOT/be1@first and tank/ROOT/be1/var@first belong together.
    return runs({zfs, "snapshot", "-r", *root + "@" + *snap}) ? ok : command_failed;
}

// The calls are made through a C interface, which no exception may cross, so whatever is thrown
// becomes command_failed. A null list is refused before the call runs.
template <typename Call>
int guarded(Call call, nvlist_t* attrs)
{
    if (attrs == nullptr)
        return bad_attributes;
    try {
        return call(attrs);
    } catch (...) {
        return command_failed;
    }
}

} // namespace
} // namespace velmora::host

extern "C" {

int be_init(nvlist_t* attrs)
{
    return velmora::host::guarded(velmora::host::init, attrs);
}

int be_mount(nvlist_t* attrs)
{
    return velmora::host::guarded(velmora::host::mount, attrs);
}

// Goes to unmount_be, since unmount takes a single entry of the mount table.
int be_unmount(nvlist_t* attrs)
{
    return velmora::host::guarded(velmora::host::unmount_be, attrs);
}

int be_create_snapshot(nvlist_t* attrs)
{
    return velmora::host::guarded(velmora::host::snapshot, attrs);
}

} // extern "C"
