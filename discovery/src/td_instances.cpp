// The search for installed instances: each root or unassigned slice is mounted read-only under a
// temporary mount point (or examined where it is mounted already), its separate /var with it, and
// its records, boot environment, release, core package and zones looked at. A failed check on a
// root slice is a reason that forbids the upgrade; on an unassigned slice it drops the slice.
#include "td_api.h"
#include "td_lib.h"
#include "td_mount.h"

#include "host/instzones.h"
#include "host/mnttab.h"
#include "host/systeminfo.h"
#include "host/vfstab.h"

#include "velmora/attrs.h"
#include "velmora/command.h"
#include "velmora/tmpfile.h"

#include "ls_api.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using velmora::scout::base_name;
using velmora::scout::tdmg;

// Slices with any tag other than these two are dropped before anything is mounted.
constexpr std::uint32_t tag_unassigned = 0;
constexpr std::uint32_t tag_root = 2;
// A longer SYS_INST is ignored; the buffer for the host's answer has one byte more for the
// terminator.
constexpr std::size_t arch_limit = 255;
constexpr std::size_t version_size = 32;
constexpr std::size_t build_id_size = 80;
constexpr std::size_t dump_piece = 255;

// What outlasts a single slice: the temporary folder is reused from slice to slice and forgotten
// at the end of the search, while the architecture is kept for later searches too.
struct Search {
    std::optional<std::string> temp_dir;
    std::optional<std::string> architecture;
    // Kept apart from the optional because "could not be told" is also an answer that is not asked
    // for again.
    bool architecture_known = false;
};
Search search;

// Both go_on and dropped let the search move to the next slice; no_memory ends it.
enum class Outcome { go_on, dropped, no_memory };

// One slice under examination.
struct Exam {
    // The bare name, to which mount_root adds "/dev/dsk/".
    std::string slice;
    bool unassigned = false;
    // A set of TD_UPGRADE_FAIL bits; zero means nothing was found that forbids the upgrade.
    std::uint32_t reasons = 0;
    std::string version;
    std::string minor;
    // This flag and var_ours are set only after a mount of our own succeeded, and clean_up
    // unmounts nothing that they do not claim.
    bool root_ours = false;
    bool var_ours = false;
    // Set only for a root that was found mounted; it keeps mount_var from being called.
    bool var_mounted = false;
    std::string var_mount_point;
    std::string vfstab_path;
    // Opened in examine_mounted and closed in clean_up; null when the instance's file could not be
    // opened.
    FILE* vfstab = nullptr;

    // A failed check: a reason for a root slice, the end for an unassigned one.
    bool fails(std::uint32_t reason)
    {
        // The reason is not noted here, since a dropped slice is never recorded.
        if (unassigned)
            return false;
        reasons |= reason;
        return true;
    }
};

// Files and folders both count, and a path that cannot be reached reads as absent.
bool exists(const std::string& path)
{
    return access(path.c_str(), F_OK) == 0;
}

// The checks build their paths on this value, so td_set_rootdir must have named the instance
// before they run.
std::string root()
{
    return td_get_rootdir();
}

// The first swap entry of the running system's vfstab, which the mounting module leaves alone.
void exempt_running_swap()
{
    const velmora::UniqueFile vfstab{std::fopen(VFSTAB, "r")};
    if (!vfstab)
        return;
    // Fields left null match anything, so only the file system type is compared.
    struct vfstab pattern {};
    pattern.vfs_fstype = const_cast<char*>("swap");
    struct vfstab entry {};
    // Only the first swap entry is looked at. A "-" is vfstab's mark for an absent value, and then
    // no device is exempted.
    if (getvfsany(vfstab.get(), &entry, &pattern) == 0 && entry.vfs_special != nullptr &&
        entry.vfs_special[0] != '\0' && entry.vfs_special[0] != '-') {
        std::printf("found swap device %s\n", entry.vfs_special);
        td_SetExemptSwapfile(entry.vfs_special);
    }
}

std::optional<mnttab> mount_entry(FILE* table, const char* special, const char* mount_point)
{
    // The search starts at the table's current position, so without the rewind an entry before the
    // last match would be missed.
    resetmnttab(table);
    mnttab pattern{};
    pattern.mnt_special = const_cast<char*>(special);
    pattern.mnt_mountp = const_cast<char*>(mount_point);
    mnttab entry{};
    if (getmntany(table, &entry, &pattern) != 0)
        return std::nullopt;
    // The strings in the entry lie in storage that the library reuses, so they must be used or
    // copied before the next lookup.
    return entry;
}

// The folder is made for the first slice that needs one, and again after clean_up has given up a
// folder that is still mounted.
bool ensure_temp_dir()
{
    if (search.temp_dir)
        return true;
    std::array<char, 32> pattern{};
    std::snprintf(pattern.data(), pattern.size(), "/tmp/td_rootXXXXXX");
    // The six X are overwritten in place, which is why the pattern sits in a writable array; its
    // 18 characters and terminator fit the 32 bytes.
    if (mkdtemp(pattern.data()) == nullptr)
        return false;
    search.temp_dir = pattern.data();
    return true;
}

// Step 3: the root where it is mounted already, or read-only at the temporary mount point.
bool mount_root(Exam& exam, FILE* table)
{
    const std::string device = "/dev/dsk/" + exam.slice;
    const auto& temp = *search.temp_dir;
    // A slice that is mounted already is examined where it is, and root_ours stays false so that
    // it is not unmounted afterwards.
    if (const auto entry = mount_entry(table, device.c_str(), nullptr)) {
        tdmg.print(LS_DBGLVL_INFO, "slice %s busy, assumed mounted\n", exam.slice.c_str());
        if (std::strcmp(entry->mnt_fstype, "ufs") != 0) {
            tdmg.print(LS_DBGLVL_INFO, "  skipping %s fstype=%s\n", exam.slice.c_str(),
                       entry->mnt_fstype);
            return false;
        }
        // From here root() names the real mount point instead of the temporary folder. The entry's
        // strings are finished with before the lookup of /var below reuses their storage.
        td_set_rootdir(entry->mnt_mountp);
        tdmg.print(LS_DBGLVL_INFO, "getmntany rootdir=%s\n", entry->mnt_mountp);
        // The running system's own /var, or that of a root mounted elsewhere, belongs to it:
        // nothing is mounted over either.
        exam.var_mounted = root().empty() || mount_entry(table, nullptr, "/var").has_value();
        if (exam.var_mounted)
            tdmg.print(LS_DBGLVL_INFO, "separate var already mounted\n");
        // An empty root gives plain "/var", the running system's own folder.
        exam.var_mount_point = root() + "/var";
        exam.vfstab_path = root() + "/etc/vfstab";
        return true;
    }
    // The type is tested first, so a slice that is not UFS is neither checked nor mounted.
    if (td_is_fstyp(exam.slice.c_str(), "ufs") != 1 ||
        td_fsck_mount(temp.c_str(), exam.slice.c_str(), 1, nullptr, "-r", "ufs") != 1)
        return false;
    exam.root_ours = true;
    exam.var_mount_point = temp + "/var";
    exam.vfstab_path = temp + "/etc/vfstab";
    return true;
}

void dump_vfstab(const std::string& path)
{
    if (!velmora::DebugWriter::admits(LS_DBGLVL_INFO))
        return;
    const velmora::UniqueFile file{std::fopen(path.c_str(), "r")};
    if (!file) {
        tdmg.print(LS_DBGLVL_WARN, "Couldn't open file %s for dump\n", path.c_str());
        return;
    }
    tdmg.print(LS_DBGLVL_INFO, " listing %s:\n", path.c_str());
    std::array<char, dump_piece + 1> piece{};
    // Each read takes at most 255 characters and keeps the newline, so a longer line is printed in
    // pieces that join up again.
    while (std::fgets(piece.data(), static_cast<int>(piece.size()), file.get()) != nullptr)
        tdmg.print(LS_DBGLVL_INFO, "%s", piece.data());
}

// The /var entry: its device, and its check device when the pass asks for a check.
struct VarEntry {
    std::string device;
    std::optional<std::string> check_device;
};

std::optional<VarEntry> var_entry(FILE* vfstab)
{
    struct vfstab entry {};
    if (getvfsfile(vfstab, &entry, "/var") != 0 || entry.vfs_special == nullptr)
        return std::nullopt;
    // The texts are copied because the entry points into storage that the next vfstab lookup
    // reuses.
    VarEntry found{entry.vfs_special, std::nullopt};
    // An entry with pass "1" yields its check device; one with "-" yields none, and /var is then
    // mounted without a check.
    if (entry.vfs_fsckdev != nullptr && entry.vfs_fsckpass != nullptr &&
        entry.vfs_fsckpass[0] != '-')
        found.check_device = entry.vfs_fsckdev;
    return found;
}

std::optional<std::string> mapped(const std::string& device)
{
    std::array<char, 1024> result{};
    const int found = td_map_to_effective_dev(device.c_str(), result.data(), result.size());
    // Success needs both a zero result and a name that is not empty.
    if (found != 0 || result[0] == '\0')
        return std::nullopt;
    if (device == result.data())
        tdmg.print(LS_DBGLVL_INFO, "not re-mapped\n");
    else
        tdmg.print(LS_DBGLVL_INFO, "%s mapped to %s\n", device.c_str(), result.data());
    return std::string(result.data());
}

const char* var_failure_text(int result)
{
    // The text lives in a static buffer, so it holds only until the next unknown code is
    // formatted.
    static std::array<char, 32> unknown{};
    if (result == -4)
        return "fsck failed on volume";
    if (result == -2)
        return "Mount failed";
    std::snprintf(unknown.data(), unknown.size(), "Unknown error code=%d", result);
    return unknown.data();
}

// Step 6: the separate /var that the instance's vfstab lists.
Outcome mount_var(Exam& exam)
{
    tdmg.print(LS_DBGLVL_INFO, "analyzing vfstab %s...\n", exam.vfstab_path.c_str());
    const auto entry = var_entry(exam.vfstab);
    // Without an entry for /var there is nothing further to mount, which is no failure.
    if (!entry)
        return Outcome::go_on;
    const auto& device = entry->device;
    tdmg.print(LS_DBGLVL_INFO, "mounting %s on %s...\n", device.c_str(),
               exam.var_mount_point.c_str());
    // Left empty, this asks td_fsck_mount for no check: it then gets 0 and a null check device.
    std::string raw;
    if (entry->check_device) {
        if (const auto check = mapped(*entry->check_device)) {
            raw = base_name(check->c_str());
        } else {
            tdmg.print(LS_DBGLVL_WARN, "Can't access device %s\n", device.c_str());
            // Noted directly and not through fails(), so even an unassigned slice goes on, and the
            // mount is still tried without a check.
            exam.reasons |= TD_UPGRADE_FAIL_VAR_NOT_MOUNTABLE;
        }
    }
    const auto var_device = mapped(device);
    if (!var_device) {
        tdmg.print(LS_DBGLVL_WARN, "Can't access device %s\n", device.c_str());
        return exam.fails(TD_UPGRADE_FAIL_VAR_NOT_MOUNTABLE) ? Outcome::go_on : Outcome::dropped;
    }
    // The instance's var is a place on that disk: a link there to our own /var is refused.
    if (!velmora::scout::below_root(exam.var_mount_point)) {
        tdmg.print(LS_DBGLVL_ERR, "var mount failed <%s> errno=%d\n", "outside the root", 0);
        return exam.fails(TD_UPGRADE_FAIL_VAR_NOT_MOUNTABLE) ? Outcome::go_on : Outcome::dropped;
    }
    const auto slice = base_name(var_device->c_str());
    tdmg.print(LS_DBGLVL_INFO, "doing var mount slice=%s\n", device.c_str());
    // Only 1 is success; any other result is turned into text for the message and counts as a
    // failed mount.
    const int result =
        td_fsck_mount(exam.var_mount_point.c_str(), slice.c_str(), raw.empty() ? 0 : 1,
                      raw.empty() ? nullptr : raw.c_str(), "-r", "ufs");
    if (result == 1) {
        exam.var_ours = true;
        return Outcome::go_on;
    }
    tdmg.print(LS_DBGLVL_ERR, "var mount failed <%s> errno=%d\n", var_failure_text(result), errno);
    tdmg.print(LS_DBGLVL_ERR, "varctd=%s\n", slice.c_str());
    tdmg.print(LS_DBGLVL_ERR, "tmpvarmntpnt=%s\n", exam.var_mount_point.c_str());
    return exam.fails(TD_UPGRADE_FAIL_VAR_NOT_MOUNTABLE) ? Outcome::go_on : Outcome::dropped;
}

bool first_line_begins(const std::string& path, std::string_view start)
{
    const velmora::UniqueFile file{std::fopen(path.c_str(), "r")};
    if (!file)
        return true; // a file that cannot be opened sets nothing
    std::array<char, 1024> line{};
    const bool read = std::fgets(line.data(), static_cast<int>(line.size()), file.get()) != nullptr;
    // An empty file counts as a mismatch, unlike one that cannot be opened.
    return read && std::string_view(line.data()).starts_with(start);
}

// Steps 7 and 8: the release record and the software group.
bool check_records(Exam& exam)
{
    const int layout = td_is_new_var_sadm(root().c_str());
    std::array<char, version_size> version{};
    std::array<char, version_size> minor{};
    // With a layout of -1 the release is not read at all, and version and minor stay empty. A root
    // slice goes on like that, and the version tests in check_release are then skipped.
    if (layout == -1 || td_get_release(root().c_str(), version.data(), version.size(), minor.data(),
                                       minor.size()) == 0) {
        if (!exam.fails(TD_UPGRADE_FAIL_NO_INST_RELEASE))
            return false;
    }
    exam.version = version.data();
    exam.minor = minor.data();
    // Layout 0 selects install_data. Any other value, including the -1 of a root slice that went
    // on, selects system/admin.
    const std::string folder =
        root() + (layout == 0 ? "/var/sadm/install_data/" : "/var/sadm/system/admin/");
    // A root slice without the file notes the reason and goes on to CLUSTER; an unassigned one
    // ends here.
    if (!exists(folder + ".clustertoc") && !exam.fails(TD_UPGRADE_FAIL_NO_CLUSTERTOC))
        return false;
    // Without the file there is no first line to compare, so the method ends here for either kind
    // of slice.
    if (!exists(folder + "CLUSTER"))
        return exam.fails(TD_UPGRADE_FAIL_NO_CLUSTER);
    // A different software group is noted as a reason but does not drop an unassigned slice.
    if (!first_line_begins(folder + "CLUSTER", "CLUSTER=QORBCXall"))
        exam.reasons |= TD_UPGRADE_FAIL_WRONG_METACLUSTER;
    return true;
}

// An architecture that cannot be told counts as not x86: the boot environment check is x86's.
const std::optional<std::string>& architecture()
{
    if (search.architecture_known)
        return search.architecture;
    // Set before the lookups, so a failed one is remembered as well.
    search.architecture_known = true;
    // The environment overrides the host. A value over 255 characters leaves the architecture
    // unknown, and the host is not asked instead.
    if (const char* forced = std::getenv("SYS_INST")) {
        if (std::strlen(forced) <= arch_limit)
            search.architecture = forced;
        return search.architecture;
    }
    std::array<char, arch_limit + 1> name{};
    if (host_sysinfo(SI_ARCHITECTURE, name.data(), static_cast<long>(name.size())) > 0)
        search.architecture = name.data();
    return search.architecture;
}

// Steps 9 to 12: boot environment, release age and core package.
bool check_release(Exam& exam)
{
    // An unknown architecture compares unequal to "i386", so the check is skipped.
    if (architecture() == "i386" && !exam.version.empty()) {
        tdmg.print(LS_DBGLVL_INFO, " -checking for x86 boot env\n");
        // The boot environment is expected from this release on, the release itself included.
        if (td_prod_vcmp(exam.version.c_str(), "Brenvik_2.7") >= 0) {
            const auto path = root() + "/boot/brenvik/bootenv.rc";
            const int found = access(path.c_str(), F_OK);
            tdmg.print(LS_DBGLVL_INFO, "looking for bootenv in %s access returns %d\n",
                       path.c_str(), found);
            if (found != 0) {
                tdmg.print(LS_DBGLVL_INFO, " no boot env\n");
                if (!exam.fails(TD_UPGRADE_FAIL_NO_BOOTENVRC))
                    return false;
            }
        }
    }
    // Only a result of exactly -1 counts as too old, and an instance without a version is not
    // tested.
    if (!exam.version.empty() && td_prod_vcmp(exam.version.c_str(), "Brenvik_11") == -1) {
        tdmg.print(LS_DBGLVL_INFO, " -OS version (%s)< 11\n", exam.version.c_str());
        if (!exam.fails(TD_UPGRADE_FAIL_OS_VERSION_TOO_OLD))
            return false;
    }
    // Null asks about the instance under root() itself, not about one of its zones.
    if (usr_packages_exist(nullptr) == 0) {
        tdmg.print(LS_DBGLVL_INFO, "no usr packages found\n");
        return exam.fails(TD_UPGRADE_FAIL_NO_USR_PACKAGES);
    }
    return true;
}

std::vector<std::string> zones_without_packages(zoneList_t* zones)
{
    std::vector<std::string> names;
    for (int at = 0; z_zlist_get_zonename(zones, at) != nullptr; ++at) {
        const char* name = z_zlist_get_zonename(zones, at);
        tdmg.print(LS_DBGLVL_INFO, "zone name = %s\n", name);
        // Zones in a state before installed are passed over and do not forbid the upgrade.
        if (z_zlist_get_current_state(zones, at) < ZONE_STATE_INSTALLED) {
            tdmg.print(LS_DBGLVL_INFO,
                       "Non-global zone %s is not installed and will not be upgraded.", name);
            tdmg.print(LS_DBGLVL_INFO, "zone not installed = %s\n", name);
            continue;
        }
        const char* scratch = z_zlist_get_scratch(zones, at);
        // The test is needed because usr_packages_exist takes null to mean the instance itself and
        // would answer for the wrong system.
        if (scratch == nullptr) {
            tdmg.print(LS_DBGLVL_INFO, "scratch zone = %s\n", name);
            tdmg.print(LS_DBGLVL_INFO,
                       "Unable to get the scratchname of non-global zone %s. This non-global "
                       "\tzone will not be upgraded.",
                       name);
            continue;
        }
        if (usr_packages_exist(scratch) == 0) {
            tdmg.print(LS_DBGLVL_INFO, "adding string <%s> to array\n", scratch);
            // The scratch name is stored, not the zone's name, and copied so that it outlives the
            // zone list.
            names.emplace_back(scratch);
            tdmg.print(LS_DBGLVL_INFO,
                       "Cannot find usr packages for non-global zone %s - not upgradeable.", name);
        } else {
            tdmg.print(LS_DBGLVL_INFO, "Non-global zone %s is upgradeable.", name);
        }
    }
    return names;
}

// Step 14: the instance mounted whole, and its zones' core packages looked for.
void check_zones(Exam& exam, velmora::AttrList& instance)
{
    tdmg.print(LS_DBGLVL_INFO, "checking zones upg on slice: %s\n", exam.slice.c_str());
    td_umount_all();
    // The zone library works on this root until it is reset below, so the reset has to be reached
    // whatever the mount gives.
    z_set_zone_root(root().c_str());
    std::vector<std::string> names;
    // Zones are asked about only once the instance has been mounted with its swap.
    if (td_mount_and_add_swap(exam.slice.c_str()) == 0 && z_non_global_zones_exist() != 0) {
        tdmg.print(LS_DBGLVL_INFO, "ng zones exist on slice: device=%s\n", exam.slice.c_str());
        if (z_zones_are_implemented() == 0) {
            tdmg.print(LS_DBGLVL_INFO, "zones not implemented root=%s\n", root().c_str());
        } else if (zoneList_t* zones = z_get_nonglobal_zone_list()) {
            names = zones_without_packages(zones);
            // The names were copied out, so the list can go before they are used.
            z_free_zone_list(zones);
        } else {
            tdmg.print(LS_DBGLVL_INFO, "Cannot find non-global zone list.");
        }
    }
    td_umount_all();
    z_set_zone_root(nullptr);
    if (names.empty())
        return;
    tdmg.print(LS_DBGLVL_INFO, " %d non-upgradeable zones found\n", static_cast<int>(names.size()));
    // Added before describe() writes the reasons out; a later change to them would not reach the
    // record.
    exam.reasons |= TD_UPGRADE_FAIL_ZONES_NOT_UPGRADEABLE;
    // These pointers lead into names, which must stay unchanged until the array has been added.
    std::vector<const char*> texts;
    texts.reserve(names.size());
    for (const auto& name : names)
        texts.push_back(name.c_str());
    // A failure here is only logged; the reason noted above still marks the instance.
    if (!instance.add_string_array(TD_OS_ATTR_ZONES_NOT_UPGRADEABLE, texts))
        tdmg.print(LS_DBGLVL_ERR, "add string array failed\n");
}

bool add_string(velmora::AttrList& instance, const char* key, const std::string& value)
{
    if (instance.add_string(key, value.c_str()))
        return true;
    tdmg.print(LS_DBGLVL_ERR, "nvlist add_string failure\n");
    return false;
}

// Step 15.
bool describe(Exam& exam, velmora::AttrList& instance)
{
    // A missing version is one more reason, and the record simply carries no version. An empty
    // minor version is left out without a reason.
    if (exam.version.empty()) {
        exam.reasons |= TD_UPGRADE_FAIL_NO_VERSION;
    } else if (!add_string(instance, TD_OS_ATTR_VERSION, exam.version) ||
               (!exam.minor.empty() &&
                !add_string(instance, TD_OS_ATTR_VERSION_MINOR, exam.minor))) {
        return false;
    }
    if (!add_string(instance, TD_OS_ATTR_SLICE_NAME, exam.slice))
        return false;
    std::array<char, build_id_size> build{};
    // The build id is optional: any result but 1 leaves it out, and only a failure to add it
    // counts.
    if (td_get_build_id(root().c_str(), build.data(), build.size()) == 1 &&
        !add_string(instance, TD_OS_ATTR_BUILD_ID, build.data()))
        return false;
    // With no reasons the attribute is not added at all, so its absence is what tells that the
    // instance can be upgraded.
    return exam.reasons == 0 || instance.add_uint32(TD_OS_ATTR_NOT_UPGRADEABLE, exam.reasons);
}

Outcome record_instance(Exam& exam)
{
    tdmg.print(LS_DBGLVL_INFO, "Brenvik instance found!!!\n");
    auto instance = velmora::AttrList::make();
    if (!instance) {
        tdmg.print(LS_DBGLVL_ERR, "nvlist allocation failure\n");
        return Outcome::no_memory;
    }
    // Has to come before describe(), since it can still add a reason.
    check_zones(exam, *instance);
    if (!describe(exam, *instance))
        return Outcome::no_memory;
    nvlist_t* list = instance->release();
    // Once released, the list is no longer held by instance, so it must be freed by hand when it
    // cannot be added.
    if (add_td_discovered_obj(TD_OBJ_OS_INSTANCE, list) != TD_ERR_NONE) {
        nvlist_free(list);
        return Outcome::no_memory;
    }
    return Outcome::go_on;
}

Outcome examine_mounted(Exam& exam)
{
    dump_vfstab(exam.vfstab_path);
    exam.vfstab = std::fopen(exam.vfstab_path.c_str(), "r");
    // A root slice without a readable vfstab goes on with no separate /var and no reason noted; an
    // unassigned one is dropped.
    if (exam.vfstab == nullptr) {
        tdmg.print(LS_DBGLVL_INFO, "fopen of vfstab %s fails:<%s> - slice skipped\n",
                   exam.vfstab_path.c_str(), std::strerror(errno));
        if (exam.unassigned)
            return Outcome::dropped;
    } else if (!exam.var_mounted) {
        if (mount_var(exam) == Outcome::dropped)
            return Outcome::dropped;
    }
    // The order matters: check_release tests the version that check_records stores.
    if (!check_records(exam) || !check_release(exam))
        return Outcome::dropped;
    return record_instance(exam);
}

// Step 16: what this slice mounted goes, and the temporary folder with it when it can.
void clean_up(Exam& exam)
{
    // Runs after a failed mount_root too, when the flags are false and the file is null, so
    // nothing is closed or unmounted.
    tdmg.print(LS_DBGLVL_INFO, "release temp resources for slice\n");
    if (exam.vfstab != nullptr)
        std::fclose(exam.vfstab);
    exam.vfstab = nullptr;
    tdmg.print(LS_DBGLVL_INFO, "umount current root %s\n", exam.root_ours ? "YES" : "NO");
    // The separate /var sits inside the root, so it has to go first or the root would stay busy.
    if (exam.var_ours)
        td_safe_system(velmora::Command{"/sbin/umount -f %s", exam.var_mount_point}.c_str(), 1);
    if (exam.root_ours &&
        td_safe_system(velmora::Command{"/sbin/umount -f %s", *search.temp_dir}.c_str(), 1) != 0)
        search.temp_dir.reset(); // still mounted: the next slice gets a folder of its own
}

Outcome examine(ddm_handle_t handle, FILE* table, const std::string& caller_root)
{
    // The list is freed on every way out of the method, which is why the slice name is copied into
    // exam.
    const std::unique_ptr<nvlist_t, decltype(&ddm_free_attr_list)> attrs{
        ddm_get_slice_attributes(handle), &ddm_free_attr_list};
    if (!attrs)
        return Outcome::dropped;
    const velmora::AttrView view{attrs.get()};
    const auto tag = view.uint32(TD_SLICE_ATTR_TAG);
    // A slice without a tag is dropped like one with another tag.
    if (!tag || (*tag != tag_unassigned && *tag != tag_root))
        return Outcome::dropped;
    const auto name = view.string(TD_SLICE_ATTR_NAME);
    if (!name) {
        tdmg.print(LS_DBGLVL_ERR, "slice name not found\n");
        return Outcome::dropped;
    }
    Exam exam;
    exam.slice = std::string(*name);
    exam.unassigned = *tag == tag_unassigned;
    if (td_slice_has_disk(attrs.get()) == 0) {
        tdmg.print(LS_DBGLVL_INFO, "slice %s has no disk entry\n", exam.slice.c_str());
        return Outcome::dropped;
    }
    if (!ensure_temp_dir())
        return Outcome::dropped;
    // Set before mount_root, which replaces it only when the slice is mounted somewhere else.
    td_set_rootdir(search.temp_dir->c_str());
    tdmg.print(LS_DBGLVL_INFO, "mounting %s %s \n", ("/dev/dsk/" + exam.slice).c_str(),
               search.temp_dir->c_str());
    Outcome outcome = Outcome::dropped;
    if (mount_root(exam, table))
        outcome = examine_mounted(exam);
    // Comes after a failed mount as well as a finished examination, and the caller's root is put
    // back afterwards.
    clean_up(exam);
    td_set_rootdir(caller_root.c_str());
    return outcome;
}

void remove_temp_dir()
{
    // Only an empty folder can be removed this way, so nothing inside it is ever deleted.
    if (search.temp_dir)
        rmdir(search.temp_dir->c_str());
    search.temp_dir.reset();
}

int discover_instances()
{
    // An empty root is put back as "/". The value is saved as a copy because each examined slice
    // changes the root.
    const std::string caller_root = root().empty() ? "/" : root();
    // Done before any slice is examined, because check_zones mounts instances together with their
    // swap.
    exempt_running_swap();
    ddm_handle_t* slices = td_slice_handles();
    if (slices == nullptr)
        return TD_ERR_END;
    tdmg.print(LS_DBGLVL_INFO, "Opening /etc/mnttab...\n");
    const velmora::UniqueFile table{std::fopen(MNTTAB, "r")};
    if (!table) {
        tdmg.print(LS_DBGLVL_ERR, "could not open mnttab %s fails errno=%d\n", MNTTAB, errno);
        // Nothing has been mounted and the root has not been changed yet, so there is nothing to
        // undo.
        return TD_ERR_MNTTAB;
    }
    int result = TD_ERR_NONE;
    // A zero handle ends the array. Dropped slices do not stop the walk; the first no_memory does.
    for (ddm_handle_t* slice = slices; *slice != 0 && result == TD_ERR_NONE; ++slice) {
        if (examine(*slice, table.get(), caller_root) == Outcome::no_memory)
            result = TD_ERR_NO_MEMORY;
    }
    // This and the two calls after it run even when the walk ended early, and the result of the
    // walk is still what is returned.
    td_be_list();
    remove_temp_dir();
    td_set_rootdir(caller_root.c_str());
    return result;
}

} // namespace

extern "C" int usr_packages_exist(const char* zone)
{
    const std::string path = root() + "/var/sadm/pkg/QORBcsu";
    if (zone == nullptr)
        return exists(path) ? 1 : 0;
    // The argument array needs writable characters, so both texts are local strings that live
    // through the call.
    std::string ls = "/usr/bin/ls";
    std::string argument = path;
    std::array<char*, 3> argv{ls.data(), argument.data(), nullptr};
    // The exit status of ls answers the question: zero means that the path exists in the zone.
    return z_zone_exec(zone, ls.c_str(), argv.data(), "/dev/null", "/dev/null") == 0 ? 1 : 0;
}

extern "C" int os_discover(void)
{
    // No exception may cross into C callers, so each standard one is reported as TD_ERR_NO_MEMORY,
    // whatever its cause.
    try {
        return discover_instances();
    } catch (const std::exception&) {
        return TD_ERR_NO_MEMORY;
    }
}
