// The swap and dump volumes of the pool: how the space left beside the software is split, and
// how large each volume is.
#include "install_state.h"
#include "key_steps.h"
#include "om_misc.h"
#include "sizing.h"
#include "slice_state.h"

#include "ls_api.h"
#include "ti_api.h"
#include "velmora/runner.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <sys/wait.h>

namespace velmora::maestral {
namespace {

// Decides which of the swap and dump volumes the pool gets and how large they are, in MiB.
// prepare_zfs_volume_attrs runs the path: split_space divides the available space or refuses
// requests that do not fit, choose_volumes picks the volumes and sizes them within their shares,
// and fill_volume_list writes them into the attribute list. The requested sizes come from
// install_state(), where 0 means no volume and a negative number means no request. The available
// space is passed in by the caller, which obtains the pool's free space from
// get_available_disk_space.
constexpr std::uint64_t min_swap_space = 512;
constexpr std::uint64_t max_swap_space = 32768;
constexpr std::uint64_t min_dump_size = 256;
constexpr std::uint64_t max_dump_size = 16384;
constexpr std::uint64_t mib_shift = 20;
constexpr std::uint64_t split_whole = 768;
constexpr std::uint64_t split_swap = 512;
constexpr std::uint64_t split_dump = 256;

using ull = unsigned long long;
using ul = unsigned long;

// Upper limits for the two volumes and not their final sizes, so the two numbers may add up to
// more than the available space.
struct Split {
    std::uint64_t swap;
    std::uint64_t dump;
};

// The space for swap and for dump, or nothing when the requests do not fit.
std::optional<Split> split_space(std::uint64_t available, std::int32_t swap, std::int32_t dump)
{
    // Negative means not requested; without the max, -1 would become a huge unsigned number in the
    // sums below.
    const auto rs = static_cast<std::uint64_t>(std::max(swap, 0));
    const auto rd = static_cast<std::uint64_t>(std::max(dump, 0));
    if (swap >= 0 && dump >= 0) {
        if (available < rs + rd) {
            om_debug.log("Not enough space available for swap&dump specified in manifest, %lu "
                         "required (%lu swap requested + %lu dump requested), only %llu space "
                         "available\n",
                         static_cast<ul>(rs + rd), static_cast<ul>(rs), static_cast<ul>(rd),
                         static_cast<ull>(available));
            return std::nullopt;
        }
        // Each limit is what the other request leaves over. With 10000 available, 2000 for swap
        // and 1000 for dump, the limits are 9000 and 8000; the sizing functions then cut them down
        // to the requested 2000 and 1000.
        return Split{available - rd, available - rs};
    }
    if (swap == 0)
        return Split{0, available};
    if (swap > 0) {
        // With a size given for swap alone, the minimum dump size must still fit beside it: a
        // request of 2000 needs 2256 available. The case of a dump request alone mirrors this with
        // the swap minimum.
        if (available < rs + min_dump_size) {
            om_debug.log("Not enough space available for swap specified in manifest, %lu required "
                         "(%lu swap requested + %lu MIN_DUMP_SIZE), only %llu space available\n",
                         static_cast<ul>(rs + min_dump_size), static_cast<ul>(rs),
                         static_cast<ul>(min_dump_size), static_cast<ull>(available));
            return std::nullopt;
        }
        return Split{rs, available - rs};
    }
    if (dump == 0)
        return Split{available, 0};
    if (dump > 0) {
        if (available < rd + min_swap_space) {
            om_debug.log("Not enough space available for dump specified in manifest, %lu required "
                         "(%lu dump requested + %lu MIN_SWAP_SPACE), only %llu space available\n",
                         static_cast<ul>(rd + min_swap_space), static_cast<ul>(rd),
                         static_cast<ul>(min_swap_space), static_cast<ull>(available));
            return std::nullopt;
        }
        return Split{available - rd, rd};
    }
    // Neither size was requested, so swap gets two thirds and dump one third: 3000 becomes 2000
    // and 1000.
    return Split{available * split_swap / split_whole, available * split_dump / split_whole};
}

std::uint64_t requested_swap_volume(std::uint64_t requested, std::uint64_t space)
{
    om_debug.print(LS_DBGLVL_INFO, "Calculated swap size: %llu MiB (requested)\n",
                   static_cast<ull>(requested));
    om_debug.print(LS_DBGLVL_INFO, "available_swap_space=%llu MiB\n", static_cast<ull>(space));
    // split_space has already made sure that the space covers the request, so the request normally
    // comes through unchanged. The lower bound of 1 rules out a volume of size zero.
    const std::uint64_t size = std::max<std::uint64_t>(std::min(requested, space), 1);
    om_debug.print(LS_DBGLVL_INFO, "Adjusted swap size: %llu MiB\n", static_cast<ull>(size));
    return size;
}

std::uint64_t default_swap_volume(std::uint64_t space)
{
    const std::uint64_t memory = get_mem_size();
    if (memory == 0) {
        om_debug.print(LS_DBGLVL_WARN,
                       "Couldn't obtain size of physical memory,swap size will be set to %dMiB\n",
                       static_cast<int>(min_swap_space));
        return min_swap_space;
    }
    const std::uint64_t size = std::max<std::uint64_t>(memory / 2, calc_required_swap_size());
    om_debug.print(LS_DBGLVL_INFO, "Calculated swap size: %llu MiB (default)\n",
                   static_cast<ull>(size));
    om_debug.print(LS_DBGLVL_INFO, "available_swap_space=%llu MiB\n", static_cast<ull>(space));
    // The minimum is applied last and wins over the space. With 8192 MiB of memory, at least 4096
    // is wanted: a space of 2000 gives 2000, and a space of 300 gives 512. With 131072 of memory
    // and ample space the result is capped at 32768.
    const std::uint64_t adjusted =
        std::max(std::min({size, space, max_swap_space}), min_swap_space);
    om_debug.print(LS_DBGLVL_INFO, "Adjusted swap size: %llu MiB\n", static_cast<ull>(adjusted));
    return adjusted;
}

// The size is 32 bits wide because the attribute list takes the sizes, in MiB, as a uint32 array.
struct Volume {
    const char* name;
    std::uint32_t size;
    std::uint16_t type;
};

Volume dump_volume(std::uint64_t space, bool announced = true)
{
    if (announced)
        om_debug.print(LS_DBGLVL_INFO, "Setting up DUMP zvol\n");
    return {"dump", static_cast<std::uint32_t>(calc_dump_size(space)), TI_ZFS_VOL_TYPE_DUMP};
}

Volume swap_volume(std::uint64_t size)
{
    return {"swap", static_cast<std::uint32_t>(size), TI_ZFS_VOL_TYPE_SWAP};
}

std::optional<std::vector<Volume>> choose_volumes(const Split& split, bool required_only)
{
    const InstallState& state = install_state();
    const std::int32_t rs = state.requested_swap_size;
    const std::int32_t rd = state.requested_dump_size;
    std::vector<Volume> volumes;
    const bool slice = swap_slice_in_use();
    // A swap slice, or a requested swap size of 0, leaves the dump volume as the one candidate.
    // With required_only the request of 0 does not count, because that path exists to provide swap
    // for a machine with too little memory.
    if (slice || (!required_only && rs == 0)) {
        // An empty result makes prepare_zfs_volume_attrs return -1, so callers should avoid asking
        // when both volumes are ruled out, as volumes_in_large_partition does.
        if (rd == 0) {
            om_debug.log("No ZFS Volume information configured\n");
            return std::nullopt;
        }
        // Only a dump volume beside a swap slice is announced as set up.
        volumes.push_back(dump_volume(split.dump, slice));
        return volumes;
    }
    if (required_only) {
        om_debug.print(LS_DBGLVL_INFO, "Setting up required swap zvol\n");
        const std::uint64_t required = calc_required_swap_size();
        // Sized by need alone, without regard to the split: a required 100 becomes 512, and 40000
        // becomes 32768.
        volumes.push_back(swap_volume(std::clamp(required, min_swap_space, max_swap_space)));
        return volumes;
    }
    om_debug.print(LS_DBGLVL_INFO, "Setting up SWAP zvol\n");
    const std::uint64_t size =
        rs > 0 ? requested_swap_volume(static_cast<std::uint64_t>(rs), split.swap)
               : default_swap_volume(split.swap);
    volumes.push_back(swap_volume(size));
    if (rd != 0)
        volumes.push_back(dump_volume(split.dump));
    return volumes;
}

// Names, sizes and types are parallel arrays: the entries at one index describe the same volume,
// and the count must match their length. The loop keeps them in step.
bool fill_volume_list(AttrList& list, const std::vector<Volume>& volumes)
{
    std::vector<const char*> names;
    std::vector<std::uint32_t> sizes;
    std::vector<std::uint16_t> types;
    for (const auto& volume : volumes) {
        names.push_back(volume.name);
        sizes.push_back(volume.size);
        types.push_back(volume.type);
    }
    const KeyStep steps[] = {
        {list.add_uint32(TI_ATTR_TARGET_TYPE, TI_TARGET_TYPE_ZFS_VOLUME),
         "Couldn't add TI_ATTR_TARGET_TYPE to nvlist\n"},
        {list.add_string(TI_ATTR_ZFS_VOL_POOL_NAME, root_pool),
         "Couldn't add TI_ATTR_ZFS_VOL_POOL_NAME to nvlist\n"},
        {list.add_uint16(TI_ATTR_ZFS_VOL_NUM, static_cast<std::uint16_t>(volumes.size())),
         "Couldn't add TI_ATTR_ZFS_VOL_NUM to nvlist\n"},
        {list.add_string_array(TI_ATTR_ZFS_VOL_NAMES, names),
         "Couldn't add TI_ATTR_ZFS_VOL_NAMES to nvlist\n"},
        {list.add_uint32_array(TI_ATTR_ZFS_VOL_MB_SIZES, sizes),
         "Couldn't add TI_ATTR_ZFS_VOL_SIZES to nvlist\n"},
        {list.add_uint16_array(TI_ATTR_ZFS_VOL_TYPES, types),
         "Couldn't add TI_ATTR_ZFS_VOL_TYPES to nvlist\n"},
    };
    return all_added(steps);
}

} // namespace

int prepare_zfs_volume_attrs(std::optional<AttrList>& list, std::uint64_t available,
                             bool required_only)
{
    const InstallState& state = install_state();
    // The split comes first even for required_only, so requests that do not fit end the call
    // before a volume is chosen or the list is replaced.
    const auto split = split_space(available, state.requested_swap_size, state.requested_dump_size);
    if (!split)
        return -1;
    om_debug.print(LS_DBGLVL_INFO, "Calculated available space for swap : %lu, and dump : %lu\n",
                   static_cast<ul>(split->swap), static_cast<ul>(split->dump));
    const auto volumes = choose_volumes(*split, required_only);
    if (!volumes)
        return -1;
    list = AttrList::make();
    if (!list) {
        om_debug.log("Could not create target nvlist.\n");
        return -1;
    }
    return fill_volume_list(*list, *volumes) ? 0 : -1;
}

std::uint64_t calc_dump_size(std::uint64_t available)
{
    const std::int32_t requested = install_state().requested_dump_size;
    std::uint64_t size = 0;
    if (requested > 0) {
        size = static_cast<std::uint64_t>(requested);
        om_debug.print(LS_DBGLVL_INFO, "Calculated dump size: %llu MiB (requested)\n",
                       static_cast<ull>(size));
    } else {
        // With an unknown memory size the minimum is returned at once, without a look at the
        // available space.
        const std::uint64_t memory = get_mem_size();
        if (memory == 0) {
            om_debug.print(
                LS_DBGLVL_WARN,
                "Couldn't obtain size of physical memory,dump size will be set to %dMiB\n",
                static_cast<int>(min_dump_size));
            return min_dump_size;
        }
        size = memory / 2;
        om_debug.print(LS_DBGLVL_INFO, "Calculated dump size: %llu MiB (default)\n",
                       static_cast<ull>(size));
    }
    om_debug.print(LS_DBGLVL_INFO, "available_dump_space=%llu MiB\n", static_cast<ull>(available));
    size = std::min(size, available);
    // A request is limited by the space alone: 4000 with 3000 available gives 3000, and with 0
    // available gives 1. A default is also held between 256 and 16384: 65536 of memory gives
    // 32768, cut to 16384, while 256 of memory gives 128, raised to 256, even when less space is
    // available.
    size = requested > 0 ? std::max<std::uint64_t>(size, 1)
                         : std::max(std::min(size, max_dump_size), min_dump_size);
    om_debug.print(LS_DBGLVL_INFO, "Adjusted dump size: %llu MiB\n", static_cast<ull>(size));
    return size;
}

std::uint64_t get_available_disk_space()
{
    // -H drops the header line and -p prints exact bytes, so the first line of output is a bare
    // number. Failures below return 0, which create_volumes treats as no space left.
    const Command command{"/usr/sbin/zfs get -Hp -o value available rpool"};
    om_debug.log("%s\n", command.c_str());
    const CommandOutput output = read_command(command);
    if (output.lines.empty()) {
        om_debug.log("Couldn't obtain available space\n");
        return 0;
    }
    if (output.status != 0) {
        om_debug.log("Command failed with error %d\n", exit_code(output.status));
        return 0;
    }
    const std::string& text = output.lines.front();
    // strtoll sets errno on an overflow but does not clear it on success, so an older value would
    // look like a failure.
    errno = 0;
    char* end = nullptr;
    const long long bytes = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || end == text.c_str() || bytes < 0) {
        om_debug.log("Couldn't obtain available space, strtoll() failed with error %d\n", errno);
        return 0;
    }
    om_debug.print(LS_DBGLVL_INFO, "rpool pool: %s bytes are available\n", text.c_str());
    // Shifting by 20 divides by 1048576 and rounds down: 10737418240 bytes are 10240 MiB.
    const std::uint64_t mib = static_cast<std::uint64_t>(bytes) >> mib_shift;
    om_debug.print(LS_DBGLVL_INFO, "rpool pool: %llu MiB are available\n", static_cast<ull>(mib));
    return mib;
}

} // namespace velmora::maestral
