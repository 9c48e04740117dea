// The manager: the programming interface, the dispatch of each target type to the module
// operation that makes, releases or checks it, the implicit target and its progress reports.
#include "module.h"
#include "ti_api.h"

#include "velmora/attrs.h"
#include "velmora/debug.h"

#include "ls_api.h"

#include <array>
#include <cstdint>

namespace {

using velmora::AttrList;
using velmora::AttrView;

// Routes each request to create, release or check a target by its type number, through one method
// table per operation. The small adapters in those tables turn module results into the interface's
// own codes. A creation request without a type takes another path: it runs disk, pool, file system
// and volume steps in a fixed order and reports milestones to the caller's callback. That path
// stops at the first failed step and does not undo the earlier ones. Progress trouble is only
// logged and does not affect the result.
const velmora::DebugWriter imm{"TIMM", 1023};

// The type number is the index into the words and into all three method tables, so their order has
// to agree. A new type needs this count raised and an entry added in each; a table with too few
// entries would still compile, its tail filled with null pointers.
constexpr unsigned type_count = 9;
constexpr std::array<const char*, type_count> type_words = {
    "FDISK",      "DISK_LABEL", "VTOC",   "ZFS_RPOOL", "ZFS_FS",
    "ZFS_VOLUME", "BE",         "KX_UFS", "KX_RAMDISK"};

// The cumulative share of the whole run reached at each milestone.
constexpr std::array<std::uint16_t, 4> ti_milestone_percentage = {3, 6, 40, 100};
// The number of milestones announced when the disk steps run: fdisk, VTOC, root pool and file
// systems.
constexpr std::uint16_t all_milestones = 4;
// Used when the disk steps are skipped, which leaves only the root pool and file system
// milestones.
constexpr std::uint16_t pool_milestones_only = 2;
// Reports are sent once a step has finished, so the share done within a milestone is fixed at this
// value.
constexpr std::uint16_t milestone_done = 100;

// Module codes that mean success.
constexpr int module_ok = 0;

// Checks the range itself, because the entry points log the word before find_method has looked at
// the type.
const char* type_word(std::uint32_t type)
{
    return type < type_count ? type_words[type] : "UNKNOWN";
}

// Declared ahead of its definition because the creation table below takes its address.
ti_errno_t imm_create_fdisk_target(nvlist_t* attrs);

// Fills its slot with a function instead of null, so that the log gives this particular reason.
// The code returned is the same one an empty slot leads to.
ti_errno_t imm_create_disk_label_target(nvlist_t* /*attrs*/)
{
    imm.print(LS_DBGLVL_ERR, "disk label for x86 not supported yet\n");
    return TI_ERR_NOT_SUPPORTED;
}

// Like the ZFS and BE adapters below, this folds every module failure into one interface code. The
// exact module code is lost here, and only what the module logged tells the causes apart.
ti_errno_t imm_create_vtoc_target(nvlist_t* attrs)
{
    return idm_create_vtoc(attrs) == module_ok ? TI_ERR_NONE : TI_ERR_VTOC_FAILED;
}

ti_errno_t imm_create_zfs_rpool_target(nvlist_t* attrs)
{
    return zfm_create_pool(attrs) == module_ok ? TI_ERR_NONE : TI_ERR_ZFS_FAILED;
}

ti_errno_t imm_create_zfs_fs_target(nvlist_t* attrs)
{
    return zfm_create_fs(attrs) == module_ok ? TI_ERR_NONE : TI_ERR_ZFS_FAILED;
}

ti_errno_t imm_create_zfs_vol_target(nvlist_t* attrs)
{
    return zfm_create_volumes(attrs) == module_ok ? TI_ERR_NONE : TI_ERR_ZFS_FAILED;
}

ti_errno_t imm_create_be_target(nvlist_t* attrs)
{
    return ibem_create_be(attrs) == module_ok ? TI_ERR_NONE : TI_ERR_BE_FAILED;
}

// The directory and ramdisk functions already return TI_ERR codes, so these adapters cast the
// result and keep the precise reason.
ti_errno_t imm_create_kx_ufs_target(nvlist_t* attrs)
{
    return static_cast<ti_errno_t>(ti_create_directory(attrs));
}

ti_errno_t imm_create_kx_ramdisk_target(nvlist_t* attrs)
{
    return static_cast<ti_errno_t>(ti_create_ramdisk(attrs));
}

ti_errno_t imm_release_zfs_rpool_target(nvlist_t* attrs)
{
    return zfm_release_pool(attrs) == module_ok ? TI_ERR_NONE : TI_ERR_ZFS_FAILED;
}

ti_errno_t imm_release_kx_ramdisk_target(nvlist_t* attrs)
{
    return static_cast<ti_errno_t>(ti_release_ramdisk(attrs));
}

bool imm_zfs_fs_exists(nvlist_t* attrs)
{
    return zfm_fs_exists(attrs);
}

using CreateMethod = ti_errno_t (*)(nvlist_t*);
using ExistsMethod = bool (*)(nvlist_t*);

// One slot per target type; an empty slot means the type does not support the entry.
constexpr std::array<CreateMethod, type_count> ti_create_target_method_table = {
    imm_create_fdisk_target,     imm_create_disk_label_target, imm_create_vtoc_target,
    imm_create_zfs_rpool_target, imm_create_zfs_fs_target,     imm_create_zfs_vol_target,
    imm_create_be_target,        imm_create_kx_ufs_target,     imm_create_kx_ramdisk_target};
// Only the root pool and the ramdisk can be released, at indexes 3 and 8.
constexpr std::array<CreateMethod, type_count> ti_release_target_method_table = {
    nullptr, nullptr, nullptr, imm_release_zfs_rpool_target, nullptr,
    nullptr, nullptr, nullptr, imm_release_kx_ramdisk_target};
// Only a ZFS file system can be checked for existence, at index 4.
constexpr std::array<ExistsMethod, type_count> ti_target_exists_method_table = {
    nullptr, nullptr, nullptr, nullptr, imm_zfs_fs_exists, nullptr, nullptr, nullptr, nullptr};

// The slot for the type, after the checks that every entry point makes; null when there is none.
template <typename Method>
Method find_method(const std::array<Method, type_count>& table, std::uint32_t type)
{
    // The range test must come before the table is indexed. With nine types, 8 is the last valid
    // number and 9 is refused.
    if (type >= type_count) {
        imm.print(LS_DBGLVL_ERR, "Unknown target type %d\n", static_cast<int>(type));
        return nullptr;
    }
    if (table[type] == nullptr)
        imm.print(LS_DBGLVL_ERR, "No method defined fortarget type %d - target not supported\n",
                  static_cast<int>(type));
    return table[type];
}

// Explains a null from find_method. Releasing type 0 gives TI_ERR_NOT_SUPPORTED because its slot
// is empty, while type 9 has no slot and gives TI_ERR_UNKNOWN_TARGET_TYPE.
ti_errno_t no_method_code(std::uint32_t type)
{
    return type >= type_count ? TI_ERR_UNKNOWN_TARGET_TYPE : TI_ERR_NOT_SUPPORTED;
}

// Frees the disk first and only then changes its partitioning, in one of three ways: one partition
// over the whole disk, the table described by the attributes, or no change when neither is asked
// for. The last case counts as success, so a caller can go on with the partitions already there.
ti_errno_t imm_create_fdisk_target(nvlist_t* attrs)
{
    const AttrView view{attrs};
    const auto disk_view = view.string(TI_ATTR_FDISK_DISK_NAME);
    if (!disk_view) {
        imm.print(LS_DBGLVL_ERR, "Disk name not provided\n");
        return TI_ERR_NO_DISK_NAME;
    }
    // Copied into a string of its own because the module calls below take a C string.
    const std::string disk{*disk_view};
    // Mounted file systems have to be off the disk before its table is rewritten, so unlike the
    // swap step this one is fatal.
    if (idm_unmount_all(disk.c_str()) != module_ok) {
        imm.print(LS_DBGLVL_ERR, "Couldn't unmount filesystems mounted on <%s> disk\n",
                  disk.c_str());
        return TI_ERR_UNMOUNT_FAILED;
    }
    imm.print(LS_DBGLVL_INFO, "All filesystems mounted on disk <%s> were successfully unmounted\n",
              disk.c_str());

    // Swap that stays on the disk would only be lost with the table; the caller may go on.
    if (idm_release_swap(disk.c_str()) != module_ok)
        imm.print(LS_DBGLVL_WARN, "Couldn't release swap devices on disk <%s>\n", disk.c_str());
    else
        imm.print(LS_DBGLVL_INFO, "All swap pools on disk <%s> were successfully released\n",
                  disk.c_str());

    // The whole-disk flag wins: partition details in the same list are then not looked at. An
    // absent flag counts as false.
    if (view.boolean(TI_ATTR_FDISK_WDISK_FL).value_or(false)) {
        if (idm_fdisk_whole_disk(disk.c_str()) != module_ok) {
            imm.print(LS_DBGLVL_ERR, "Creating Brenvik2 partition on whole disk <%s> failed\n",
                      disk.c_str());
            return TI_ERR_FDISK_FAILED;
        }
        imm.print(LS_DBGLVL_INFO, "Creating Brenvik2 partition on whole disk <%s> succeeded\n",
                  disk.c_str());
        return TI_ERR_NONE;
    }
    // Only the presence of the number matters here; the full attribute list is handed on to the
    // function that builds the table.
    if (!view.uint16(TI_ATTR_FDISK_PART_NUM)) {
        imm.print(LS_DBGLVL_INFO, "Partition info not provided, fdisk target won't be created\n");
        return TI_ERR_NONE;
    }
    if (idm_fdisk_create_part_table(attrs) != module_ok) {
        imm.print(LS_DBGLVL_ERR, "Couldn't create fdisk partition table on disk <%s>\n",
                  disk.c_str());
        return TI_ERR_FDISK_FAILED;
    }
    imm.print(LS_DBGLVL_INFO, "Creating fdisk partition table on disk <%s> succeeded\n",
              disk.c_str());
    return TI_ERR_NONE;
}

// Sends one report as a name-value list holding the milestone count, the current milestone, its
// cumulative percentage and the share done. Having no callback is not an error, as progress is
// optional for the caller.
ti_errno_t ti_report_progress(std::uint16_t milestone, std::uint16_t count, std::uint16_t done,
                              ti_progress_cb progress)
{
    if (progress == nullptr) {
        imm.print(LS_DBGLVL_INFO, "ti_report_progress: No callback function, exit with success\n");
        return TI_ERR_NONE;
    }
    // This check also keeps the index into the percentage table within its four entries.
    if (milestone < TI_MILESTONE_FDISK || milestone > TI_MILESTONE_ZFS_FS) {
        imm.print(LS_DBGLVL_WARN, "ti_report_progress: Invalid milestone %d passed\n", milestone);
        return TI_ERR_PROGRESS_FAILED;
    }
    auto list = AttrList::make();
    if (!list) {
        imm.print(LS_DBGLVL_ERR, "Couldn't create progress report nvlist\n");
        return TI_ERR_PROGRESS_FAILED;
    }
    // The key goes into the list, the name only into the log.
    struct Entry {
        const char* key;
        const char* name;
        std::uint16_t value;
    };
    // The percentage is looked up at milestone - 1, so milestones must be numbered from 1 in the
    // order of the table. Milestone 3, for example, reads index 2 and reports 40.
    const std::array<Entry, 4> entries = {{
        {TI_PROGRESS_MS_NUM, "TI_PROGRESS_MS_NUM", count},
        {TI_PROGRESS_MS_CURR, "TI_PROGRESS_MS_CURR", milestone},
        {TI_PROGRESS_MS_PERC, "TI_PROGRESS_MS_PERC", ti_milestone_percentage[milestone - 1]},
        {TI_PROGRESS_MS_PERC_DONE, "TI_PROGRESS_MS_PERC_DONE", done},
    }};
    for (const auto& entry : entries) {
        if (!list->add_uint16(entry.key, entry.value)) {
            imm.print(LS_DBGLVL_ERR, "Couldn't add %s to nvlist\n", entry.name);
            return TI_ERR_PROGRESS_FAILED;
        }
        imm.print(LS_DBGLVL_INFO, "ti_report_progress(): %s=%d added to nvlist\n", entry.name,
                  entry.value);
    }
    // The callback runs inside this call, so the next creation step waits until it returns.
    progress(list->get());
    return TI_ERR_NONE;
}

// Turns a failed report into a warning, so that a finished step is not treated as failed because
// nobody could be told.
void report(std::uint16_t milestone, std::uint16_t count, ti_progress_cb progress)
{
    if (ti_report_progress(milestone, count, milestone_done, progress) != TI_ERR_NONE)
        imm.print(LS_DBGLVL_WARN, "Progress report failed\n");
}

// Without a disk name the disk is taken as laid out already.
bool imm_skip_disk_module(nvlist_t* attrs)
{
    const bool skip = !AttrView{attrs}.has(TI_ATTR_FDISK_DISK_NAME);
    imm.print(LS_DBGLVL_INFO,
              skip ? "Disk module will be skipped\n" : "Disk module will be invoked\n");
    return skip;
}

// Partitions the disk and then writes the VTOC, reporting each as it is finished. The caller has
// already found the disk name attribute present.
ti_errno_t create_disk_targets(nvlist_t* attrs, ti_progress_cb progress)
{
    const auto disk = AttrView{attrs}.string(TI_ATTR_FDISK_DISK_NAME);
    // The fallback covers an attribute that is present but cannot be read as a string. The log
    // then shows an empty name, and the fdisk step below refuses the request.
    const std::string name{disk.value_or("")};
    imm.print(LS_DBGLVL_INFO, "Target disk: %s\n", name.c_str());
    // All reasons for failure, a failed unmount included, reach the caller as TI_ERR_FDISK_FAILED;
    // the precise one is in the log.
    if (imm_create_fdisk_target(attrs) != TI_ERR_NONE) {
        imm.print(LS_DBGLVL_ERR, "Couldn't create fdisk target\n");
        return TI_ERR_FDISK_FAILED;
    }
    report(TI_MILESTONE_FDISK, all_milestones, progress);

    if (idm_create_vtoc(attrs) != module_ok) {
        imm.print(LS_DBGLVL_ERR, "Creating VTOC structure on disk %s failed\n", name.c_str());
        return TI_ERR_VTOC_FAILED;
    }
    imm.print(LS_DBGLVL_INFO, "Creating VTOC structure on disk %s succeeded\n", name.c_str());
    report(TI_MILESTONE_VTOC, all_milestones, progress);
    return TI_ERR_NONE;
}

// The order follows what each step builds on: partitions and slices, then the pool on a slice,
// then file systems and volumes inside the pool. The pool, file system and volume steps return
// success without doing anything when their key attribute is absent, so one call can build just a
// part of the whole.
ti_errno_t ti_create_implicit_target(nvlist_t* attrs, ti_progress_cb progress)
{
    std::uint16_t count = pool_milestones_only;
    if (!imm_skip_disk_module(attrs)) {
        count = all_milestones;
        if (const ti_errno_t failed = create_disk_targets(attrs, progress); failed != TI_ERR_NONE)
            return failed;
    }
    if (zfm_create_pool(attrs) != module_ok) {
        imm.print(LS_DBGLVL_ERR, "Creating ZFS root pool failed\n");
        return TI_ERR_ZFS_FAILED;
    }
    imm.print(LS_DBGLVL_INFO, "Creating ZFS root pool succeeded\n");
    report(TI_MILESTONE_ZFS_RPOOL, count, progress);

    if (zfm_create_fs(attrs) != module_ok) {
        imm.print(LS_DBGLVL_ERR, "Creating ZFS filesystems failed\n");
        return TI_ERR_ZFS_FAILED;
    }
    imm.print(LS_DBGLVL_INFO, "Creating ZFS filesystems succeeded\n");
    // Volumes have no milestone of their own. The file system milestone, at 100 percent, is
    // reported only after they are made too.
    if (zfm_create_volumes(attrs) != module_ok) {
        imm.print(LS_DBGLVL_ERR, "Creating ZFS volumes failed\n");
        return TI_ERR_ZFS_FAILED;
    }
    imm.print(LS_DBGLVL_INFO, "Creating ZFS volumes succeeded\n");
    report(TI_MILESTONE_ZFS_FS, count, progress);
    return TI_ERR_NONE;
}

} // namespace

extern "C" {

// With a type given, exactly one method runs and the callback is not used; progress is reported on
// the implicit path only.
ti_errno_t ti_create_target(nvlist_t* attrs, ti_progress_cb progress)
{
    velmora::foundry::require(attrs != nullptr, "attrs != NULL");
    const auto type = AttrView{attrs}.uint32(TI_ATTR_TARGET_TYPE);
    if (!type) {
        imm.print(LS_DBGLVL_INFO, "Target type not specified - will be determined implicitly\n");
        return ti_create_implicit_target(attrs, progress);
    }
    imm.print(LS_DBGLVL_INFO, "Target type to be created: %s\n", type_word(*type));
    const auto method = find_method(ti_create_target_method_table, *type);
    return method != nullptr ? method(attrs) : no_method_code(*type);
}

// There is no implicit release: a missing type is an error here, not a request to take down
// everything.
ti_errno_t ti_release_target(nvlist_t* attrs)
{
    velmora::foundry::require(attrs != nullptr, "attrs != NULL");
    const auto type = AttrView{attrs}.uint32(TI_ATTR_TARGET_TYPE);
    if (!type) {
        imm.print(LS_DBGLVL_INFO, "Target type not specified\n");
        return TI_ERR_UNKNOWN_TARGET_TYPE;
    }
    imm.print(LS_DBGLVL_INFO, "Target type to be released: %s\n", type_word(*type));
    const auto method = find_method(ti_release_target_method_table, *type);
    return method != nullptr ? method(attrs) : no_method_code(*type);
}

// False covers more than a target that is absent: a missing, unknown or unsupported type gives it
// as well, and only the log tells these apart.
bool ti_target_exists(nvlist_t* attrs)
{
    velmora::foundry::require(attrs != nullptr, "attrs != NULL");
    const auto type = AttrView{attrs}.uint32(TI_ATTR_TARGET_TYPE);
    if (!type) {
        imm.print(LS_DBGLVL_WARN, "Target type not specified\n");
        return false;
    }
    imm.print(LS_DBGLVL_INFO, "Target type to be checked: %s\n", type_word(*type));
    const auto method = find_method(ti_target_exists_method_table, *type);
    return method != nullptr && method(attrs);
}

// Has to be called before the targets are created or released. The flag is kept separately in each
// module, so a new module with a dry run of its own must be added to this list.
void ti_dryrun_mode(void)
{
    idm_dryrun_mode();
    zfm_dryrun_mode();
    ibem_dryrun_mode();
    kxm_dryrun_mode();
}

} // extern "C"
