// swapctl over the table under /run.
#include "host/swapctl.h"

#include "swap_table.h"

#include "velmora/host/support/devices.h"
#include "velmora/host/support/state_file.h"
#include "velmora/swap_listing.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <unistd.h>

namespace velmora::host {
namespace {

long pages(std::int64_t blocks)
{
    return static_cast<long>(blocks * block_size / sysconf(_SC_PAGESIZE));
}

int list(const std::vector<SwapDevice>& devices, swaptable* table)
{
    const int filled = std::min(table->swt_n, static_cast<int>(devices.size()));
    for (int i = 0; i < filled; ++i) {
        swapent& entry = table->swt_ent[i];
        if (entry.ste_path == nullptr) {
            errno = EFAULT;
            return -1;
        }
        std::strncpy(entry.ste_path, devices[i].path.c_str(), swap_path_room - 1);
        entry.ste_path[swap_path_room - 1] = '\0';
        entry.ste_start = devices[i].start;
        entry.ste_length = devices[i].length;
        entry.ste_pages = pages(devices[i].length);
        entry.ste_free = entry.ste_pages;
        entry.ste_flags = 0;
    }
    return filled;
}

int add(StateFile& state, std::vector<SwapDevice>& devices, const swapres& request)
{
    const std::string path{request.sr_name};
    const auto bytes = device_size(path);
    if (!bytes) {
        errno = ENOENT;
        return -1;
    }
    const std::int64_t blocks = static_cast<std::int64_t>(*bytes / block_size);
    const std::int64_t length =
        request.sr_length != 0 ? request.sr_length : blocks - request.sr_start;
    if (request.sr_start < 0 || length <= 0 || request.sr_start + length > blocks) {
        errno = EINVAL;
        return -1;
    }
    const bool listed = std::any_of(devices.begin(), devices.end(),
                                    [&](const SwapDevice& d) { return d.path == path; });
    if (listed) {
        errno = EEXIST;
        return -1;
    }
    devices.push_back({path, request.sr_start, length});
    state.replace(format_swap_table(devices));
    return 0;
}

int remove(StateFile& state, std::vector<SwapDevice>& devices, const swapres& request)
{
    const auto found = std::find_if(devices.begin(), devices.end(), [&](const SwapDevice& d) {
        return d.path == request.sr_name && d.start == request.sr_start;
    });
    if (found == devices.end()) {
        errno = ENOENT;
        return -1;
    }
    devices.erase(found);
    state.replace(format_swap_table(devices));
    return 0;
}

int control(int cmd, void* arg)
{
    if (cmd != SC_ADD && cmd != SC_LIST && cmd != SC_REMOVE && cmd != SC_GETNSWP) {
        errno = EINVAL;
        return -1;
    }
    if (cmd != SC_GETNSWP && arg == nullptr) {
        errno = EFAULT;
        return -1;
    }
    StateFile state(swap_state);
    auto devices = parse_swap_table(state.lines());
    switch (cmd) {
    case SC_GETNSWP:
        return static_cast<int>(devices.size());
    case SC_LIST:
        return list(devices, static_cast<swaptable*>(arg));
    case SC_ADD:
        return add(state, devices, *static_cast<swapres*>(arg));
    default:
        return remove(state, devices, *static_cast<swapres*>(arg));
    }
}

} // namespace
} // namespace velmora::host

extern "C" int swapctl(int cmd, void* arg)
{
    try {
        return velmora::host::control(cmd, arg);
    } catch (const std::system_error& error) {
        errno = EIO;
        return -1;
    }
}
