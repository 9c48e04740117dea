/*
 * Holds the one discovery record of the process and the flag that publishes it. The release store
 * in the setter pairs with the acquire load in the getter, so a thread that sees true also sees
 * the records written before it.
 */
#include "discovery_state.h"

#include <atomic>

namespace velmora::maestral {
namespace {

// Set last by the discovery thread, after every record it writes.
std::atomic<bool> done{false};

} // namespace

Discovery& discovery()
{
    static Discovery state;
    return state;
}

bool disk_discovery_done()
{
    return done.load(std::memory_order_acquire);
}

void set_disk_discovery_done(bool finished)
{
    done.store(finished, std::memory_order_release);
}

std::int16_t discovery_refusal()
{
    if (!disk_discovery_done())
        return OM_DISCOVERY_NOT_DONE;
    if (discovery().system_disks.empty())
        return OM_NO_DISKS_FOUND;
    return OM_SUCCESS;
}

} // namespace velmora::maestral

extern "C" void om_free_target_data(om_handle /*handle*/)
{
    auto& state = velmora::maestral::discovery();
    state.system_disks.clear();
    // release() gives up ownership first, so the smart pointer cannot free the same list again.
    om_free_upgrade_targets(0, state.brenvik_instances.release());
}
