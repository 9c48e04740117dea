// The disk layer: the host's disk-management descriptors of the usable drives, partitions and
// slices, and each object's attribute list in this library's own keys.
#include "td_dd.h"
#include "td_api.h"
#include "td_lib.h"

#include "host/bootdev.h"
#include "host/dkio.h"
#include "host/libdiskmgt.h"
#include "host/mnttab.h"
#include "host/vtoc.h"

#include "velmora/attrs.h"
#include "velmora/debug.h"

#include "ls_api.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace {

using velmora::AttrList;
using velmora::scout::assertion_failed;
using velmora::scout::base_name;
using velmora::scout::ddm_conv_attr_list;
using velmora::scout::ddm_disk_attr_conv_tbl;
using velmora::scout::ddm_is_linux_swap;
using velmora::scout::ddm_part_attr_conv_tbl;
using velmora::scout::ddm_slice_attr_conv_tbl;
using velmora::scout::ddm_ufs_get_lastmount;
using velmora::scout::Fd;

constexpr const velmora::DebugWriter& debug = velmora::scout::tddm;
constexpr std::size_t device_path_room = 1024;
constexpr std::uint32_t linux_swap_type = 0x82;

// The uses of a slice that are passed on to callers. A use the host reports that is not spelled
// exactly as here makes ddm_get_slice_inuse_stats return EINVAL.
constexpr const char* ddm_slice_inuse_conv_tbl[] = {
    "mount",          "lu",           "dump",        "vxvm",          "fs", "vfstab",
    "exported_zpool", "active_zpool", "spare_zpool", "l2cache_zpool",
};

// The layer's state: the host's drive list behind the disk list that is out, and that list.
struct DiskLayer {
    // Non-null exactly while a disk list is out: ddm_get_disks requires null on entry, and
    // ddm_free_handle_list sets it back to null. The handles in the disk list are copied from
    // here, so the two must be freed together.
    dm_descriptor_t* ddm_drive_desc = nullptr;
    // Kept so that ddm_free_handle_list can recognise, by address, the one list that was allocated
    // here and not by the host.
    ddm_handle_t* disk_list = nullptr;
};
DiskLayer layer;

struct NameDeleter {
    void operator()(char* name) const { dm_free_name(name); }
};
using HostName = std::unique_ptr<char, NameDeleter>;

struct DescriptorsDeleter {
    void operator()(dm_descriptor_t* list) const { dm_free_descriptors(list); }
};
using Descriptors = std::unique_ptr<dm_descriptor_t, DescriptorsDeleter>;

using HostList = std::unique_ptr<nvlist_t, velmora::AttrListDeleter>;

// The caller owns the result, which is null on failure with the reason in err.
HostList host_attributes(dm_descriptor_t d, int& err)
{
    return HostList(dm_get_attributes(d, &err));
}

// The first descriptor of that type associated with `d`, or 0 with the error.
dm_descriptor_t first_associated(dm_descriptor_t d, dm_desc_type_t type, int& err)
{
    const Descriptors list(dm_get_associated_descriptors(d, type, &err));
    if (!list)
        return 0;
    // An empty list is not an error to the host, so err could still be 0 here. ENOENT gives the
    // callers' messages a reason to show.
    if (list.get()[0] == 0 && err == 0)
        err = ENOENT;
    return list.get()[0];
}

// For example, c1t0d0 gives /dev/rdsk/c1t0d0s0. Slice 0 stands for the whole disk wherever this
// layer has to open a device or read its link.
std::string ddm_create_sname_from_dname(const std::string& disk)
{
    return "/dev/rdsk/" + disk + "s0";
}

// Takes the name of the drive's alias, not of the drive itself: the drive descriptor's own name is
// what add_identity records as the device ID.
std::optional<std::string> ddm_drive_get_name(dm_descriptor_t drive)
{
    int err = 0;
    const auto alias = first_associated(drive, DM_ALIAS, err);
    if (alias == 0) {
        debug.print(LS_DBGLVL_INFO,
                    "ddm_drive_get_name(): Can't get DM_ALIAS assoc. w/ DM_DRIVE, err=%d\n", err);
        return std::nullopt;
    }
    const HostName name(dm_get_name(alias, &err));
    if (!name) {
        debug.print(LS_DBGLVL_INFO, "ddm_drive_get_name(): Can't get alias name, err=%d\n", err);
        return std::nullopt;
    }
    return std::string(name.get());
}

// A drive that cannot be opened or queried is reported as not being a CD, so this test alone does
// not drop it from the disk list.
bool ddm_drive_is_cdrom(const std::string& disk)
{
    const auto path = ddm_create_sname_from_dname(disk);
    const Fd device(path);
    if (device.fd < 0) {
        debug.print(LS_DBGLVL_ERR, "ddm_drive_is_cdrom(): Couldn't open %s\n", path.c_str());
        return false;
    }
    dk_cinfo info{};
    if (dkio_get_info(device.fd, &info) != 0) {
        debug.print(LS_DBGLVL_ERR, "ddm_drive_is_cdrom(): ioctl(DKIOCINFO) failed\n");
        return false;
    }
    debug.print(LS_DBGLVL_INFO, "Controller name: %s\n", info.dki_cname);
    debug.print(LS_DBGLVL_INFO, "Controller type: %d\n", info.dki_ctype);
    debug.print(LS_DBGLVL_INFO, "Drive name: %s\n", info.dki_dname);
    const bool cdrom = info.dki_ctype == DKC_CDROM;
    debug.print(LS_DBGLVL_INFO, "ddm_drive_is_cdrom(): CD:%s\n", cdrom ? "Yes" : "No");
    return cdrom;
}

// The physical path behind a disk's raw slice-0 link, up to the last `end` character: from the
// "/" that ends "devices/" when `bare`, else from the "/" before it, keeping "/devices".
std::optional<std::string> ddm_get_device_path_from_ctd_name(const std::string& disk, char end,
                                                             bool bare)
{
    const auto link = ddm_create_sname_from_dname(disk);
    // readlink does not terminate what it writes. The zeroed array has one byte more than readlink
    // may fill, so text.data() can still be printed as a string when the target takes up all the
    // room.
    std::array<char, device_path_room + 1> text{};
    const auto length = readlink(link.c_str(), text.data(), device_path_room);
    if (length < 0) {
        debug.print(LS_DBGLVL_WARN, "Could not resolve symbolic link %s, errno=%d\n", link.c_str(),
                    errno);
        return std::nullopt;
    }
    const std::string_view target(text.data(), static_cast<std::size_t>(length));
    const auto devices = target.find("devices/");
    if (devices == std::string_view::npos) {
        debug.print(LS_DBGLVL_WARN, "Unexpected format of device path %s\n", text.data());
        return std::nullopt;
    }
    const auto cut = target.rfind(end);
    if (cut == std::string_view::npos) {
        debug.print(LS_DBGLVL_WARN,
                    "Unexpected format of device path %s, trailing '%c' not found\n", text.data(),
                    end);
        return std::nullopt;
    }
    // Take ../../devices/pci@0,0/disk@0,0:a,raw, where devices is 6. Bare with ':' starts at 13
    // and gives /pci@0,0/disk@0,0; not bare with ',' starts at 5 and gives
    // /devices/pci@0,0/disk@0,0:a, because the last comma is the one before raw.
    const std::size_t from =
        bare ? devices + std::strlen("devices") : (devices > 0 ? devices - 1 : 0);
    // Rejects an end character that lies before the start, which would make the length in substr
    // wrap around, and an empty result. When not bare, a target that begins with devices/ has no
    // slash in front to keep and is rejected too.
    if (cut <= from || (!bare && devices == 0)) {
        debug.print(LS_DBGLVL_WARN,
                    "Unexpected format of device path %s, resulting path is empty string\n",
                    text.data());
        return std::nullopt;
    }
    return std::string(target.substr(from, cut - from));
}

// Compares devices without their minor names, the part after the last colon. A mounted
// /devices/pci@0,0/disk@0,0:b therefore matches the path /devices/pci@0,0/disk@0,0:a, as both are
// the same disk.
bool special_matches(const char* special, const std::string& path)
{
    if (const char* colon = std::strrchr(special, ':')) {
        const std::size_t prefix = static_cast<std::size_t>(colon - special);
        // The path must end or have a colon right after the prefix; otherwise disk@1 would also
        // match disk@10.
        if (path.compare(0, prefix, special, prefix) == 0 &&
            (path.size() == prefix || path[prefix] == ':'))
            return true;
    }
    return path == special;
}

// Whether the drive holds the media the live system was started from, mounted on /.cdrom.
// A drive whose physical path cannot be had, or a table that cannot be opened, counts as such.
bool ddm_is_install_media(const std::string& disk)
{
    // Cutting at the comma leaves the minor name on the path, as in disk@0,0:a, which
    // special_matches allows for.
    const auto path = ddm_get_device_path_from_ctd_name(disk, ',', false);
    if (!path) {
        debug.print(LS_DBGLVL_INFO, "Could not obtain physical device path for disk %s\n",
                    disk.c_str());
        return true;
    }
    debug.print(LS_DBGLVL_INFO, "Physical device path for disk %s: %s\n", disk.c_str(),
                path->c_str());
    const std::unique_ptr<FILE, int (*)(FILE*)> table(std::fopen(MNTTAB, "re"), std::fclose);
    if (!table) {
        debug.print(LS_DBGLVL_ERR, "Couldn't open mnttab. Something is terribly wrong. ");
        return true;
    }
    mnttab pattern{};
    pattern.mnt_mountp = const_cast<char*>("/.cdrom"); // NOLINT: the pattern is only read
    mnttab entry{};
    // Each call goes on from where the last one stopped, so every mount on /.cdrom is compared and
    // not just the first.
    while (getmntany(table.get(), &entry, &pattern) == 0) {
        if (special_matches(entry.mnt_special, *path)) {
            debug.print(LS_DBGLVL_INFO, "Drive %s is install media. Skipping. ", path->c_str());
            return true;
        }
    }
    return false;
}

// Recognises a volume by its open path under /dev/zvol. Such a volume is storage carved out of a
// pool, so it is not offered as a disk. A drive whose attributes or open path are missing is not
// taken for a volume.
bool zfs_volume(dm_descriptor_t drive)
{
    int err = 0;
    const auto attrs = host_attributes(drive, err);
    const auto opath = velmora::AttrView{attrs.get()}.string("opath");
    return attrs && opath && opath->starts_with("/dev/zvol");
}

// Decides what ddm_get_disks keeps. The alias name comes first because the later tests build
// device paths from it, and a drive without one is dropped.
bool usable_drive(dm_descriptor_t drive)
{
    const auto name = ddm_drive_get_name(drive);
    if (!name || name->find("diskette") != std::string::npos || zfs_volume(drive))
        return false;
    // The two tests treat failure in opposite ways: a drive that cannot be opened passes the CD
    // test, but one whose physical path cannot be resolved is held to be the install media and
    // left out.
    return !ddm_drive_is_cdrom(*name) && !ddm_is_install_media(*name);
}

// Accepts only a path under /dev/dsk/ with a name after its last slash, whose raw device opens,
// answers the ioctl and is not a CD.
bool ddm_is_valid_boot_disk(const char* boot_device)
{
    if (boot_device == nullptr)
        assertion_failed("boot_device != NULL");
    const std::string_view path(boot_device);
    const auto slash = path.rfind('/');
    if (path.empty() || slash == std::string_view::npos || slash + 1 >= path.size() ||
        !path.starts_with("/dev/dsk/"))
        return false;
    // The substring keeps its slash, so /dev/dsk/c1t0d0s0 becomes /dev/rdsk/c1t0d0s0.
    const Fd device("/dev/rdsk" + std::string(path.substr(slash)));
    dk_cinfo info{};
    return device.fd >= 0 && dkio_get_info(device.fd, &info) == 0 && info.dki_ctype != DKC_CDROM;
}

// Strips a partition or slice suffix: c1t0d0p0 and c1t0d0s0 both give c1t0d0. A name with neither
// suffix comes back unchanged, so a whole-disk name can be passed as well.
std::string disk_of_device(std::string name)
{
    // A p counts as the start of a partition suffix only when something precedes it and nothing
    // but digits follow it, at least one of them.
    const auto p = name.rfind('p');
    if (p != std::string::npos && p != 0 && p + 1 < name.size() &&
        name.find_first_not_of("0123456789", p + 1) == std::string::npos)
        return name.substr(0, name.find('p'));
    if (ddm_is_slice_name(name.c_str()) != 0)
        return name.substr(0, name.find('s'));
    return name;
}

// Asks the host which devices boot the root file system and takes the first translated path that
// names a valid disk. Empty when the query fails or no path qualifies.
std::optional<std::string> current_boot_disk()
{
    boot_dev** list = nullptr;
    std::optional<std::string> disk;
    if (devfs_bootdev_get_list("/", &list) == DEVFS_SUCCESS && list != nullptr) {
        // The break below leaves only the inner loop; testing disk here is what ends the search,
        // so that a later boot entry cannot replace the first match.
        for (boot_dev** entry = list; *entry != nullptr && !disk; ++entry) {
            for (char** path = (*entry)->bootdev_trans; path && *path != nullptr; ++path) {
                if (ddm_is_valid_boot_disk(*path)) {
                    disk = disk_of_device(base_name(*path));
                    break;
                }
            }
        }
    }
    if (disk)
        debug.print(LS_DBGLVL_INFO, "ddm_get_disk_attributes():Current bootdisk: %s\n",
                    disk->c_str());
    else
        debug.print(LS_DBGLVL_WARN, "ddm_get_disk_attributes():Can't get current bootdisk\n");
    // The result is a string of its own by now, so it does not depend on the list being freed.
    devfs_bootdev_free_list(list);
    return disk;
}

std::string text_or_unknown(const velmora::AttrView& attrs, const char* key)
{
    const auto value = attrs.string(key);
    return value ? std::string(*value) : "unknown";
}

// A text of the drive's first association of one type, added under `key`: the controller type,
// whose absence is an error, and the bus type, whose absence is only traced.
struct Association {
    dm_desc_type_t type;
    const char* type_name;
    const char* attribute;
    const char* key;
    int level;
};

constexpr Association controller_type{DM_CONTROLLER, "DM_CONTROLLER", "ctype", TD_DISK_ATTR_CTYPE,
                                      LS_DBGLVL_ERR};
constexpr Association bus_type{DM_BUS, "DM_BUS", "btype", TD_DISK_ATTR_BTYPE, LS_DBGLVL_INFO};

// A missing association, unreadable attributes or a missing text all store "unknown" under the
// key. False means only that the list could not take the entry, and the callers then give up the
// whole disk.
bool add_associated_text(dm_descriptor_t drive, const Association& wanted, AttrList& attrs)
{
    int err = 0;
    std::string text = "unknown";
    const auto associated = first_associated(drive, wanted.type, err);
    if (associated == 0) {
        debug.print(wanted.level, "ddm_drive_get_%s():Can't get %s assoc. w/ DM_DRIVE, err=%d\n",
                    wanted.attribute, wanted.type_name, err);
    } else if (const auto host = host_attributes(associated, err); !host) {
        debug.print(wanted.level, "ddm_drive_get_%s():Can't get attr. for %s, err=%d\n",
                    wanted.attribute, wanted.type_name, err);
    } else {
        text = text_or_unknown(velmora::AttrView{host.get()}, wanted.attribute);
    }
    return attrs.add_string(wanted.key, text.c_str());
}

bool ddm_drive_set_ctype(dm_descriptor_t drive, AttrList& attrs)
{
    return add_associated_text(drive, controller_type, attrs);
}

bool ddm_drive_set_btype(dm_descriptor_t drive, AttrList& attrs)
{
    return add_associated_text(drive, bus_type, attrs);
}

// read_extvtoc gives a slice number, 0 or more, on success and a negative value on error. A disk
// that cannot be opened simply counts as having no VTOC and is still described.
bool ddm_disk_has_vtoc(const std::string& disk)
{
    const auto path = ddm_create_sname_from_dname(disk);
    const Fd device(path);
    if (device.fd < 0) {
        debug.print(LS_DBGLVL_ERR, "ddm_disk_has_vtoc(): Couldn't open %s\n", path.c_str());
        return false;
    }
    extvtoc vtoc{};
    return read_extvtoc(device.fd, &vtoc) >= 0;
}

// The name, and the boot flag when it is the disk the system boots from.
std::optional<std::string> add_name(dm_descriptor_t drive, AttrList& attrs)
{
    auto name = ddm_drive_get_name(drive);
    if (!name || !attrs.add_string(TD_DISK_ATTR_NAME, name->c_str())) {
        debug.print(LS_DBGLVL_ERR, "ddm_get_disk_attributes() Couldn't get disk name\n");
        return std::nullopt;
    }
    // An empty optional never equals a name, so when the boot disk is unknown no disk gets the
    // flag. The names compare equal only because disk_of_device has removed the slice or partition
    // suffix.
    if (current_boot_disk() == *name && !attrs.add_flag(TD_DISK_ATTR_CURRBOOT))
        return std::nullopt;
    return name;
}

// Adds the device ID and the physical path. Either may be unobtainable, in which case "unknown" is
// stored so that both keys are present; only a failure to add to the list fails the disk.
bool add_identity(dm_descriptor_t drive, const std::string& name, AttrList& attrs)
{
    int err = 0;
    const HostName id(dm_get_name(drive, &err));
    if (id)
        debug.print(LS_DBGLVL_INFO, "Disk %s device ID: %s\n", name.c_str(), id.get());
    else
        debug.print(LS_DBGLVL_INFO, "Device ID not available fordisk %s\n", name.c_str());
    if (!attrs.add_string(TD_DISK_ATTR_DEVID, id ? id.get() : "unknown")) {
        debug.print(LS_DBGLVL_ERR, "Could not add TD_DISK_ATTR_DEVID attribute to nvlist\n");
        return false;
    }
    // Cuts at the last colon and leaves out /devices, unlike the path that ddm_is_install_media
    // compares with the mount table.
    const auto path = ddm_get_device_path_from_ctd_name(name, ':', true);
    if (path)
        debug.print(LS_DBGLVL_INFO, "Physical device path for disk %s: %s\n", name.c_str(),
                    path->c_str());
    else
        debug.print(LS_DBGLVL_INFO, "Could not obtain physical device path for disk %s\n",
                    name.c_str());
    if (!attrs.add_string(TD_DISK_ATTR_DEVICEPATH, path ? path->c_str() : "unknown")) {
        debug.print(LS_DBGLVL_ERR, "Could not add TD_DISK_ATTR_DEVICEPATH attribute to nvlist\n");
        return false;
    }
    return true;
}

bool add_drive_texts(dm_descriptor_t drive, AttrList& attrs)
{
    int err = 0;
    const auto host = host_attributes(drive, err);
    if (!host)
        debug.print(LS_DBGLVL_INFO,
                    "ddm_get_disk_attributes() Can't get \"vendor, product id or open path\" for "
                    "DM_DRIVE, err=%d\n",
                    err);
    const velmora::AttrView view{host.get()};
    return attrs.add_string(TD_DISK_ATTR_VENDOR_ID, text_or_unknown(view, "vendor_id").c_str()) &&
           attrs.add_string(TD_DISK_ATTR_PRODUCT_ID, text_or_unknown(view, "product_id").c_str()) &&
           attrs.add_string(TD_DISK_ATTR_OPATH, text_or_unknown(view, "opath").c_str());
}

// The host's attributes of the media, or of a drive whose media cannot be read, under the disk
// keys; `host` keeps what the host gave. The message for each names the descriptor, `kind`,
// after `colon`.
std::optional<AttrList> converted_disk(dm_descriptor_t d, const char* colon, const char* kind,
                                       HostList& host)
{
    int err = 0;
    host = host_attributes(d, err);
    if (!host) {
        debug.print(LS_DBGLVL_ERR, "ddm_get_disk_attributes()%s Can't get attr. for %s, err=%d\n",
                    colon, kind, err);
        return std::nullopt;
    }
    auto attrs = ddm_conv_attr_list(host.get(), ddm_disk_attr_conv_tbl);
    if (!attrs)
        debug.print(LS_DBGLVL_ERR,
                    "ddm_get_disk_attributes() Can't convert nvlist to libscout namespace\n");
    return attrs;
}

// Conversion starts from the media's attributes, while the name, identity, texts and controller
// type come from the drive. Any step that fails makes the result null, and the partly built list
// goes with attrs; a disk is never returned half described.
nvlist_t* disk_with_media(dm_descriptor_t drive, dm_descriptor_t media)
{
    HostList host;
    auto attrs = converted_disk(media, "", "DM_MEDIA", host);
    if (!attrs)
        return nullptr;
    const auto name = add_name(drive, *attrs);
    if (!name || !add_identity(drive, *name, *attrs) || !add_drive_texts(drive, *attrs) ||
        !ddm_drive_set_ctype(drive, *attrs))
        return nullptr;
    // The label flags are looked up by the host's names, so they must be read from the host's list
    // and not from the converted one.
    const velmora::AttrView media_view{host.get()};
    // The bits are independent and are combined: a disk with an fdisk table that also has a
    // readable VTOC gets both. With none of them, 0 is stored, so the key is present either way.
    std::uint32_t label = 0;
    if (media_view.flag("efi"))
        label |= TD_DISK_LABEL_EFI;
    if (media_view.flag("fdisk"))
        label |= TD_DISK_LABEL_FDISK;
    if (ddm_disk_has_vtoc(*name))
        label |= TD_DISK_LABEL_VTOC;
    if (!attrs->add_uint32(TD_DISK_ATTR_LABEL, label))
        return nullptr;
    return attrs->release();
}

// Used when no media descriptor is found. Identity, vendor texts and label are left out, and the
// bus type is added, which disk_with_media does not do.
nvlist_t* disk_without_media(dm_descriptor_t drive)
{
    HostList host;
    auto attrs = converted_disk(drive, ":", "DM_DRIVE", host);
    if (!attrs)
        return nullptr;
    if (!add_name(drive, *attrs) || !ddm_drive_set_ctype(drive, *attrs) ||
        !ddm_drive_set_btype(drive, *attrs))
        return nullptr;
    return attrs->release();
}

// What the partition and slice builders share: the builder's name in messages, the short name
// of the object, its conversion table and the key of its name.
struct LayerObject {
    const char* builder;
    const char* what;
    const velmora::scout::Conversion* table;
    const char* name_key;
};

constexpr LayerObject partition_object{"ddm_get_partition_attributes", "part",
                                       ddm_part_attr_conv_tbl, TD_PART_ATTR_NAME};
constexpr LayerObject slice_object{"ddm_get_slice_attributes", "slice", ddm_slice_attr_conv_tbl,
                                   TD_SLICE_ATTR_NAME};

// The host's attributes in our names, with the device's base name added; the host's device
// name in `device`.
std::optional<AttrList> named_attributes(dm_descriptor_t d, const LayerObject& object,
                                         std::string& device)
{
    // Collects everything partitions and slices have in common. Callers must not use device unless
    // a list is returned, since an early failure leaves it untouched.
    int err = 0;
    const auto host = host_attributes(d, err);
    if (!host) {
        debug.print(LS_DBGLVL_ERR, "%s(): Can't get %s attr,err=%d\n", object.builder, object.what,
                    err);
        return std::nullopt;
    }
    auto attrs = ddm_conv_attr_list(host.get(), object.table);
    if (!attrs) {
        debug.print(LS_DBGLVL_ERR, "%s() Can't convert nvlist to libscout namespace\n",
                    object.builder);
        return std::nullopt;
    }
    const HostName name(dm_get_name(d, &err));
    if (!name) {
        debug.print(LS_DBGLVL_ERR, "%s(): Can't get %s name,err=%d\n", object.builder, object.what,
                    err);
        return std::nullopt;
    }
    device = name.get();
    // The list gets only the last path component, c1t0d0s0 for /dev/rdsk/c1t0d0s0, while device
    // keeps the full name that the callers need for reading the device.
    if (!attrs->add_string(object.name_key, base_name(name.get()).c_str())) {
        debug.print(LS_DBGLVL_ERR, "%s(): Can't get %s bname\n", object.builder, object.what);
        return std::nullopt;
    }
    return attrs;
}

// Returns the table's own string, which stays valid after the host's list is gone, or null when
// the use is not in the table. The match is exact and case-sensitive.
const char* in_use_kind(const char* used_by)
{
    for (const char* kind : ddm_slice_inuse_conv_tbl) {
        if (std::strcmp(kind, used_by) == 0)
            return kind;
    }
    return nullptr;
}

} // namespace

// The name must not be null and must be a bare device name, since anything with a slash gives 0.
// At least one character has to precede the suffix, so s0 alone is no slice name.
extern "C" int ddm_is_slice_name(const char* name)
{
    const std::string_view text(name);
    const auto size = text.size();
    if (size < 3 || text.find('/') != std::string_view::npos)
        return 0;
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    // One-digit slices: c1t0d0s7 ends in s and a digit. c1t0d0p0 fails here and below, as it has
    // no s in either place.
    if (text[size - 2] == 's' && digit(text[size - 1]))
        return 1;
    // Two-digit slices, whose first digit can only be 0 or 1: c1t0d0s15 passes and c1t0d0s25 does
    // not.
    return size > 3 && text[size - 3] == 's' && (text[size - 2] == '0' || text[size - 2] == '1')
               ? 1
               : 0;
}

// Returns a list ended by 0, or null on failure. The caller must give it back through
// ddm_free_handle_list before asking again.
extern "C" ddm_handle_t* ddm_get_disks(void)
{
    debug.print(LS_DBGLVL_INFO, "-> ddm_get_disks()\n");
    // Only one disk list may be out at a time; a second call would overwrite the pointers needed
    // to free the first.
    if (layer.ddm_drive_desc != nullptr)
        assertion_failed("ddm_drive_desc == NULL");
    int err = 0;
    layer.ddm_drive_desc = dm_get_descriptors(DM_DRIVE, nullptr, &err);
    if (layer.ddm_drive_desc == nullptr) {
        debug.print(LS_DBGLVL_ERR, "ddm_get_disks(): Can't get disk info, err=%d\n", err);
        return nullptr;
    }
    std::size_t count = 0;
    while (layer.ddm_drive_desc[count] != 0)
        ++count;
    // The extra, zeroed element keeps the list terminated even when every drive is kept. The
    // nothrow form turns lack of memory into a null that is handled here, so no exception reaches
    // a C caller.
    auto* disks = new (std::nothrow) ddm_handle_t[count + 1]{};
    if (disks == nullptr) {
        debug.print(LS_DBGLVL_ERR, "malloc() OOM :-(\n");
        debug.print(LS_DBGLVL_ERR, "Couldn't filter the disks\n");
        dm_free_descriptors(layer.ddm_drive_desc);
        // Must be reset along with the free, or the next call would fail the check at the top
        // although no list is out.
        layer.ddm_drive_desc = nullptr;
        return nullptr;
    }
    // Usable drives are packed to the front in the host's order. If none is usable, the result is
    // still a non-null list whose first element is 0, which callers can tell from a failure.
    std::size_t kept = 0;
    for (std::size_t at = 0; at < count; ++at) {
        if (usable_drive(layer.ddm_drive_desc[at]))
            disks[kept++] = layer.ddm_drive_desc[at];
    }
    layer.disk_list = disks;
    return disks;
}

// A drive of 0 asks for the partitions of all disks. Otherwise the way leads from the drive to its
// first media and from there to the partitions, so a drive without media gives null.
extern "C" ddm_handle_t* ddm_get_partitions(ddm_handle_t drive)
{
    int err = 0;
    if (drive == 0) {
        auto* all = dm_get_descriptors(DM_PARTITION, nullptr, &err);
        if (all == nullptr)
            debug.print(LS_DBGLVL_ERR, "ddm_get_partitions(): Can't get partition desc,err=%d\n",
                        err);
        return (all);
    }
    const auto media = first_associated(drive, DM_MEDIA, err);
    if (media == 0) {
        debug.print(LS_DBGLVL_ERR, "ddm_get_partitions(): No DM_MEDIA assoc. w/ DM_DRIVE,err=%d\n",
                    err);
        return nullptr;
    }
    // This list belongs to the host library and goes back through the last branch of
    // ddm_free_handle_list, unlike the list from ddm_get_disks.
    auto* partitions = dm_get_associated_descriptors(media, DM_PARTITION, &err);
    if (partitions == nullptr)
        debug.print(LS_DBGLVL_ERR,
                    "ddm_get_partitions(): No DM_PARTITION assoc. w/ DM_MEDIA,err=%d\n", err);
    return (partitions);
}

// Accepts 0 for all slices, a partition or a drive. Any other type of handle is refused with null.
extern "C" ddm_handle_t* ddm_get_slices(ddm_handle_t handle)
{
    int err = 0;
    if (handle == 0) {
        auto* all = dm_get_descriptors(DM_SLICE, nullptr, &err);
        if (all == nullptr)
            debug.print(LS_DBGLVL_ERR, "ddm_get_slices(): Can't get slice info, err=%d\n", err);
        return (all);
    }
    const auto type = dm_get_type(handle);
    // Slices are associated directly with a partition, whereas for a drive they have to be reached
    // through its media.
    if (type == DM_PARTITION) {
        auto* slices = dm_get_associated_descriptors(handle, DM_SLICE, &err);
        if (slices == nullptr)
            debug.print(LS_DBGLVL_ERR, "ddm_get_slices(): No slices from part., err=%d\n", err);
        return (slices);
    }
    if (type != DM_DRIVE) {
        debug.print(LS_DBGLVL_ERR, "ddm_get_slices(): This handle is not assoc with slice\n");
        return nullptr;
    }
    const auto media = first_associated(handle, DM_MEDIA, err);
    if (media == 0) {
        debug.print(LS_DBGLVL_ERR, "ddm_get_slices(): Can't get media info, err=%d\n", err);
        return nullptr;
    }
    auto* slices = dm_get_associated_descriptors(media, DM_SLICE, &err);
    if (slices == nullptr)
        debug.print(LS_DBGLVL_ERR, "ddm_get_slices(): No slices from disk., err=%d\n", err);
    return (slices);
}

// The absence of media is not a failure: the drive is still described, with fewer keys. The caller
// owns the list and frees it with ddm_free_attr_list.
extern "C" nvlist_t* ddm_get_disk_attributes(ddm_handle_t drive)
{
    int err = 0;
    const auto media = first_associated(drive, DM_MEDIA, err);
    if (media == 0) {
        debug.print(LS_DBGLVL_WARN,
                    "ddm_get_disk_attributes():Can't get DM_MEDIA assoc. w/ DM_DRIVE, err=%d\n",
                    err);
        return disk_without_media(drive);
    }
    return disk_with_media(drive, media);
}

extern "C" nvlist_t* ddm_get_partition_attributes(ddm_handle_t partition)
{
    std::string device;
    auto attrs = named_attributes(partition, partition_object, device);
    if (!attrs)
        return nullptr;
    // Only a partition of the Linux swap type is read for its signature.
    const bool swap =
        attrs->view().uint32(TD_PART_ATTR_TYPE) == linux_swap_type && ddm_is_linux_swap(device);
    // The key is added for every partition, with 0 for anything not recognised as Linux swap, so
    // callers need not deal with its absence.
    if (!attrs->add_uint32(TD_PART_ATTR_CONTENT, swap ? TD_PART_CONTENT_LINUX_SWAP : 0))
        return nullptr;
    return attrs->release();
}

extern "C" nvlist_t* ddm_get_slice_attributes(ddm_handle_t slice)
{
    std::string device;
    auto attrs = named_attributes(slice, slice_object, device);
    if (!attrs)
        return nullptr;
    // The last mount point is required: if the text cannot be added, no list is returned. In-use
    // data is optional, and its failure is only logged.
    if (!attrs->add_string(TD_SLICE_ATTR_LASTMNT, ddm_ufs_get_lastmount(device).c_str()))
        return nullptr;
    if (const int failed = ddm_get_slice_inuse_stats(device.c_str(), attrs->get()); failed != 0)
        debug.print(LS_DBGLVL_ERR,
                    "ddm_get_slice_attributes(): Can't get slice inuse stats for %s, err=%d\n",
                    device.c_str(), failed);
    return attrs->release();
}

// Adds how the slice is used to the caller's list. 0 covers both added data and a slice with no
// data; otherwise an errno value comes back: the host's error or EIO, EINVAL for data of an
// unexpected form, or ENOMEM when adding fails.
extern "C" int ddm_get_slice_inuse_stats(const char* slice, nvlist_t* attrs)
{
    debug.print(LS_DBGLVL_INFO, "ddm_get_slice_inuse_stats(): name=%s\n", slice);
    int err = 0;
    const std::unique_ptr<nvlist_t, velmora::AttrListDeleter> stats(
        dm_get_slice_stats(slice, &err));
    if (!stats) {
        debug.print(LS_DBGLVL_ERR,
                    "ddm_get_slice_stats(): Can't get slice inuse data, for %s, err=%d\n", slice,
                    err);
        // The host may give no list and yet leave err at 0; returning that would look like
        // success.
        return err != 0 ? err : EIO;
    }
    // Only the first two pairs are read, and they must be used_by and then used_name, in that
    // order. Later pairs are ignored.
    nvpair_t* used_by = nvlist_next_nvpair(stats.get(), nullptr);
    nvpair_t* used_name = used_by != nullptr ? nvlist_next_nvpair(stats.get(), used_by) : nullptr;
    // Fewer than two pairs means that no use is recorded, which is a normal answer; the caller's
    // list is left unchanged.
    if (used_name == nullptr) {
        debug.print(LS_DBGLVL_INFO, "ddm_get_slice_inuse_stats(): No inuse data available for %s\n",
                    slice);
        return 0;
    }
    if (std::strcmp(nvpair_name(used_by), "used_by") != 0 ||
        std::strcmp(nvpair_name(used_name), "used_name") != 0) {
        debug.print(LS_DBGLVL_ERR, "ddm_get_slice_inuse_stats(): Problem with inuse data for %s\n",
                    slice);
        return EINVAL;
    }
    // Both will point into stats, so they must not be used after this function returns.
    char* by = nullptr;
    char* name = nullptr;
    if (nvpair_value_string(used_by, &by) != 0 || nvpair_value_string(used_name, &name) != 0 ||
        by == nullptr || name == nullptr) {
        debug.print(LS_DBGLVL_ERR,
                    "ddm_get_slice_inuse_stats(): NULL value for inuse data for %s\n", slice);
        return EINVAL;
    }
    const char* kind = in_use_kind(by);
    if (kind == nullptr) {
        debug.print(LS_DBGLVL_ERR, "ddm_get_slice_inuse_stats(): %s not in table\n", by);
        return EINVAL;
    }
    debug.print(LS_DBGLVL_INFO, "ddm_get_slice_inuse_stats(): used by=%s, data=%s\n", by, name);
    debug.print(LS_DBGLVL_INFO, "ddm_get_slice_inuse_stats(): name_dst=%s \n", kind);
    // Only borrows the caller's list for its add methods. Do not return between here and the
    // release, or the wrapper's destructor would free a list that the caller still holds.
    velmora::AttrList out{attrs};
    const bool added =
        out.add_string(TD_SLICE_ATTR_USEDBY, kind) && out.add_string(TD_SLICE_ATTR_INUSE, name);
    out.release(); // the caller's list
    return added ? 0 : ENOMEM;
}

extern "C" void ddm_free_attr_list(nvlist_t* attrs)
{
    // Null is a caller's mistake here, although the attribute getters can return it; check their
    // result before passing it on.
    if (attrs == nullptr)
        assertion_failed("attrs != NULL");
    nvlist_free(attrs);
}

extern "C" void ddm_free_handle_list(ddm_handle_t* handles)
{
    debug.print(LS_DBGLVL_INFO, "-> ddm_free_handle_list()\n");
    // Has to precede the comparison below: disk_list is null while no disk list is out, so a null
    // argument would match it.
    if (handles == nullptr)
        assertion_failed("h != NULL");
    // The disk list is this layer's own array; the drive list behind it goes back with it.
    if (handles == layer.disk_list) {
        // Matches the new[] in ddm_get_disks. The host's free function must not be given this
        // array, which it did not allocate.
        delete[] handles;
        layer.disk_list = nullptr;
        dm_free_descriptors(layer.ddm_drive_desc);
        // Clearing both pointers is what allows ddm_get_disks to be called again.
        layer.ddm_drive_desc = nullptr;
        return;
    }
    // Anything else is taken to be a list the host allocated, as ddm_get_partitions and
    // ddm_get_slices return.
    dm_free_descriptors(handles);
}
