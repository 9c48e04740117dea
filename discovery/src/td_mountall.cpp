// The mounting module: one installed system's file systems and swap below the alternate root,
// every mount and swap addition recorded so that td_umount_all can undo them, newest first; and
// the command runner, which the whole library and the orchestrator use.
#include "td_api.h"
#include "td_lib.h"
#include "td_mount.h"

#include "host/instzones.h"
#include "host/mnttab.h"

#include "velmora/command.h"
#include "velmora/real_path.h"
#include "velmora/runner.h"
#include "velmora/tmpfile.h"

#include "ls_api.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <exception>
#include <list>
#include <optional>
#include <string>

namespace {

using velmora::scout::tdmg;

const velmora::RunnerVoice voice{tdmg, "td cmd: %s\n", " stderr:%s",
                                 "td_safe_system: Couldn't redirect stderr\n"};

} // namespace

// Returns what run_command reports, or -1 for a null command. Callers in this module turn that
// value into an exit code with exit_status before comparing or printing it, while
// run_devmap_scripts reads a negative value as a command that could not be run.
extern "C" int td_safe_system(const char* command, int redirect)
{
    if (command == nullptr)
        return -1;
    // The text is the caller's whole command: its values were made single words when it was
    // built.
    const velmora::Command whole{"%s", velmora::Verbatim{command}};
    // A nonzero redirect selects Output::errors and zero selects Output::own. The callers in this
    // module and the device-map scripts pass 1.
    velmora::RunOptions options;
    options.output = redirect != 0 ? velmora::Output::errors : velmora::Output::own;
    return velmora::run_command(whole, voice, options);
}

namespace {

using velmora::real_path;
using velmora::scout::exit_status;
using velmora::scout::MountEntry;
using velmora::scout::MountKind;

// Exit statuses of fsck. After `fsck -m`, 0 leads straight to the mount and 32, 33 and 34 lead to
// check_and_mount. After a repair run, 0 and 40 count as success.
constexpr int checked_clean = 0;
constexpr int fsck_needs_check = 32;
constexpr int fsck_mounted = 33;
constexpr int fsck_no_fs = 34;
constexpr int repaired = 40;
constexpr std::size_t failed_limit = 1023;

// One addition to take back. The device alone is enough, because both `umount` and `swap -d` are
// given the device and not the mount point.
struct Undo {
    MountKind kind;
    std::string device;
};

// The module's state for the whole process. It has no lock, so calls that mount, unmount or retry
// must not overlap. root_ours says that root_device was mounted by this module, which is what
// allows umount_root_if_ours to unmount it.
struct Mounts {
    std::deque<Undo> mounts; // newest first
    std::deque<Undo> swaps;  // newest first
    std::list<MountEntry> retry;
    std::string root_device;
    bool root_ours = false;
    std::string failed_device;
    std::array<char, 16> fs_type{};
};
Mounts mounts;

// Pushing at the front keeps the newest entry first, so undo_all, walking from the front, unmounts
// /a/usr before the /a that holds it.
void save_for_umount(MountKind kind, const std::string& device)
{
    (kind == MountKind::mount ? mounts.mounts : mounts.swaps).push_front({kind, device});
}

// Runs a command with redirect set and reduces the result to its exit status, so callers can
// compare it with the fsck codes above.
int run(const velmora::Command& command)
{
    return exit_status(td_safe_system(command.c_str(), 1));
}

// A null pointer and "-", which vfstab uses for an empty field, both become "", and mount_command
// then leaves -o out.
std::string option_text(const char* options)
{
    return options == nullptr || std::strcmp(options, "-") == 0 ? "" : options;
}

// The device as the mount table names it, mounted at the target (true), elsewhere (false), or
// not at all.
std::optional<bool> mounted_at(const std::string& device, const std::string& target)
{
    const velmora::UniqueFile table{std::fopen(MNTTAB, "r")};
    if (!table)
        return std::nullopt;
    // Three answers come from this one variable: unset when no entry names the device, false when
    // it is mounted only elsewhere, true when one entry matches the target. A device mounted at
    // /mnt and then at /a gives false first and true afterwards, and true is not taken back by
    // later entries.
    std::optional<bool> found;
    mnttab entry{};
    while (mnttab_getmntent(table.get(), &entry) == 0) {
        if (device != entry.mnt_special)
            continue;
        // The mount point is resolved before the comparison, so the caller must pass a target that
        // is resolved too. check_and_mount does this.
        const auto where = real_path(entry.mnt_mountp);
        if (where && *where == target)
            found = true;
        else if (!found)
            found = false;
    }
    return found;
}

// A successful mount: the root's own rules, then the record that undoes it.
int mounted(const std::string& device, const std::string& target, bool root_mount)
{
    // The alternate root is remounted read-write before it is recorded, with device and target
    // both given to the command. Other file systems keep the options they were mounted with.
    if (root_mount) {
        const int status = run(velmora::Command{"/sbin/mount -o remount,rw %s %s", device, target});
        if (status != 0) {
            tdmg.print(LS_DBGLVL_WARN, "Failure remounting %s on %s, error = %d\n", device.c_str(),
                       target.c_str(), status);
            return TD_MOUNT_FAILED;
        }
        mounts.root_device = device;
        mounts.root_ours = true;
    }
    // mount_filesys named this device as the failed one before it began, so success has to
    // withdraw the name.
    velmora::scout::clear_failed_device();
    save_for_umount(MountKind::mount, device);
    return 0;
}

// One mount request. An empty raw means there is no raw device to check, and empty options mean no
// -o. With retry set, a failed mount is put on the retry list instead of being reported at once.
struct FileSystem {
    std::string device;
    std::string raw;
    std::string mount_point;
    std::string fstype;
    std::string options;
    bool retry = false;
};

// Builds the command without running it, so that mount_now can also print its text when the mount
// fails. Empty options need a form of their own, because -o must be followed by a word.
velmora::Command mount_command(const std::string& fstype, const std::string& options,
                               const std::string& device, const std::string& target)
{
    if (options.empty())
        return velmora::Command{"/sbin/mount -F %s %s %s", fstype, device, target};
    return velmora::Command{"/sbin/mount -F %s -o %s %s %s", fstype, options, device, target};
}

// Runs the host's mount for one file system: its exit status.
int run_mount(const std::string& fstype, const std::string& options, const std::string& device,
              const std::string& target)
{
    return run(mount_command(fstype, options, device, target));
}

// Mounts, and decides what a failure means. The failure format receives the target, the status and
// the command text in that order, so a shorter format may leave out the last.
int mount_now(const FileSystem& fs, const std::string& target, bool root_mount,
              const char* failure_format)
{
    const auto command = mount_command(fs.fstype, fs.options, fs.device, target);
    const int status = run(command);
    if (status == 0)
        return mounted(fs.device, target, root_mount);
    // A deferred mount counts as success for now: the caller gets 0 and no device is marked as
    // failed. The saved status is reported by retry_mounts if the entry never succeeds.
    if (fs.retry) {
        velmora::scout::save_for_mnt_retry(
            {MountKind::mount, fs.device, {}, target, fs.fstype, fs.options, status});
        velmora::scout::clear_failed_device();
        return 0;
    }
    tdmg.print(LS_DBGLVL_WARN, failure_format, target.c_str(), status, command.c_str());
    return TD_MOUNT_FAILED;
}

// The options differ by file system type. They are passed as Verbatim because they are several
// shell words, and $$ in the s5 text is for the shell to expand.
const char* repair_options(const std::string& fstype)
{
    if (fstype == "ufs")
        return "-o p";
    return fstype == "s5" ? "-y -t /var/tmp/tmp$$ -D" : "-y";
}

// A file system that fsck finds mounted or in want of a check: left as it is when it is mounted
// at the target already, otherwise repaired and mounted.
int check_and_mount(const FileSystem& fs, const std::string& target, bool root_mount)
{
    struct stat status {};
    // The result of the first stat is kept so that the message names the path that failed. When
    // the target is missing, the device is not examined at all.
    const bool target_failed = stat(target.c_str(), &status) != 0;
    if (target_failed || stat(fs.device.c_str(), &status) != 0) {
        tdmg.print(LS_DBGLVL_WARN, "Mount failure, cannot stat %s\n",
                   target_failed ? target.c_str() : fs.device.c_str());
        return TD_MOUNT_FAILED;
    }
    const auto real_target = real_path(target).value_or(target);
    // Mounted at the target already gives 0 without an undo record, so td_umount_all leaves that
    // mount alone. Mounted somewhere else is a failure. Only a device the mount table doesn't name
    // goes on to the repair.
    const auto where = mounted_at(fs.device, real_target);
    if (where && *where)
        return 0;
    if (where) {
        tdmg.print(LS_DBGLVL_WARN, "%s not mounted at %s, \n", fs.device.c_str(), target.c_str());
        return TD_MOUNT_FAILED;
    }
    tdmg.print(LS_DBGLVL_WARN, "The %s file system (%s) is being checked.\n",
               fs.mount_point.c_str(), fs.fstype.c_str());
    const int repair = run(velmora::Command{"/usr/sbin/fsck -F %s %s %s", fs.fstype,
                                            velmora::Verbatim{repair_options(fs.fstype)}, fs.raw});
    if (repair != checked_clean && repair != repaired) {
        tdmg.print(LS_DBGLVL_WARN, "ERROR: unable to repair the %s file system.\n",
                   fs.mount_point.c_str());
        tdmg.print(LS_DBGLVL_WARN, "Run fsck manually (fsck -F %s %s).\n", fs.fstype.c_str(),
                   fs.raw.c_str());
        return TD_MOUNT_FSCK_FAILED;
    }
    return mount_now(fs, target, root_mount, "Failure mounting %s, error = %d\n");
}

// Works out the target, asks fsck about the raw device and picks the path: mount at once, check
// and repair first, or give up on a status it doesn't know.
int mount_filesys(const FileSystem& fs)
{
    // Set before any check, so that every failing return below leaves the device's name for
    // td_get_failed_mntdev.
    velmora::scout::set_failed_device(fs.device);
    const std::string root = td_get_rootdir();
    const bool root_mount = fs.mount_point == "/" && !root.empty();
    // With the alternate root /a, the mount point /usr becomes /a/usr, while / becomes /a itself
    // and not "/a/". With an empty root the mount point is used as it stands.
    const std::string target = root_mount ? root : root + fs.mount_point;
    // An installed system's mount point names a place on that system, never on ours.
    if (!velmora::scout::below_root(target)) {
        tdmg.print(LS_DBGLVL_WARN, "Failure mounting %s, error=%d <%s>\n", target.c_str(),
                   TD_MOUNT_FAILED, "outside the alternate root");
        return TD_MOUNT_FAILED;
    }
    // The target "/" is the running root, so it is treated as mounted without asking fsck, and
    // check_and_mount looks it up in the mount table. A file system without a raw device keeps
    // status 0 and is mounted without a check.
    int status = target == "/" ? fsck_mounted : checked_clean;
    if (target != "/" && !fs.raw.empty())
        status = run(velmora::Command{"/usr/sbin/fsck -m -F %s %s", fs.fstype, fs.raw});
    tdmg.print(LS_DBGLVL_INFO, "before mount, cmdstatus=%d\n", status);
    if (status == checked_clean)
        return mount_now(fs, target, root_mount, "Failure mounting %s, error=%d <%s>\n");
    if (status == fsck_needs_check || status == fsck_mounted || status == fsck_no_fs)
        return check_and_mount(fs, target, root_mount);
    tdmg.print(LS_DBGLVL_WARN, "Unrecognized failure %d from 'fsck -m -F %s %s'\n", status,
               fs.fstype.c_str(), fs.raw.c_str());
    return TD_MOUNT_FSCK_UNKNOWN;
}

// A line of `swap -l` names the device in its first field.
bool in_use_as_swap(const std::string& device)
{
    const auto listing = velmora::read_command(velmora::Command{"/usr/sbin/swap -l 2>&1"});
    for (const auto& line : listing.lines) {
        // The whole first field is compared, so a device whose name merely begins the same doesn't
        // match. A line without white space is compared whole, since substr then takes everything.
        if (line.substr(0, line.find_first_of(" \t")) == device)
            return true;
    }
    return false;
}

template <typename Undo>
int undo_all(std::deque<Undo>& list, const char* format, const char* failure)
{
    // One failure doesn't stop the rest: the walk goes on and the result becomes 1. The list is
    // emptied in either case, so a later call starts from nothing.
    int failed = 0;
    for (const auto& entry : list) {
        if (run(velmora::Command{format, entry.device}) != 0) {
            tdmg.print(LS_DBGLVL_ERR, failure, entry.device.c_str());
            failed = 1;
        }
    }
    list.clear();
    return failed;
}

// Moves each zone from the installed state upwards to mounted. The list ends at the first null
// name, and z_zlist_change_zone_state reports failure with 0, the reverse of the commands above.
// The first failure ends the walk.
int zone_state_changes(zoneList_t* zones)
{
    for (int at = 0; z_zlist_get_zonename(zones, at) != nullptr; ++at) {
        const char* name = z_zlist_get_zonename(zones, at);
        if (z_zlist_get_current_state(zones, at) < ZONE_STATE_INSTALLED) {
            tdmg.print(LS_DBGLVL_INFO,
                       "Skipping mount of uninstalled nonglobal zone environment: %s", name);
            continue;
        }
        if (z_zlist_change_zone_state(zones, at, ZONE_STATE_MOUNTED) == 0) {
            tdmg.print(LS_DBGLVL_ERR, "Failed to mount nonglobal zone environment: %s", name);
            return TD_MOUNT_ZONES_FAILED;
        }
    }
    return 0;
}

} // namespace

namespace velmora::scout {

void save_for_mnt_retry(MountEntry entry)
{
    mounts.retry.push_back(std::move(entry));
}

void free_retry_list()
{
    mounts.retry.clear();
}

// Keeps at most the first 1023 characters of the name.
void set_failed_device(const std::string& device)
{
    mounts.failed_device = device.substr(0, failed_limit);
}

void clear_failed_device()
{
    mounts.failed_device.clear();
}

// Names a root that this module did not mount. Clearing root_ours makes umount_root_if_ours return
// 0 without touching it.
void set_root_device(const std::string& device)
{
    mounts.root_device = device;
    mounts.root_ours = false;
}

int umount_root_if_ours()
{
    if (!mounts.root_ours)
        return 0;
    const int result = umount_root();
    if (result == 0) {
        // umount_root only runs the command, so the undo record has to go here. Otherwise
        // td_umount_all would try to unmount the same device again and report a failure.
        std::erase_if(mounts.mounts,
                      [](const Undo& entry) { return entry.device == mounts.root_device; });
        mounts.root_ours = false;
    }
    return result;
}

// The exempt disk and a device already in use both give 0 without an undo record, so td_umount_all
// removes only swap that was added here. retry_mounts also passes swap files through this
// function.
int add_swap_dev(const std::string& device)
{
    const char* exempt = td_GetExemptSwapdisk();
    if (exempt != nullptr && device == exempt)
        return 0;
    if (in_use_as_swap(device))
        return 0;
    const int status = td_safe_system(Command{"/usr/sbin/swap -a %s", device}.c_str(), 1);
    if (status != 0) {
        tdmg.print(LS_DBGLVL_WARN, "Error adding swap, error = %x\n", exit_status(status));
        return TD_MOUNT_SWAP_FAILED;
    }
    save_for_umount(MountKind::swap, device);
    return 0;
}

std::optional<std::string> below_root(const std::string& path)
{
    const std::string root = td_get_rootdir();
    // An empty root means the running system, where any path is allowed and comes back unresolved.
    if (root.empty())
        return path;
    const auto base = real_path(root);
    if (!base)
        return std::nullopt;
    // The deepest part of the path that exists decides where the rest would land.
    std::string existing = path;
    std::string rest;
    std::optional<std::string> resolved;
    // Each round moves the last name from the path to rest until what remains can be resolved. For
    // /a/opt/new/x, where only /a/opt exists, rest becomes "/new/x". If /a/opt is a link to
    // /export, the whole is /export/new/x, which is refused for the root /a.
    while (!(resolved = real_path(existing))) {
        const auto slash = existing.find_last_of('/');
        if (slash == std::string::npos || slash == 0)
            return std::nullopt;
        const auto last = existing.substr(slash + 1);
        // A ".." in the part that doesn't exist can't be resolved through links, and joined on as
        // text it could lead back out of the root.
        if (last == "..")
            return std::nullopt;
        rest.insert(0, last).insert(0, "/");
        existing.erase(slash);
    }
    const auto whole = *resolved + rest;
    // The slash after the base matters: without it, /ab would pass as being below /a.
    if (whole != *base && !whole.starts_with(*base + "/"))
        return std::nullopt;
    return whole;
}

int retry_mounts()
{
    // Another pass runs only after an entry was erased, so the loop ends. If /a/x/y is listed
    // before /a/x, the first pass fails on y and mounts x, and the second mounts y.
    for (bool changed = true; changed && !mounts.retry.empty();) {
        changed = false;
        for (auto entry = mounts.retry.begin(); entry != mounts.retry.end();) {
            if (entry->kind == MountKind::swap) {
                struct stat status {};
                // lstat doesn't follow a final link, so a swap path that is itself a link fails
                // the regular-file test below. A path that doesn't exist yet just waits for the
                // next pass.
                if (lstat(entry->path.c_str(), &status) != 0) {
                    ++entry;
                    continue;
                }
                if (!S_ISREG(status.st_mode) || !below_root(entry->path)) {
                    tdmg.print(LS_DBGLVL_WARN, "Can't access device %s\n", entry->device.c_str());
                    return TD_MOUNT_FAILED;
                }
                if (const int result = add_swap_dev(entry->path); result != 0)
                    return result;
            } else {
                if (!below_root(entry->mount_point))
                    return TD_MOUNT_FAILED;
                // The status is stored in the entry, so the final message shows the latest attempt
                // and not the one that first put it on the list.
                entry->status =
                    run_mount(entry->fstype, entry->options, entry->device, entry->mount_point);
                if (entry->status != 0) {
                    ++entry;
                    continue;
                }
                clear_failed_device();
                save_for_umount(MountKind::mount, entry->device);
            }
            // erase returns the next entry, which is why only the paths that keep an entry advance
            // the iterator themselves.
            entry = mounts.retry.erase(entry);
            changed = true;
        }
    }
    if (mounts.retry.empty())
        return 0;
    // Entries that never succeeded stay on the list until free_retry_list is called. Only the
    // first one is reported.
    const auto& first = mounts.retry.front();
    set_failed_device(first.device);
    if (first.kind == MountKind::swap)
        tdmg.print(LS_DBGLVL_WARN, "Can't access device %s\n", first.device.c_str());
    else
        tdmg.print(LS_DBGLVL_WARN, "Failure mounting %s, error = %d\n", first.mount_point.c_str(),
                   first.status);
    return TD_MOUNT_FAILED;
}

} // namespace velmora::scout

extern "C" int td_mount_filesys(const char* device, const char* raw_device, const char* mount_point,
                                const char* fstype, const char* options, int retry)
{
    if (device == nullptr || mount_point == nullptr || fstype == nullptr)
        return TD_MOUNT_FAILED;
    // The strings are built inside the try block, so that no standard exception, not even one from
    // copying the arguments, passes out to a C caller. A null raw device becomes "", which skips
    // the `fsck -m` step.
    try {
        return mount_filesys({device, raw_device != nullptr ? raw_device : "", mount_point, fstype,
                              option_text(options), retry != 0});
    } catch (const std::exception&) {
        return TD_MOUNT_FAILED;
    }
}

// Unmounts whatever root_device names, without asking who mounted it. umount_root_if_ours is the
// entry that makes that distinction.
extern "C" int umount_root(void)
{
    const int status =
        td_safe_system(velmora::Command{"/sbin/umount %s", mounts.root_device}.c_str(), 1);
    if (status != 0) {
        tdmg.print(LS_DBGLVL_WARN, "Error from umount, error = %x", exit_status(status));
        return TD_MOUNT_UMOUNT_ROOT_FAILED;
    }
    return 0;
}

extern "C" int td_umount_all(void)
{
    // Zones are unmounted before the file systems. If that fails, both lists are left as they were
    // and nothing else is unmounted.
    if (UmountAllZones(td_get_rootdir()) != 0) {
        tdmg.print(LS_DBGLVL_ERR, "Failed to unmount a nonglobal zone.");
        return 1;
    }
    const int mounts_failed = undo_all(mounts.mounts, "/sbin/umount %s", "umount of %s failed");
    const int swaps_failed = undo_all(mounts.swaps, "/usr/sbin/swap -d %s", "unswap of %s failed");
    mounts.root_ours = false;
    return mounts_failed | swaps_failed;
}

// A system without zone support, or one that yields no zone list, counts as success. The list is
// freed whether or not the zones could be mounted.
extern "C" int mount_zones(void)
{
    if (z_zones_are_implemented() == 0)
        return 0;
    zoneList_t* zones = z_get_nonglobal_zone_list();
    if (zones == nullptr)
        return 0;
    const int result = zone_state_changes(zones);
    z_free_zone_list(zones);
    return result;
}

// The pointer leads into the module's own string and holds only until the failed device is next
// set or cleared. The text is empty when no failure is recorded.
extern "C" const char* td_get_failed_mntdev(void)
{
    return mounts.failed_device.c_str();
}

extern "C" char* td_get_fs_type(const char* path)
{
    struct statvfs status {};
    if (path == nullptr || statvfs(path, &status) != 0)
        return nullptr;
    // Linux's statvfs carries no type name: the mount table has it.
    const auto where = real_path(path);
    const velmora::UniqueFile table{std::fopen(MNTTAB, "r")};
    if (!where || !table)
        return nullptr;
    std::string best_point;
    std::string best_type;
    mnttab entry{};
    while (mnttab_getmntent(table.get(), &entry) == 0) {
        const std::string point = entry.mnt_mountp;
        // "/" is tested apart because adding a slash would give "//", which no path starts with.
        // The slash in the last test keeps /a from claiming /ab.
        const bool holds = *where == point || point == "/" || where->starts_with(point + "/");
        // The longest mount point that holds the path wins: for /a/usr/lib with /, /a and /a/usr
        // mounted, the type is that of /a/usr. On equal length the later entry wins, as for a file
        // system mounted over another.
        if (holds && point.size() >= best_point.size()) {
            best_point = point;
            best_type = entry.mnt_fstype;
        }
    }
    if (best_type.empty())
        return nullptr;
    // The buffer has 16 bytes, so a type name is cut to 15 characters and a terminator. The next
    // successful call overwrites it, so a caller that needs the text longer must copy it.
    const auto length = std::min(best_type.size(), mounts.fs_type.size() - 1);
    std::memcpy(mounts.fs_type.data(), best_type.c_str(), length);
    mounts.fs_type[length] = '\0';
    return mounts.fs_type.data();
}
