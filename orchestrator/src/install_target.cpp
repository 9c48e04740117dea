/*
 * Keeps the one disk record that is committed for the installation, in a single state object
 * shared through install_target(). A discovered disk is copied into a new record, which replaces
 * the old one unless both name the same disk. target_for_commit adds a stricter check on top and
 * drops a record that fails it, so that committed_target() then gives null.
 */
#include "install_target.h"

#include "om_misc.h"

#include <cstring>

namespace velmora::maestral {
namespace {

struct RequiredText {
    char* disk_info::*field;
    const char* missing;
};

// The texts of the target and what is written when discovery had none.
const RequiredText target_texts[] = {
    {&disk_info::disk_name, "Disk name missing from discovery data\n"},
    {&disk_info::disk_devid, "Disk device ID missing from discovery data\n"},
    {&disk_info::disk_device_path, "Disk device path missing from discovery data\n"},
    {&disk_info::vendor, "Disk vendor name missing from discovery data\n"},
    {&disk_info::serial_number, "Disk serial number missing from discovery data\n"},
};

// Two records without a name do not count as the same disk.
bool same_disk(const disk_info& one, const disk_info& other)
{
    return one.disk_name && other.disk_name && std::strcmp(one.disk_name, other.disk_name) == 0;
}

// Every field but the real size, which the target does not need.
bool copy_target_fields(const disk_info& from, disk_info& to)
{
    // A text that discovery lacks is logged and left out, and the copy goes on; only a failed copy
    // ends it with false.
    for (const auto& text : target_texts) {
        if (!(from.*text.field))
            om_debug.print(LS_DBGLVL_ERR, "%s", text.missing);
        else if (!copy_text(to.*text.field, from.*text.field))
            return false;
    }
    if (!copy_text(to.disk_volname, from.disk_volname))
        return false;
    copy_disk_values(from, to);
    to.disk_size_sec = from.disk_size_sec;
    to.disk_cyl_size = from.disk_cyl_size;
    return true;
}

} // namespace

InstallTarget& install_target()
{
    static InstallTarget state;
    return state;
}

target_disk_info* committed_target()
{
    return install_target().committed_disk_target.get();
}

int allocate_target_disk_info(const target_disk_info& discovered)
{
    auto& target = install_target().committed_disk_target;
    if (target && same_disk(target->dinfo, discovered.dinfo))
        return 0;
    // The old target goes before the new one is made, so a failure below leaves no target at all.
    // The reference stays valid, because the reset empties the pointer and not its place.
    free_target_disk_info();
    auto made = std::unique_ptr<target_disk_info>{new (std::nothrow) target_disk_info};
    if (!made || !copy_target_fields(discovered.dinfo, made->dinfo)) {
        set_errno(OM_NO_SPACE);
        return -1;
    }
    target = std::move(made);
    return 0;
}

void free_target_disk_info()
{
    install_target().committed_disk_target.reset();
}

target_disk_info* target_for_commit(const target_disk_info& discovered)
{
    if (allocate_target_disk_info(discovered) != 0)
        return nullptr;
    target_disk_info* target = committed_target();
    const disk_info& record = target->dinfo;
    // The copy tolerates missing texts, but a commit needs these three. A missing device ID or
    // path is still accepted.
    if (record.disk_name && record.vendor && record.serial_number)
        return target;
    free_target_disk_info();
    return nullptr;
}

} // namespace velmora::maestral
