#include "implicit_target.h"

#include "description_files.h"
#include "steps.h"

#include "ti_api.h"

#include <cstdint>
#include <cstdio>
#include <iterator>

namespace foundrycheck {
namespace {

using velmora::AttrList;
using velmora::AttrView;

constexpr const char* implicit_file_systems[] = {"usr", "var", "opt"};
constexpr std::size_t device_buffer = 100;

std::uint16_t progress_value(AttrView progress, const char* key)
{
    return progress.uint16(key).value_or(0);
}

extern "C" int ti_cb(nvlist_t* progress)
{
    const AttrView view{progress};
    std::puts("Callback invoked:");
    std::printf(" MS=%d/%d(%d%%) , %d%% of total TI is finished\n",
                progress_value(view, TI_PROGRESS_MS_CURR), progress_value(view, TI_PROGRESS_MS_NUM),
                progress_value(view, TI_PROGRESS_MS_PERC_DONE),
                progress_value(view, TI_PROGRESS_MS_PERC));
    return 0;
}

// The disk steps: the fdisk table, the two-slice layout and the pool's device on s0.
bool add_disk_steps(AttrList& list, const Options& opt)
{
    if (prepare_fdisk_target(list, opt.disk, opt.file, opt.whole_disk) != 0) {
        std::fputs("ERR: preparing of fdisk target failed\n", stderr);
        return false;
    }
    std::fputs("fdisk target prepared - success\n", stdout);
    char device[device_buffer];
    if (std::snprintf(device, sizeof device, "%ss0", opt.disk) >= static_cast<int>(sizeof device))
        return added(false, "ERR: the disk name is too long for a device name\n");
    // s0 for the pool, s1 for swap.
    const Slices layout{{0, 1}, {2, 3}, {0, 1}, {0, 40000000}, {40000000, 4000000}};
    return add_slices(list, layout) && added(list.add_string(TI_ATTR_ZFS_RPOOL_DEVICE, device),
                                             "Couldn't add TI_ATTR_ZFS_RPOOL_DEVICE to nvlist\n");
}

} // namespace

int implicit_target(AttrList& list, const Options& opt)
{
    if (opt.disk && !add_disk_steps(list, opt))
        return failed;
    // The file systems are made in the pool named by -p: without that key the library would lay
    // out the disk and then fail on them, so a target that cannot be prepared stops before it.
    if (!opt.pool)
        return refuse("Couldn't add TI_ATTR_ZFS_RPOOL_NAME to nvlist\n");
    const bool made =
        added(list.add_string(TI_ATTR_ZFS_RPOOL_NAME, opt.pool),
              "Couldn't add TI_ATTR_ZFS_RPOOL_NAME to nvlist\n") &&
        added_line(list.add_uint16(TI_ATTR_ZFS_FS_NUM, std::size(implicit_file_systems)),
                   "Couldn't add TI_ATTR_ZFS_FS_NUM to nvlist") &&
        added(list.add_string(TI_ATTR_ZFS_FS_POOL_NAME, opt.pool),
              "Couldn't add TI_ATTR_ZFS_FS_POOL_NAME to nvlist\n") &&
        added_line(list.add_string_array(TI_ATTR_ZFS_FS_NAMES, implicit_file_systems),
                   "Couldn't add TI_ATTR_ZFS_FS_NAMES to nvlist");
    if (!made)
        return failed;
    if (ti_create_target(list.get(), ti_cb) != TI_ERR_NONE)
        return refuse("ERR: creating of implicit target failed\n");
    return finished;
}

} // namespace foundrycheck
