// Discovery at start-up: the disks are counted at once, and a thread of its own turns what the
// discovery library knows into the library's records.
#include "discovery_driver.h"
#include "discovery_state.h"
#include "om_misc.h"

#include "td_api.h"

#include <memory>
#include <new>
#include <pthread.h>

namespace velmora::maestral {
namespace {

struct ThreadArgs {
    std::int32_t disks;
    om_callback callback;
};

// Discovery runs once per process: a second run would rebuild lists that callers may be
// reading once the done flag is set.
bool started = false;
pthread_t discovery_thread{};

upgrade_info* discover_instances_quietly()
{
    return get_td_brenvik_instances(nullptr);
}

void build_records(std::int32_t& kept, DiscoveryProgress& progress)
{
    auto& state = discovery();
    if (!state.system_disks.empty() || state.brenvik_instances)
        om_free_target_data(0);
    DiskRecords disks = get_td_disk_info_discover(kept, progress);
    kept = static_cast<std::int32_t>(disks.size());
    if (kept > 0) {
        get_td_disk_parts_discover(disks, state.disks_total, progress);
        get_td_disk_slices_discover(disks, state.disks_total, progress);
        state.brenvik_instances.reset(get_td_brenvik_instances(&progress));
    }
    state.system_disks = std::move(disks);
}

void* handle_disk_discovery(void* argument)
{
    const std::unique_ptr<ThreadArgs> args{static_cast<ThreadArgs*>(argument)};
    DiscoveryProgress progress{args->callback};
    std::int32_t kept = args->disks;
    if (kept > 0)
        build_records(kept, progress);
    // The records are complete and the discovery library is idle before callers may touch
    // either: the upgrade-target query may run the library again on the caller's thread.
    td_discovery_release();
    set_disk_discovery_done(true);
    progress.finish(milestone_instances);
    return nullptr;
}

} // namespace

void DiscoveryProgress::send(std::int32_t milestone, std::int16_t percent)
{
    last_milestone_ = milestone;
    last_percent_ = percent;
    if (!callback_)
        return;
    callback_info info{discovery_milestones, milestone, OM_TARGET_TARGET_DISCOVERY, percent,
                       nullptr};
    callback_(&info, 0);
}

void DiscoveryProgress::finish(std::int32_t milestone)
{
    if (last_milestone_ != milestone || last_percent_ != percent_done)
        send(milestone, percent_done);
}

} // namespace velmora::maestral

using namespace velmora::maestral;

extern "C" om_handle om_initiate_target_discovery(om_callback callback)
{
    if (started) {
        set_errno(OM_CANT_DISCOVER_DISKS);
        return -1;
    }
    int count = 0;
    const td_errno_t result = td_discover(TD_OBJ_DISK, &count);
    if (result == TD_ERR_NO_DISK) {
        om_debug.print(LS_DBGLVL_ERR, "No disks on the system\n");
    } else if (result != TD_ERR_NONE) {
        om_debug.print(LS_DBGLVL_ERR, "Can't discover disks\n");
        set_errno(OM_CANT_DISCOVER_DISKS);
        return -1;
    }
    auto& state = discovery();
    state.disks_total = count;
    state.discover_instances = discover_instances_quietly;
    auto* args = new (std::nothrow) ThreadArgs{count, callback};
    if (!args) {
        set_errno(OM_NO_SPACE);
        return -1;
    }
    if (pthread_create(&discovery_thread, nullptr, handle_disk_discovery, args) != 0) {
        delete args;
        set_errno(OM_THREAD_SPAWN_FAILED);
        return -1;
    }
    // Nothing joins it: callers learn its end from the last record and the done flag, and what
    // is left of it goes when it ends.
    pthread_detach(discovery_thread);
    started = true;
    return state.omh++;
}
