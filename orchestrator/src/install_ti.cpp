// The instantiation thread: lays out the install disk, makes the pool, its volumes and the boot
// environment, and decides the swap device of the new system.
#include "install_state.h"
#include "install_target.h"
#include "key_steps.h"
#include "om_misc.h"
#include "sizing.h"
#include "slice_state.h"

#include "ls_api.h"
#include "ti_api.h"

#include <cstdlib>

namespace velmora::maestral {
namespace {

// Builds the new system's storage in the instantiation thread, in a fixed order: fdisk table,
// slices, root pool, swap and dump volumes, boot environment. Each stage fills an attribute list,
// hands it to ti_create_target through create(), and reports its percentage when it succeeds; the
// first failure ends the run. The stages read the request from install_state() and write back
// swap_device, which is chosen with the slices and cleared later if no swap is made. do_ti returns
// the outcome as its thread result, which the transfer thread collects by joining.
constexpr std::int16_t percent_fdisk = 20;
constexpr std::int16_t percent_vtoc = 40;
constexpr std::int16_t percent_pool = 60;
constexpr std::int16_t percent_volumes = 80;
constexpr std::int16_t percent_be = 99;
constexpr std::int16_t percent_done = 100;
constexpr std::uint64_t mib_per_gib = 1024;

void progress(std::int16_t percent)
{
    report_install(OM_TARGET_INSTANTIATION, percent);
}

// Returns false so that a caller can log and leave in one statement. Without a code om_errno is
// left as it is, which keeps a code that a called function may have set.
bool fail(const char* message, std::optional<std::int16_t> code = std::nullopt)
{
    om_debug.log("%s", message);
    if (code)
        set_errno(*code);
    return false;
}

bool create(const AttrList& list, const char* message, std::optional<std::int16_t> code)
{
    if (ti_create_target(list.get(), nullptr) != 0)
        return fail(message, code);
    return true;
}

struct Target {
    std::string disk;
    int slice = 0;
};

// Without a committed target the request's disk is used with slice 0. Otherwise both come from the
// device target info, and a call that succeeds but gives no disk name counts as a failure.
bool device_target(Target& target)
{
    const InstallState& state = install_state();
    target.disk = state.disk_name;
    if (!state.use_device_target_info)
        return true;
    std::uint8_t slice = 0;
    char* disk = nullptr;
    if (om_get_device_target_info(&slice, &disk) != 0 || !disk)
        return fail("Couldn't get device target info. \n");
    target.disk = disk;
    target.slice = slice;
    return true;
}

bool create_vtoc(const Target& target)
{
    auto list = AttrList::make();
    if (!list)
        return fail("Could not create target list.\n", OM_NO_SPACE);
    if (om_set_vtoc_target_attrs(list->get(), target.disk.c_str()) != 0)
        return fail("Couldn't set slice attributes. \n");
    // With a swap slice on disk "c0t0d0" this gives "/dev/dsk/c0t0d0s1"; otherwise it names the
    // swap volume, which does not exist yet. The volume stage clears the name when no such volume
    // is going to be made, so that no swap line reaches the new vfstab.
    install_state().swap_device = swap_slice_in_use() ? "/dev/dsk/" + target.disk + "s1"
                                                      : std::string{"/dev/zvol/dsk/rpool/swap"};
    const bool made = create(*list, "Could not create VTOC target\n", OM_VTOC_TARGET_FAILED);
    if (made)
        progress(percent_vtoc);
    return made;
}

bool create_pool(const Target& target)
{
    om_debug.log("Set zfs root pool device\n");
    std::optional<AttrList> list;
    if (prepare_zfs_root_pool_attrs(list, target.disk, target.slice) != 0)
        return fail("Could not prepare ZFS root pool attribute set\n");
    om_debug.log("creating zpool\n");
    const bool made =
        create(*list, "Could not create ZFS root pool target\n", OM_ROOT_POOL_TARGET_FAILED);
    if (made)
        progress(percent_pool);
    return made;
}

bool make_volumes(std::uint64_t available, bool required_only)
{
    std::optional<AttrList> list;
    if (prepare_zfs_volume_attrs(list, available, required_only) != 0)
        return fail("Could not prepare ZFS volume attribute set\n");
    if (required_only)
        om_debug.log("creating ZFS volume for swap\n");
    return create(*list, "Could not create ZFS volume target\n", OM_ZFS_VOLUME_TARGET_FAILED);
}

// A size of 0 declines a volume, while an absent size (-1) counts as wanted. The early returns
// matter: when neither volume is left to make, choose_volumes gives nothing, and make_volumes
// would turn that into a failed installation.
bool volumes_in_large_partition(std::uint64_t available)
{
    InstallState& state = install_state();
    const bool no_swap = state.requested_swap_size == 0;
    const bool no_dump = state.requested_dump_size == 0;
    const bool slice = swap_slice_in_use();
    if (no_swap && no_dump) {
        om_debug.log("Not creating swap and dump on ZFSvolumes as requested\n");
        if (!slice)
            state.swap_device.clear();
        return true;
    }
    if (no_swap) {
        om_debug.log("Not creating swap ZFS volume as requested, attempting to creating dump "
                     "ZFS volume.\n");
        if (!slice)
            state.swap_device.clear();
    } else if (!no_dump) {
        om_debug.log("Attempting to create swap and dump on ZFS volumes\n");
    } else if (slice) {
        om_debug.log("Default swap slice already created, not creating dump ZFS volume as "
                     "requested\n");
        return true;
    } else {
        om_debug.log("Not creating dump ZFS volume as requested, attempting to creating swap ZFS "
                     "volume.\n");
    }
    return make_volumes(available, false);
}

bool volumes_in_small_partition(std::uint64_t available)
{
    // A partition without room for both volumes still gets swap when the memory size calls for it,
    // unless a swap slice already provides it. No dump volume is made on this path.
    if (calc_required_swap_size() != 0) {
        if (swap_slice_in_use())
            return true;
        om_debug.log("There is not enough physical memory available, the installer will create "
                     "default size ZFS volume for swap\n");
        return make_volumes(available, true);
    }
    om_debug.log("There is not enough disk space available for swap and dump, they won't be "
                 "created\n");
    // Adding half a GiB before the division rounds to the nearest GiB: 1600 MiB gives 2112 / 1024
    // = 2, and 1500 MiB gives 2012 / 1024 = 1.
    om_debug.log("%lluGiB of free space is required for swap and dump devices, please refer to "
                 "recommended value on Disk screen\n",
                 static_cast<unsigned long long>(
                     (om_get_recommended_size(nullptr, nullptr) + mib_per_gib / 2) / mib_per_gib));
    install_state().swap_device.clear();
    return true;
}

bool create_volumes()
{
    const std::uint64_t pool = get_available_disk_space();
    const std::uint64_t software = get_recommended_size_for_software();
    // The software's share is set aside first: 20000 MiB in the pool and 12000 for software leave
    // 8000. With 10000 in the pool the result is 0; a plain unsigned subtraction would wrap to a
    // huge number.
    const std::uint64_t available = pool > software ? pool - software : 0;
    om_debug.print(LS_DBGLVL_INFO, "Available disk space for swap/dump: %llu MiB\n",
                   static_cast<unsigned long long>(available));
    const bool made = install_target().create_swap_and_dump ? volumes_in_large_partition(available)
                                                            : volumes_in_small_partition(available);
    if (made)
        progress(percent_volumes);
    return made;
}

bool create_be()
{
    const InstallState& state = install_state();
    auto list = AttrList::make();
    if (!list) {
        om_debug.log("Could not create target nvlist.\n");
        return fail("Could not prepare BE attribute set\n");
    }
    const char* fs_names[] = {"/"};
    std::vector<const char*> shared;
    // These pointers refer to the strings in state.shared_fs, so that vector must not change while
    // they are in use. It is filled before the thread starts.
    for (const auto& name : state.shared_fs)
        shared.push_back(name.c_str());
    // The add calls run while this array is being initialized, in the order written, so a failed
    // one does not stop those after it. all_added then looks at the results.
    const KeyStep steps[] = {
        {list->add_uint32(TI_ATTR_TARGET_TYPE, TI_TARGET_TYPE_BE),
         "Couldn't add TI_ATTR_TARGET_TYPE tonvlist\n"},
        {list->add_string(TI_ATTR_BE_RPOOL_NAME, root_pool),
         "BE root pool name could not be added. \n"},
        {list->add_string(TI_ATTR_BE_NAME, be_name), "BE name could not be added. \n"},
        {list->add_string_array(TI_ATTR_BE_FS_NAMES, fs_names), "Couldn't set zfs fs name attr\n"},
        {list->add_string_array(TI_ATTR_BE_SHARED_FS_NAMES, shared),
         "Couldn't set zfs shared fs name attr\n"},
        {list->add_string(TI_ATTR_BE_MOUNTPOINT, target_root), "Couldn't set be mountpoint attr\n"},
    };
    if (!all_added(steps))
        return fail("Could not prepare BE attribute set\n");
    // No code is set for this stage here. The transfer thread stores
    // OM_TARGET_INSTANTIATION_FAILED once it has joined a failed instantiation.
    const bool made = create(*list, "Could not create BE target\n", std::nullopt);
    if (made)
        progress(percent_be);
    return made;
}

bool instantiate(nvlist_t* fdisk_list)
{
    if (!fdisk_list)
        return fail("ti_args == NULL\n", OM_MANDATORY_ATTRS_MISSING);
    // Takes ownership of the list that start_threads released, so that each return below frees it.
    AttrList fdisk{fdisk_list};
    Target target;
    // The disk and slice are settled before the first create(), so a failure here leaves the
    // disk's layout as it was.
    if (!device_target(target))
        return false;
    if (!create(fdisk, "Could not create fdisk target\n", OM_TARGET_INSTANTIATION_FAILED))
        return false;
    progress(percent_fdisk);
    // The && chain keeps the order and stops at the first failure: the pool needs its slice, the
    // volumes and the boot environment need the pool.
    return create_vtoc(target) && create_pool(target) && create_volumes() && create_be();
}

} // namespace

int prepare_zfs_root_pool_attrs(std::optional<AttrList>& list, const std::string& disk, int slice)
{
    list = AttrList::make();
    if (!list) {
        fail("Could not create target nvlist.\n");
        return -1;
    }
    // Disk "c0t0d0" and slice 0 give the device "c0t0d0s0".
    const std::string device = disk + "s" + std::to_string(slice);
    if (!list->add_uint32(TI_ATTR_TARGET_TYPE, TI_TARGET_TYPE_ZFS_RPOOL)) {
        fail("Couldn't add TI_ATTR_TARGET_TYPE tonvlist\n");
        return -1;
    }
    if (!list->add_string(TI_ATTR_ZFS_RPOOL_NAME, root_pool)) {
        fail("ZFS root pool name could not be added. \n");
        return -1;
    }
    if (!list->add_string(TI_ATTR_ZFS_RPOOL_DEVICE, device.c_str())) {
        fail("Could not set zfs rpool device name\n");
        return -1;
    }
    return 0;
}

void* do_ti(void* fdisk_list)
{
    const bool done = instantiate(static_cast<nvlist_t*>(fdisk_list));
    if (done) {
        om_debug.log("Target Instantiation finished successfully\n");
        progress(percent_done);
    } else {
        report_install(OM_MILESTONE_FAILED, OM_TARGET_INSTANTIATION_FAILED);
    }
    // Checked after a failure as well as after a success. The exit ends the whole process, so the
    // transfer thread waiting in its join does not go on to copy software.
    constexpr int after_instantiation = 2;
    if (install_state().om_breakpoint == after_instantiation) {
        om_log_std(LS_ECHO_STDERR,
                   "Breakpoint requested after Target Instantiation. Installer exiting.\n");
        std::exit(0);
    }
    // The joining thread reads the result from the pointer's value.
    return reinterpret_cast<void*>(static_cast<std::intptr_t>(done ? 0 : -1));
}

} // namespace velmora::maestral
