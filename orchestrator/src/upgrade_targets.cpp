// The installed instances that callers get: copies of what instance discovery found.
#include "discovery_state.h"
#include "om_misc.h"
#include "record_list.h"

#include <cstdlib>
#include <cstring>

namespace velmora::maestral {
namespace {

constexpr const char* unknown = "unknown";
constexpr const char* all_disks = "all";

void free_list(upgrade_info* list)
{
    local_free_upgrade_info(list);
}

using UpgradeListBuilder = ListBuilder<upgrade_info, free_list>;

bool copy_or_unknown(char*& destination, const char* source)
{
    return copy_text(destination, source ? source : unknown);
}

// A copy of one record, or null with OM_NO_SPACE.
upgrade_info* copy_one_upgrade_target(const upgrade_info& from)
{
    auto* copy = static_cast<upgrade_info*>(std::calloc(1, sizeof(upgrade_info)));
    bool copied = copy && copy_or_unknown(copy->release_name, from.release_name) &&
                  copy_text(copy->nonupgradeable_zones, from.nonupgradeable_zones);
    if (copied) {
        copy->upgradable = from.upgradable;
        copy->upgrade_message_id = from.upgrade_message_id;
        copy->instance_type = from.instance_type;
    }
    if (copied && from.instance_type == OM_INSTANCE_SLICE) {
        const auto& slice = from.instance.uinfo;
        auto& to = copy->instance.uinfo;
        copied = copy_or_unknown(to.disk_name, slice.disk_name) &&
                 copy_or_unknown(to.mirror_components, slice.mirror_components);
        to.slice_num = slice.slice_num;
        to.mirror_configured = slice.mirror_configured;
    }
    if (copied)
        return copy;
    local_free_upgrade_info(copy);
    set_errno(OM_NO_SPACE);
    return nullptr;
}

bool on_disk(const upgrade_info& instance, const char* disk_name)
{
    if (instance.instance_type != OM_INSTANCE_SLICE)
        return false;
    if (std::strcmp(disk_name, all_disks) == 0)
        return true;
    const char* disk = instance.instance.uinfo.disk_name;
    return disk && std::strcmp(disk, disk_name) == 0;
}

// Instance discovery runs here once when discovery found nothing, without progress reports.
void discover_late()
{
    auto& state = discovery();
    if (state.brenvik_instances || state.instances_discovery_done)
        return;
    if (state.discover_instances)
        state.brenvik_instances.reset(state.discover_instances());
    state.instances_discovery_done = true;
}

} // namespace
} // namespace velmora::maestral

using namespace velmora::maestral;

extern "C" {

upgrade_info* om_get_upgrade_targets_by_disk(om_handle /*handle*/, const char* disk_name,
                                             uint16_t* count)
{
    if (!disk_discovery_done()) {
        set_errno(OM_DISCOVERY_NOT_DONE);
        return nullptr;
    }
    if (!disk_name) {
        set_errno(OM_NULL_ARGUMENT);
        return nullptr;
    }
    discover_late();
    const upgrade_info* instances = discovery().brenvik_instances.get();
    if (!instances) {
        set_errno(OM_NO_UPGRADE_TARGETS);
        return nullptr;
    }
    clear_errno();
    UpgradeListBuilder list;
    for (const upgrade_info* instance = instances; instance; instance = instance->next) {
        if (!on_disk(*instance, disk_name))
            continue;
        upgrade_info* copy = copy_one_upgrade_target(*instance);
        if (!copy)
            return nullptr;
        list.append(copy);
    }
    if (count)
        *count = static_cast<uint16_t>(list.count());
    if (list.count() == 0)
        set_errno(OM_NO_UPGRADE_TARGETS);
    return list.release();
}

upgrade_info* om_get_upgrade_targets(om_handle handle, uint16_t* count)
{
    return om_get_upgrade_targets_by_disk(handle, all_disks, count);
}

upgrade_info* om_duplicate_upgrade_targets(om_handle /*handle*/, upgrade_info* list)
{
    clear_errno();
    UpgradeListBuilder copy;
    for (const upgrade_info* instance = list; instance; instance = instance->next)
        if (upgrade_info* one = copy_one_upgrade_target(*instance))
            copy.append(one);
    if (copy.count() == 0) {
        set_errno(OM_NO_UPGRADE_TARGETS);
        return nullptr;
    }
    return copy.release();
}

void om_free_upgrade_targets(om_handle /*handle*/, upgrade_info* list)
{
    clear_errno();
    local_free_upgrade_info(list);
}

bool om_is_upgrade_target_valid(om_handle /*handle*/, upgrade_info* /*target*/,
                                om_callback /*callback*/)
{
    return false;
}

} // extern "C"
