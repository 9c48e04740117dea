// The ZFS module: the root pool on a slice, its file systems and volumes, the release of a
// pool, and whether a file system exists.
#include "ti_api.h"

#include "module.h"

#include "velmora/attrs.h"
#include "velmora/debug.h"

#include "ls_api.h"

#include <string>
#include <unistd.h>
#include <vector>

namespace {

using velmora::AttrView;
using velmora::Command;

// Creates and releases a root pool and fills it with file systems and volumes by running the ZFS
// administration commands. Each creating operation first reads its attributes and returns success
// if the one that asks for the work is absent. File system and volume lists are checked in full
// before the first command that changes anything, because later loops index the parallel arrays
// without further tests. Data sets that exist already are skipped, so a repeated call makes only
// what is missing. Changing commands go through zfm_system, which hands on the shared dry-run
// flag, while existence queries are run for real in either mode.
enum zfm_errno {
    ZFM_E_SUCCESS = 0,
    ZFM_E_ZFS_POOL_ATTR_INVALID = 1,
    ZFM_E_ZFS_POOL_CREATE_FAILED = 2,
    ZFM_E_ZFS_POOL_RELEASE_FAILED = 3,
    ZFM_E_ZFS_FS_ATTR_INVALID = 4,
    ZFM_E_ZFS_FS_CREATE_FAILED = 5,
    ZFM_E_ZFS_VOL_ATTR_INVALID = 7,
    ZFM_E_ZFS_VOL_CREATE_FAILED = 8,
    ZFM_E_ZFS_FS_SET_ATTR_FAILED = 10,
};

// create_pool gives this property the value busy on the pool's top data set.
constexpr const char* install_state_property = TI_INSTALL_STATE_PROPERTY;
constexpr const char* boot_directory = "boot/grub";
// zfm_release_pool looks for the pool's swap and dump volumes under these two fixed names, not by
// the type they were created with.
constexpr const char* swap_volume = "swap";
constexpr const char* dump_volume = "dump";
// In bytes, that is 128 KiB; passed to zfs create for dump volumes in place of the page size used
// for swap.
constexpr int dump_block_size = 131072;

struct ZfsModule {
    velmora::DebugWriter debug{"TIZFM", 1023};
    // Takes debug at construction, so debug must stay the earlier member.
    velmora::RunnerVoice voice{debug, "zfs cmd: %s\n", " stderr:%s",
                               "zfm_system: Couldn't redirect stderr\n"};
    // Starts false and is only ever switched on, by zfm_dryrun_mode.
    bool dry_run = false; // zfm_dryrun_mode_fl
};

ZfsModule zfm;

int zfm_system(const Command& command)
{
    return velmora::foundry::module_system(command, zfm.voice, zfm.dry_run);
}

// Queries that only read run directly, also in dry run, and log nothing.
bool answers_yes(const Command& query)
{
    return velmora::read_command(query).status == 0;
}

// The query discards its output, as only the exit status is of interest: zpool list fails for a
// pool it does not know. A query that fails for another reason also reads as not there.
bool zfm_pool_exists(const std::string& pool)
{
    return answers_yes(Command{"/usr/sbin/zpool list %s >/dev/null 2>&1", pool});
}

// Serves file systems and volumes alike, since both are data sets named pool/name.
bool zfm_dataset_exists(const std::string& pool, const std::string& name)
{
    return answers_yes(Command{"/usr/sbin/zfs list %s/%s >/dev/null 2>&1", pool, name});
}

// One properties list: names and values of the same length. Anything shorter is refused
// before a data set is made, so that a bad list leaves nothing half set.
bool properties_match(const AttrView& properties)
{
    const auto names = properties.string_array(TI_ATTR_ZFS_PROP_NAMES);
    const auto values = properties.string_array(TI_ATTR_ZFS_PROP_VALUES);
    // A list lacking names or values passes, because zfm_set_dataset_properties then sets nothing.
    // Three names with two values are refused; two names with three values pass, and the third
    // value is ignored.
    return !names || !values || values->size() >= names->size();
}

bool all_properties_match(nvlist_t* const* lists, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        // A null entry means that the data set has no properties, which is allowed.
        if (lists[i] != nullptr && !properties_match(AttrView{lists[i]}))
            return false;
    }
    return true;
}

// Keeps three cases apart: no property attribute, one of the wrong type, and a usable array. The
// first is normal and the second is an error, so present and readable have to be looked at
// together. The array is not copied; it belongs to the attribute list it was looked up in, which
// must outlive this struct.
struct PropertyLists {
    nvlist_t** lists = nullptr;
    unsigned count = 0;
    bool present = false;
    bool readable = true; // false: present with another type
};

PropertyLists property_lists(nvlist_t* attrs)
{
    PropertyLists found;
    // Presence is asked separately because a failed lookup alone would not tell a missing
    // attribute from one of another type.
    found.present = nvlist_exists(attrs, TI_ATTR_ZFS_PROPERTIES) != B_FALSE;
    if (found.present)
        found.readable = nvlist_lookup_nvlist_array(attrs, TI_ATTR_ZFS_PROPERTIES, &found.lists,
                                                    &found.count) == 0;
    return found;
}

// Sets the properties one at a time and stops at the first failure, leaving those already set in
// place. Having no list, or one without names or values, is success.
int zfm_set_dataset_properties(const std::string& pool, const std::string& name,
                               nvlist_t* properties)
{
    const AttrView view{properties};
    const auto names = view.string_array(TI_ATTR_ZFS_PROP_NAMES);
    const auto values = view.string_array(TI_ATTR_ZFS_PROP_VALUES);
    if (properties == nullptr || !names || !values) {
        zfm.debug.print(LS_DBGLVL_INFO, "Properties not provided for %s dataset\n", name.c_str());
        return ZFM_E_SUCCESS;
    }
    for (std::size_t i = 0; i < names->size(); ++i) {
        const std::string property{(*names)[i]};
        // The index is taken from the names, so this relies on properties_match having refused any
        // list with fewer values than names.
        const std::string value{(*values)[i]};
        zfm.debug.print(LS_DBGLVL_INFO, "Property %s=%s will be set for %s/%s\n", property.c_str(),
                        value.c_str(), pool.c_str(), name.c_str());
        // For the property compression with value on, pool rpool and data set export, this runs
        // zfs set compression=on rpool/export.
        if (zfm_system(Command{"/usr/sbin/zfs set %s=%s %s/%s", property, value, pool, name}) !=
            0) {
            zfm.debug.print(LS_DBGLVL_ERR, "Couldn't set ZFS property %s=%s for %s/%s\n",
                            property.c_str(), value.c_str(), pool.c_str(), name.c_str());
            return ZFM_E_ZFS_FS_SET_ATTR_FAILED;
        }
    }
    return ZFM_E_SUCCESS;
}

// What a file system or volume step reads: the pool, the names and their properties.
struct DataSets {
    std::string pool;
    std::vector<std::string> names;
    PropertyLists properties;

    // Gives null when there is no list for the index, which zfm_set_dataset_properties takes as
    // nothing to set. Names and property lists are matched by position only.
    nvlist_t* properties_of(std::size_t index) const
    {
        return properties.present && index < properties.count ? properties.lists[index] : nullptr;
    }
};

// Shared by creation and the existence check. It does not judge the properties, which is left to
// file_system_properties_fit, so the existence check does not fail over them.
std::optional<DataSets> read_file_systems(nvlist_t* attrs, std::uint16_t count)
{
    const AttrView view{attrs};
    const auto pool = view.string(TI_ATTR_ZFS_FS_POOL_NAME);
    if (!pool) {
        zfm.debug.print(LS_DBGLVL_ERR,
                        "TI_ATTR_ZFS_FS_POOL_NAME attribute not provided, but required\n");
        return std::nullopt;
    }
    const auto names = view.string_array(TI_ATTR_ZFS_FS_NAMES);
    if (!names) {
        zfm.debug.print(LS_DBGLVL_ERR,
                        "TI_ATTR_ZFS_FS_NAMES attribute not provided, but required\n");
        return std::nullopt;
    }
    // The count and the array come as separate attributes and must agree exactly; callers may then
    // rely on the names having that length.
    if (names->size() != count) {
        zfm.debug.print(LS_DBGLVL_ERR,
                        "Size of ZFS fs name arraydoesn't match num of fs to be created\n");
        return std::nullopt;
    }
    // Pool and names are copied into strings, while the property lists still point into the
    // attribute list.
    DataSets sets{std::string{*pool}, {names->begin(), names->end()}, property_lists(attrs)};
    return sets;
}

// Runs before the first file system is made, so that a bad property list is refused while nothing
// has been changed yet.
bool file_system_properties_fit(const DataSets& sets)
{
    const auto& properties = sets.properties;
    // More property lists than names are accepted here, in contrast to volumes, where the numbers
    // must be equal. An unreadable attribute is refused before its array is touched.
    if (properties.present && (!properties.readable || properties.count < sets.names.size())) {
        zfm.debug.print(LS_DBGLVL_ERR,
                        "Size of ZFS properties array doesn't match num of fs to be created\n");
        return false;
    }
    // Checks all lists given, so a mismatch in a surplus list that no file system would use also
    // refuses the request.
    if (properties.present && !all_properties_match(properties.lists, properties.count)) {
        zfm.debug.print(LS_DBGLVL_ERR, "ZFS property values don't match their names\n");
        return false;
    }
    return true;
}

// Makes the pool, then the boot directory in its top data set, then sets the mark once more. A
// failure in the later steps returns an error but leaves the new pool in place.
int create_pool(const std::string& pool, const std::string& device)
{
    zfm.debug.print(LS_DBGLVL_INFO, "zfs: ZFS pool <%s> will be created on slice <%s>\n",
                    pool.c_str(), device.c_str());
    // The pool is born marked busy, not only marked below: an installation cut short before that
    // mark would leave an unmarked pool, which no later installation may take for its own.
    if (zfm_system(Command{"/usr/sbin/zpool create -f -O %s=%s %s %s", install_state_property,
                           "busy", pool, device}) != 0) {
        zfm.debug.print(LS_DBGLVL_ERR, "zfs: Couldn't create ZFS pool\n");
        return ZFM_E_ZFS_POOL_CREATE_FAILED;
    }
    // The pool's top data set is mounted at /<pool>.
    if (zfm_system(Command{"/usr/bin/mkdir -p /%s/%s", pool, boot_directory}) != 0) {
        zfm.debug.print(LS_DBGLVL_ERR, "zfs: Couldn't create <%s> directory in root dataset <%s>\n",
                        boot_directory, pool.c_str());
        return ZFM_E_ZFS_POOL_CREATE_FAILED;
    }
    if (zfm_system(Command{"/usr/sbin/zfs set %s=%s %s", install_state_property, "busy", pool}) !=
        0) {
        zfm.debug.print(LS_DBGLVL_ERR,
                        "Couldn't set user property for ZFS dataset %s: fennrow:install=busy",
                        pool.c_str());
        return ZFM_E_ZFS_POOL_CREATE_FAILED;
    }
    return ZFM_E_SUCCESS;
}

// The dump device is the pool's dump volume when dumpadm's report names it.
int dump_on_volume(const std::string& pool)
{
    // A pipeline's status is that of its last command, here grep, so zero means the volume is in
    // use for dumps and nonzero means no match.
    return zfm_system(Command{"/usr/sbin/dumpadm | grep /dev/zvol/dsk/%s/%s", pool, dump_volume});
}

struct Volume {
    std::string name;
    // Handed to zfs create with an m suffix, so 2048 makes a volume of 2 GiB.
    std::uint32_t mib = 0;
    std::uint16_t type = TI_ZFS_VOL_TYPE_GENERIC;
};

// The names are held twice: in the list, beside size and type, and in sets, which also carries the
// pool and finds the properties by index.
struct Volumes {
    DataSets sets;
    std::vector<Volume> list;
};

// Lets a check log its reason and return false in one statement; read_volumes uses it for the
// message alone.
bool vol_error(const char* text)
{
    zfm.debug.print(LS_DBGLVL_ERR, "%s", text);
    return false;
}

// Proves what read_volumes takes for granted: names and sizes are present, names, types and
// property lists have exactly count entries, and there are at least count sizes. Types and
// properties may be absent altogether.
bool check_volume_arrays(const AttrView& view, std::uint16_t count, const PropertyLists& props)
{
    const auto names = view.string_array(TI_ATTR_ZFS_VOL_NAMES);
    if (!names)
        return vol_error("TI_ATTR_ZFS_VOL_NAMES attribute not provided, but required\n");
    if (names->size() != count)
        return vol_error(
            "Size of ZFS volume name arraydoesn't match num of volumes to be created\n");
    if (!view.uint32_array(TI_ATTR_ZFS_VOL_MB_SIZES))
        return vol_error("TI_ATTR_ZFS_VOL_MB_SIZES attribute not provided, but required\n");
    const auto types = view.uint16_array(TI_ATTR_ZFS_VOL_TYPES);
    // An absent type array is fine, but one that is there and cannot be read is an error, so that
    // volumes meant for swap or dump do not silently become generic.
    if (view.has(TI_ATTR_ZFS_VOL_TYPES) && !types)
        return vol_error("Failed to lookup TI_ATTR_ZFS_VOL_TYPES attribute\n");
    if (types && types->size() != count)
        return vol_error(
            "Size of ZFS volume type arraydoesn't match num of volumes to be created\n");
    // Tested before the count, which stays zero after a failed lookup and would lead to a
    // misleading message about sizes.
    if (props.present && !props.readable)
        return vol_error("Failed to lookup TI_ATTR_ZFS_VOL_PROPERTIES attribute\n");
    if (props.present && props.count != count)
        return vol_error(
            "Size of ZFS volume propertiesarray doesn't match num of volumes to be created\n");
    // A size or property list that is missing would otherwise be read past its end.
    if (view.uint32_array(TI_ATTR_ZFS_VOL_MB_SIZES)->size() < count)
        return vol_error(
            "Size of ZFS volume size array doesn't match num of volumes to be created\n");
    if (props.present && !all_properties_match(props.lists, props.count))
        return vol_error("ZFS property values don't match their names\n");
    return true;
}

// Gathers the parallel arrays into one record per volume after check_volume_arrays has approved
// them. Nothing is returned unless all attributes fit, so the caller makes either the full list or
// no volume at all when the input is bad.
std::optional<Volumes> read_volumes(nvlist_t* attrs, std::uint16_t count)
{
    const AttrView view{attrs};
    const auto pool = view.string(TI_ATTR_ZFS_VOL_POOL_NAME);
    if (!pool) {
        vol_error("TI_ATTR_ZFS_VOL_POOL_NAME attribute not provided, but required\n");
        return std::nullopt;
    }
    const PropertyLists props = property_lists(attrs);
    if (!check_volume_arrays(view, count, props))
        return std::nullopt;

    const auto types = view.uint16_array(TI_ATTR_ZFS_VOL_TYPES);
    if (!types)
        zfm.debug.print(
            LS_DBGLVL_INFO,
            "TI_ATTR_ZFS_VOL_TYPES attribute not provided, generic volumes will be created\n");
    if (!props.present) {
        zfm.debug.print(LS_DBGLVL_INFO, "Properties not provided\n");
        zfm.debug.print(LS_DBGLVL_INFO, "TI_ATTR_ZFS_VOL_PROPERTIES attribute not provided\n");
    }

    Volumes volumes;
    volumes.sets.pool = std::string{*pool};
    volumes.sets.properties = props;
    // These two are used without a test because check_volume_arrays has already refused lists that
    // lack them.
    const auto names = *view.string_array(TI_ATTR_ZFS_VOL_NAMES);
    const auto sizes = *view.uint32_array(TI_ATTR_ZFS_VOL_MB_SIZES);
    for (std::size_t i = 0; i < count; ++i) {
        // Without a type array every volume is generic. An unknown number is kept as it is here
        // and is only warned about in assign_volume.
        const std::uint16_t type = types ? (*types)[i] : std::uint16_t{TI_ZFS_VOL_TYPE_GENERIC};
        volumes.list.push_back({std::string{names[i]}, sizes[i], type});
        volumes.sets.names.emplace_back(names[i]);
    }
    return volumes;
}

// Creates the volume and then sets its properties. If a property fails, the volume itself stays,
// and because the caller returns at once it is not assigned to swap or dump.
int create_one_volume(const std::string& pool, const Volume& volume, nvlist_t* properties)
{
    const char* name = volume.name.c_str();
    int created = -1;
    // Swap and dump volumes need a block size set at creation, as ZFS does not let it be changed
    // afterwards. With 4096-byte pages, a swap volume of 2048 MiB is made with -b 4096 -V 2048m.
    // Generic volumes take the ZFS default.
    if (volume.type == TI_ZFS_VOL_TYPE_SWAP || volume.type == TI_ZFS_VOL_TYPE_DUMP) {
        const long block =
            volume.type == TI_ZFS_VOL_TYPE_SWAP ? sysconf(_SC_PAGESIZE) : long{dump_block_size};
        created = zfm_system(Command{"/usr/sbin/zfs create -b %d -V %dm %s/%s", block, volume.mib,
                                     pool, volume.name});
    } else {
        created =
            zfm_system(Command{"/usr/sbin/zfs create -V %dm %s/%s", volume.mib, pool, volume.name});
    }
    if (created != 0) {
        zfm.debug.print(LS_DBGLVL_ERR, "Couldn't create ZFS volume <%s> on pool <%s>\n", name,
                        pool.c_str());
        return ZFM_E_ZFS_VOL_CREATE_FAILED;
    }
    if (zfm_set_dataset_properties(pool, volume.name, properties) != ZFM_E_SUCCESS)
        return ZFM_E_ZFS_FS_CREATE_FAILED;
    return ZFM_E_SUCCESS;
}

// A swap or dump assignment that fails leaves the volume; the system can still be installed.
void assign_volume(const std::string& pool, const Volume& volume)
{
    const char* name = volume.name.c_str();
    if (volume.type == TI_ZFS_VOL_TYPE_SWAP) {
        // The volume is addressed by its device path, so it must have been created before this
        // call.
        if (zfm_system(Command{"/usr/sbin/swap -a /dev/zvol/dsk/%s/%s", pool, volume.name}) == 0) {
            zfm.debug.print(LS_DBGLVL_INFO,
                            "ZFS volume <%s/%s> successfully added to the swap pool\n",
                            pool.c_str(), name);
            return;
        }
        zfm.debug.print(LS_DBGLVL_WARN, "Couldn't add ZFS volume <%s/%s> to the swap pool\n",
                        pool.c_str(), name);
        zfm.debug.print(LS_DBGLVL_WARN,
                        "Please refer to the swap(1M) man page for further information\n");
    } else if (volume.type == TI_ZFS_VOL_TYPE_DUMP) {
        // The -n option tells dumpadm not to run savecore automatically at boot, and -d names the
        // dump device.
        if (zfm_system(Command{"/usr/sbin/dumpadm -n -d /dev/zvol/dsk/%s/%s", pool, volume.name}) ==
            0) {
            zfm.debug.print(LS_DBGLVL_INFO, "ZFS volume <%s/%s> successfully set as dump device\n",
                            pool.c_str(), name);
            return;
        }
        zfm.debug.print(LS_DBGLVL_WARN, "Couldn't set ZFS volume <%s/%s> as dump device\n",
                        pool.c_str(), name);
        zfm.debug.print(LS_DBGLVL_WARN,
                        "Please refer to the dumpadm(1M) man page for further information\n");
    } else if (volume.type != TI_ZFS_VOL_TYPE_GENERIC) {
        zfm.debug.print(
            LS_DBGLVL_WARN,
            "Invalid type %d provided for ZFS volume <%s/%s>, GENERIC will be used instead\n",
            volume.type, pool.c_str(), name);
    }
}

} // namespace

extern "C" {

// A missing device means that no pool is wanted and is success, whereas a device without a pool
// name is an error. An existing pool of that name is either kept untouched or destroyed and made
// anew, depending on the preserve flag.
int zfm_create_pool(nvlist_t* attrs)
{
    const AttrView view{attrs};
    const auto device = view.string(TI_ATTR_ZFS_RPOOL_DEVICE);
    if (!device) {
        zfm.debug.print(
            LS_DBGLVL_INFO,
            "TI_ATTR_ZFS_RPOOL_DEVICE attribute not provided, no pool will be created\n");
        return ZFM_E_SUCCESS;
    }
    const auto name = view.string(TI_ATTR_ZFS_RPOOL_NAME);
    if (!name) {
        zfm.debug.print(LS_DBGLVL_ERR,
                        "TI_ATTR_ZFS_RPOOL_NAME attribute not provided, but required\n");
        return ZFM_E_ZFS_POOL_ATTR_INVALID;
    }
    const auto preserve_given = view.boolean(TI_ATTR_ZFS_RPOOL_PRESERVE);
    if (!preserve_given)
        zfm.debug.print(
            LS_DBGLVL_INFO,
            "TI_ATTR_ZFS_RPOOL_PRESERVE attribute not provided, pool won't be preserved\n");
    // Preserving has to be asked for: without the attribute, an existing pool is destroyed.
    const bool preserve = preserve_given.value_or(false);
    const std::string pool{*name};

    if (zfm_pool_exists(pool)) {
        if (preserve) {
            zfm.debug.print(LS_DBGLVL_INFO, "pool <%s> already exists, will be preserved\n",
                            pool.c_str());
            // The pool is kept as found; neither the boot directory nor the busy mark is set on it
            // again.
            return ZFM_E_SUCCESS;
        }
        zfm.debug.print(LS_DBGLVL_WARN, "root pool <%s> already exists, will be destroyed\n",
                        pool.c_str());
        // The name has to be free before create_pool can use it. If the old pool cannot be
        // destroyed, the operation ends here with the old pool still there.
        if (zfm_system(Command{"/usr/sbin/zpool destroy -f %s", pool}) != 0) {
            zfm.debug.print(LS_DBGLVL_ERR, "zfs: Couldn't destroy ZFS pool\n");
            return ZFM_E_ZFS_POOL_CREATE_FAILED;
        }
    }
    return create_pool(pool, std::string{*device});
}

// Moves the dump device away, releases the swap volume and only then destroys the pool. A step
// that fails ends the release, but what was done before it is not restored: after a failed swap
// release, dumps stay redirected.
int zfm_release_pool(nvlist_t* attrs)
{
    const auto name = AttrView{attrs}.string(TI_ATTR_ZFS_RPOOL_NAME);
    if (!name) {
        zfm.debug.print(LS_DBGLVL_ERR,
                        "TI_ATTR_ZFS_RPOOL_NAME attribute not provided, but required\n");
        return ZFM_E_ZFS_POOL_ATTR_INVALID;
    }
    const std::string pool{*name};

    // A pool cannot be destroyed while the system dumps or swaps onto its volumes.
    if (dump_on_volume(pool) != 0) {
        zfm.debug.print(LS_DBGLVL_INFO, "Dump was not created on ZFS volume\n");
    } else {
        zfm.debug.print(LS_DBGLVL_INFO, "Dump was created on ZFS volume, will be released\n");
        // Points the dump device at the system's swap space. The status is not looked at, because
        // the question put to dumpadm again below decides whether it worked.
        zfm_system(Command{"/usr/sbin/dumpadm -d swap"});
        if (dump_on_volume(pool) == 0) {
            zfm.debug.print(LS_DBGLVL_ERR, "Dump ZFS volume can't be released\n");
            return ZFM_E_ZFS_POOL_RELEASE_FAILED;
        }
    }
    const std::string swap_path = "/dev/zvol/dsk/" + pool + "/" + swap_volume;
    // For the pool rpool the path is /dev/zvol/dsk/rpool/swap. A failure ends the release before
    // the pool is touched.
    if (idm_release_swap(swap_path.c_str()) != 0) {
        zfm.debug.print(LS_DBGLVL_ERR, "Swap ZFS volume can't be released\n");
        return ZFM_E_ZFS_POOL_RELEASE_FAILED;
    }
    if (zfm_system(Command{"/usr/sbin/zpool destroy -f %s", pool}) != 0) {
        zfm.debug.print(LS_DBGLVL_INFO, "Releasing of ZFS pool %s failed\n", pool.c_str());
        return ZFM_E_ZFS_POOL_RELEASE_FAILED;
    }
    zfm.debug.print(LS_DBGLVL_INFO, "ZFS pool %s was successfully released\n", pool.c_str());
    return ZFM_E_SUCCESS;
}

// Reads and checks the whole request, logs the list, then makes the file systems in the order
// given. The first failure ends the loop, and those already made remain; a second call would skip
// them.
int zfm_create_fs(nvlist_t* attrs)
{
    const auto count = AttrView{attrs}.uint16(TI_ATTR_ZFS_FS_NUM);
    if (!count) {
        zfm.debug.print(LS_DBGLVL_INFO,
                        "TI_ATTR_ZFS_FS_NUM attribute not provided, no datasets will be created\n");
        return ZFM_E_SUCCESS;
    }
    const auto sets = read_file_systems(attrs, *count);
    // The order of the two tests matters: the properties can be examined only when sets holds a
    // value.
    if (!sets || !file_system_properties_fit(*sets))
        return ZFM_E_ZFS_FS_ATTR_INVALID;
    if (!sets->properties.present)
        zfm.debug.print(LS_DBGLVL_INFO, "Properties not provided\n");

    zfm.debug.print(LS_DBGLVL_INFO, "ZFS fs to be created: \n");
    for (std::size_t i = 0; i < sets->names.size(); ++i)
        zfm.debug.print(LS_DBGLVL_INFO, " [%d] %s\n", static_cast<int>(i + 1),
                        sets->names[i].c_str());

    for (std::size_t i = 0; i < sets->names.size(); ++i) {
        const std::string& name = sets->names[i];
        if (zfm_dataset_exists(sets->pool, name)) {
            zfm.debug.print(LS_DBGLVL_INFO,
                            "dataset <%s/%s> already exists, won't be created again\n",
                            sets->pool.c_str(), name.c_str());
            // Skips the properties too, so an existing file system keeps the ones it has.
            continue;
        }
        // With -p missing parents are made as well: export/home also makes export. A parent with
        // properties of its own must therefore come earlier in the list, or it is found existing
        // at its turn and they are not set.
        if (zfm_system(Command{"/usr/sbin/zfs create -p %s/%s", sets->pool, name}) != 0) {
            zfm.debug.print(LS_DBGLVL_ERR, "zfs: Couldn't create ZFS filesystem\n");
            return ZFM_E_ZFS_FS_CREATE_FAILED;
        }
        // The properties are found by the position of the name, so a skipped file system does not
        // shift those of the ones after it.
        if (zfm_set_dataset_properties(sets->pool, name, sets->properties_of(i)) != ZFM_E_SUCCESS)
            return ZFM_E_ZFS_FS_CREATE_FAILED;
    }
    if (zfm.dry_run)
        velmora::foundry::dry_run_pause();
    return ZFM_E_SUCCESS;
}

// Answers for one file system only. False also stands for a request that cannot be carried out,
// such as a missing count, a count other than 1 or a missing pool name.
bool zfm_fs_exists(nvlist_t* attrs)
{
    const auto count = AttrView{attrs}.uint16(TI_ATTR_ZFS_FS_NUM);
    if (!count) {
        zfm.debug.print(LS_DBGLVL_INFO,
                        "TI_ATTR_ZFS_FS_NUM attribute not provided, no check will be done\n");
        return false;
    }
    if (*count != 1) {
        zfm.debug.print(LS_DBGLVL_WARN, "Only one dataset can be checked at one time\n");
        return false;
    }
    const auto sets = read_file_systems(attrs, *count);
    if (!sets)
        return false;
    zfm.debug.print(LS_DBGLVL_INFO, "ZFS fs to be checked: %s/%s\n", sets->pool.c_str(),
                    sets->names.front().c_str());
    // With a count of 1 and read_file_systems requiring the same number of names, there is exactly
    // one name to take.
    return zfm_dataset_exists(sets->pool, sets->names.front());
}

// Validates everything first, then handles each volume completely, from creation through
// properties to assignment, before the next one. Creation and property failures end the loop and
// leave the earlier volumes in place and in use.
int zfm_create_volumes(nvlist_t* attrs)
{
    const auto count = AttrView{attrs}.uint16(TI_ATTR_ZFS_VOL_NUM);
    if (!count) {
        zfm.debug.print(LS_DBGLVL_INFO,
                        "TI_ATTR_ZFS_VOL_NUM attribute not provided, no volumes will be created\n");
        return ZFM_E_SUCCESS;
    }
    const auto volumes = read_volumes(attrs, *count);
    if (!volumes)
        return ZFM_E_ZFS_VOL_ATTR_INVALID;
    zfm.debug.print(LS_DBGLVL_INFO, "ZFS volumes to be created: \n");
    const std::string& pool = volumes->sets.pool;
    for (std::size_t i = 0; i < volumes->list.size(); ++i) {
        const Volume& volume = volumes->list[i];
        zfm.debug.print(LS_DBGLVL_INFO, " [%d] %s, size=%d MiB, type=%d\n", static_cast<int>(i + 1),
                        volume.name.c_str(), volume.mib, volume.type);
    }
    for (std::size_t i = 0; i < volumes->list.size(); ++i) {
        const Volume& volume = volumes->list[i];
        if (zfm_dataset_exists(pool, volume.name)) {
            zfm.debug.print(LS_DBGLVL_WARN, "volume <%s/%s> already exists, nothing will be done\n",
                            pool.c_str(), volume.name.c_str());
            // Also passes over the assignment, so an existing volume is not added to swap or set
            // as the dump device.
            continue;
        }
        if (const int failed = create_one_volume(pool, volume, volumes->sets.properties_of(i));
            failed != ZFM_E_SUCCESS)
            return failed;
        // Comes last, so that a volume has its properties before the system starts to use it.
        // Nothing is returned, as a failed assignment is not an error.
        assign_volume(pool, volume);
    }
    return ZFM_E_SUCCESS;
}

// Affects the changing commands from this call on; there is no way back to real runs here.
void zfm_dryrun_mode(void)
{
    zfm.dry_run = true;
}

} // extern "C"
