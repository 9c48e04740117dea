// The disk layer: the host's disk-management descriptors of the usable drives, partitions and
// slices, and each object's attribute list in this library's own keys.
#include "td_api.h"

#include "host/bootdev.h"
#include "host/dkio.h"
#include "host/libdiskmgt.h"
#include "host/mnttab.h"
#include "host/vtoc.h"

#include "velmora/attrs.h"
#include "velmora/debug.h"

#include "ls_api.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using velmora::AttrList;

constexpr velmora::DebugWriter debug{"TDDM", 1023};
constexpr std::size_t device_path_room = 1024;
constexpr std::uint32_t linux_swap_type = 0x82;

struct Conversion {
    const char* host;
    const char* ours;
};

constexpr Conversion ddm_disk_attr_conv_tbl[] = {
    {"blocksize", TD_DISK_ATTR_BLOCK_SIZE},
    {"size", TD_DISK_ATTR_SIZE},
    {"mtype", TD_DISK_ATTR_MTYPE},
    {"status", TD_DISK_ATTR_STATUS},
    {"removable", TD_DISK_ATTR_REMOVABLE},
    {"loaded", TD_DISK_ATTR_LOADED},
    {"vendor_id", TD_DISK_ATTR_VENDOR_ID},
    {"product_id", TD_DISK_ATTR_PRODUCT_ID},
    {"opath", TD_DISK_ATTR_OPATH},
    {"nheads", TD_DISK_ATTR_NHEADS},
    {"nsectors", TD_DISK_ATTR_NSECTORS},
    {"label", TD_DISK_ATTR_VOLNAME},
    {nullptr, nullptr},
};

constexpr Conversion ddm_part_attr_conv_tbl[] = {
    {"bootid", TD_PART_ATTR_BOOTID},       {"ptype", TD_PART_ATTR_TYPE},
    {"part_type", TD_PART_ATTR_PART_TYPE}, {"relsect", TD_PART_ATTR_START},
    {"nsectors", TD_PART_ATTR_SIZE},       {nullptr, nullptr},
};

constexpr Conversion ddm_slice_attr_conv_tbl[] = {
    {"index", TD_SLICE_ATTR_INDEX},    {"devt", TD_SLICE_ATTR_DEVT}, {"start", TD_SLICE_ATTR_START},
    {"size", TD_SLICE_ATTR_SIZE},      {"tag", TD_SLICE_ATTR_TAG},   {"flag", TD_SLICE_ATTR_FLAG},
    {"deviceid", TD_SLICE_ATTR_DEVID}, {nullptr, nullptr},
};

constexpr const char* ddm_slice_inuse_conv_tbl[] = {
    "mount",          "lu",           "dump",        "vxvm",          "fs", "vfstab",
    "exported_zpool", "active_zpool", "spare_zpool", "l2cache_zpool",
};

// The layer's state: the host's drive list behind the disk list that is out, and that list.
struct DiskLayer {
    dm_descriptor_t* ddm_drive_desc = nullptr;
    ddm_handle_t* disk_list = nullptr;
};
DiskLayer layer;

[[noreturn]] void assertion_failed(const char* expression)
{
    std::fprintf(stderr, "libscout: assertion failed: %s\n", expression);
    std::abort();
}

struct Fd {
    int fd;
    explicit Fd(const std::string& path) : fd(open(path.c_str(), O_RDONLY | O_NDELAY | O_CLOEXEC))
    {
    }
    ~Fd()
    {
        if (fd >= 0)
            close(fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
};

struct NameDeleter {
    void operator()(char* name) const { dm_free_name(name); }
};
using HostName = std::unique_ptr<char, NameDeleter>;

struct DescriptorsDeleter {
    void operator()(dm_descriptor_t* list) const { dm_free_descriptors(list); }
};
using Descriptors = std::unique_ptr<dm_descriptor_t, DescriptorsDeleter>;

std::unique_ptr<nvlist_t, velmora::AttrListDeleter> host_attributes(dm_descriptor_t d, int& err)
{
    return std::unique_ptr<nvlist_t, velmora::AttrListDeleter>(dm_get_attributes(d, &err));
}

// The first descriptor of that type associated with `d`, or 0 with the error.
dm_descriptor_t first_associated(dm_descriptor_t d, dm_desc_type_t type, int& err)
{
    const Descriptors list(dm_get_associated_descriptors(d, type, &err));
    if (!list)
        return 0;
    if (list.get()[0] == 0 && err == 0)
        err = ENOENT;
    return list.get()[0];
}

std::string base_name(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    return slash != nullptr ? slash + 1 : path;
}

std::string ddm_create_sname_from_dname(const std::string& disk)
{
    return "/dev/rdsk/" + disk + "s0";
}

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
    const std::size_t from =
        bare ? devices + std::strlen("devices") : (devices > 0 ? devices - 1 : 0);
    if (cut <= from || (!bare && devices == 0)) {
        debug.print(LS_DBGLVL_WARN,
                    "Unexpected format of device path %s, resulting path is empty string\n",
                    text.data());
        return std::nullopt;
    }
    return std::string(target.substr(from, cut - from));
}

bool special_matches(const char* special, const std::string& path)
{
    if (const char* colon = std::strrchr(special, ':')) {
        const std::size_t prefix = static_cast<std::size_t>(colon - special);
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
    while (getmntany(table.get(), &entry, &pattern) == 0) {
        if (special_matches(entry.mnt_special, *path)) {
            debug.print(LS_DBGLVL_INFO, "Drive %s is install media. Skipping. ", path->c_str());
            return true;
        }
    }
    return false;
}

bool zfs_volume(dm_descriptor_t drive)
{
    int err = 0;
    const auto attrs = host_attributes(drive, err);
    const auto opath = velmora::AttrView{attrs.get()}.string("opath");
    return attrs && opath && opath->starts_with("/dev/zvol");
}

bool usable_drive(dm_descriptor_t drive)
{
    const auto name = ddm_drive_get_name(drive);
    if (!name || name->find("diskette") != std::string::npos || zfs_volume(drive))
        return false;
    return !ddm_drive_is_cdrom(*name) && !ddm_is_install_media(*name);
}

bool ddm_is_valid_boot_disk(const char* boot_device)
{
    if (boot_device == nullptr)
        assertion_failed("boot_device != NULL");
    const std::string_view path(boot_device);
    const auto slash = path.rfind('/');
    if (path.empty() || slash == std::string_view::npos || slash + 1 >= path.size() ||
        !path.starts_with("/dev/dsk/"))
        return false;
    const Fd device("/dev/rdsk" + std::string(path.substr(slash)));
    dk_cinfo info{};
    return device.fd >= 0 && dkio_get_info(device.fd, &info) == 0 && info.dki_ctype != DKC_CDROM;
}

std::string disk_of_device(std::string name)
{
    const auto p = name.rfind('p');
    if (p != std::string::npos && p != 0 && p + 1 < name.size() &&
        name.find_first_not_of("0123456789", p + 1) == std::string::npos)
        return name.substr(0, name.find('p'));
    if (ddm_is_slice_name(name.c_str()) != 0)
        return name.substr(0, name.find('s'));
    return name;
}

std::optional<std::string> current_boot_disk()
{
    boot_dev** list = nullptr;
    std::optional<std::string> disk;
    if (devfs_bootdev_get_list("/", &list) == DEVFS_SUCCESS && list != nullptr) {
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
    devfs_bootdev_free_list(list);
    return disk;
}

const char* key_of(const Conversion* table, const char* name)
{
    for (; table->host != nullptr; ++table) {
        if (std::strcmp(table->host, name) == 0)
            return table->ours;
    }
    return nullptr;
}

// Carries one typed value over; `type` names it in the messages.
template <typename T, typename Get, typename Add>
bool carry_value(AttrList& out, nvpair_t* pair, const char* key, const char* type, Get get, Add add)
{
    const char* name = nvpair_name(pair);
    T value{};
    if (get(pair, &value) != 0) {
        debug.print(LS_DBGLVL_ERR, "ddm_conv_attr_list(): Can't get %s value from %s\n", type,
                    name);
        return false;
    }
    if ((out.*add)(key, value))
        return true;
    debug.print(LS_DBGLVL_ERR, "ddm_conv_attr_list(): Can't add %s %s to new nvlist\n", type, name);
    return false;
}

bool convert_pair(AttrList& out, nvpair_t* pair, const char* key)
{
    const char* name = nvpair_name(pair);
    switch (nvpair_type(pair)) {
    case DATA_TYPE_BOOLEAN:
        if (out.add_flag(key))
            return true;
        debug.print(LS_DBGLVL_ERR, "ddm_conv_attr_list(): Can't add boolean %s to new nvlist\n",
                    name);
        return false;
    case DATA_TYPE_UINT32:
        return carry_value<std::uint32_t>(out, pair, key, "uint32", nvpair_value_uint32,
                                          &AttrList::add_uint32);
    case DATA_TYPE_UINT64:
        return carry_value<std::uint64_t>(out, pair, key, "uint64", nvpair_value_uint64,
                                          &AttrList::add_uint64);
    case DATA_TYPE_STRING:
        return carry_value<char*>(out, pair, key, "string", nvpair_value_string,
                                  &AttrList::add_string);
    default:
        debug.print(LS_DBGLVL_ERR, "ddm_conv_attr_list(): Unknown attr type for %s\n", name);
        return false;
    }
}

// The host's pairs under this library's keys, in the host's order; any pair that cannot be
// carried over fails the whole conversion once the walk is done.
std::optional<AttrList> ddm_conv_attr_list(nvlist_t* host, const Conversion* table)
{
    auto out = AttrList::make();
    if (!out) {
        debug.print(LS_DBGLVL_ERR, "ddm_conv_attr_list(): Can't alloc new nvlist\n");
        return std::nullopt;
    }
    bool failed = false;
    for (nvpair_t* pair = nvlist_next_nvpair(host, nullptr); pair != nullptr;
         pair = nvlist_next_nvpair(host, pair)) {
        const char* key = key_of(table, nvpair_name(pair));
        if (key == nullptr) {
            debug.print(LS_DBGLVL_INFO, "ddm_conv_attr_list(): %s not in table\n",
                        nvpair_name(pair));
            continue;
        }
        failed = !convert_pair(*out, pair, key) || failed;
    }
    if (failed)
        return std::nullopt;
    return out;
}

std::string text_or_unknown(const velmora::AttrView& attrs, const char* key)
{
    const auto value = attrs.string(key);
    return value ? std::string(*value) : "unknown";
}

bool ddm_drive_set_ctype(dm_descriptor_t drive, AttrList& attrs)
{
    int err = 0;
    std::string ctype = "unknown";
    const auto controller = first_associated(drive, DM_CONTROLLER, err);
    if (controller == 0) {
        debug.print(LS_DBGLVL_ERR,
                    "ddm_drive_get_ctype():Can't get DM_CONTROLLER assoc. w/ DM_DRIVE, err=%d\n",
                    err);
    } else if (const auto host = host_attributes(controller, err); !host) {
        debug.print(LS_DBGLVL_ERR,
                    "ddm_drive_get_ctype():Can't get attr. for DM_CONTROLLER, err=%d\n", err);
    } else {
        ctype = text_or_unknown(velmora::AttrView{host.get()}, "ctype");
    }
    return attrs.add_string(TD_DISK_ATTR_CTYPE, ctype.c_str());
}

bool ddm_drive_set_btype(dm_descriptor_t drive, AttrList& attrs)
{
    int err = 0;
    std::string btype = "unknown";
    const auto bus = first_associated(drive, DM_BUS, err);
    if (bus == 0) {
        debug.print(LS_DBGLVL_INFO,
                    "ddm_drive_get_btype():Can't get DM_BUS assoc. w/ DM_DRIVE, err=%d\n", err);
    } else if (const auto host = host_attributes(bus, err); !host) {
        debug.print(LS_DBGLVL_INFO, "ddm_drive_get_btype():Can't get attr. for DM_BUS, err=%d\n",
                    err);
    } else {
        btype = text_or_unknown(velmora::AttrView{host.get()}, "btype");
    }
    return attrs.add_string(TD_DISK_ATTR_BTYPE, btype.c_str());
}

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
    if (current_boot_disk() == *name && !attrs.add_flag(TD_DISK_ATTR_CURRBOOT))
        return std::nullopt;
    return name;
}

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

nvlist_t* disk_with_media(dm_descriptor_t drive, dm_descriptor_t media)
{
    int err = 0;
    const auto host = host_attributes(media, err);
    if (!host) {
        debug.print(LS_DBGLVL_ERR,
                    "ddm_get_disk_attributes() Can't get attr. for DM_MEDIA, err=%d\n", err);
        return nullptr;
    }
    auto attrs = ddm_conv_attr_list(host.get(), ddm_disk_attr_conv_tbl);
    if (!attrs) {
        debug.print(LS_DBGLVL_ERR,
                    "ddm_get_disk_attributes() Can't convert nvlist to libscout namespace\n");
        return nullptr;
    }
    const auto name = add_name(drive, *attrs);
    if (!name || !add_identity(drive, *name, *attrs) || !add_drive_texts(drive, *attrs) ||
        !ddm_drive_set_ctype(drive, *attrs))
        return nullptr;
    const velmora::AttrView media_view{host.get()};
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

nvlist_t* disk_without_media(dm_descriptor_t drive)
{
    int err = 0;
    const auto host = host_attributes(drive, err);
    if (!host) {
        debug.print(LS_DBGLVL_ERR,
                    "ddm_get_disk_attributes(): Can't get attr. for DM_DRIVE, err=%d\n", err);
        return nullptr;
    }
    auto attrs = ddm_conv_attr_list(host.get(), ddm_disk_attr_conv_tbl);
    if (!attrs) {
        debug.print(LS_DBGLVL_ERR,
                    "ddm_get_disk_attributes() Can't convert nvlist to libscout namespace\n");
        return nullptr;
    }
    if (!add_name(drive, *attrs) || !ddm_drive_set_ctype(drive, *attrs) ||
        !ddm_drive_set_btype(drive, *attrs))
        return nullptr;
    return attrs->release();
}

// The device's base name, added under `key`; the host's device name in `device`.
bool add_device_name(dm_descriptor_t d, AttrList& attrs, const char* key, const char* what,
                     std::string& device)
{
    int err = 0;
    const HostName name(dm_get_name(d, &err));
    if (!name) {
        debug.print(LS_DBGLVL_ERR, "ddm_get_%s_attributes(): Can't get %s name,err=%d\n",
                    what[0] == 'p' ? "partition" : "slice", what, err);
        return false;
    }
    device = name.get();
    if (!attrs.add_string(key, base_name(name.get()).c_str())) {
        debug.print(LS_DBGLVL_ERR, "ddm_get_%s_attributes(): Can't get %s bname\n",
                    what[0] == 'p' ? "partition" : "slice", what);
        return false;
    }
    return true;
}

// Reads `size` bytes at `offset`; a short read counts as a failed one.
bool read_exactly(int fd, off_t offset, char* out, std::size_t size, bool second_seek)
{
    if (lseek(fd, offset, SEEK_SET) < 0) {
        debug.print(LS_DBGLVL_ERR,
                    second_seek ? "ddm_is_linux_swap():lseek() failed, errno=%d\n"
                                : "ddm_is_linux_swap(): lseek() failed, errno=%d\n",
                    errno);
        return false;
    }
    if (read(fd, out, size) != static_cast<ssize_t>(size)) {
        debug.print(LS_DBGLVL_ERR, "ddm_is_linux_swap(): read() failed, errno=%d\n", errno);
        return false;
    }
    return true;
}

bool ddm_is_linux_swap(const std::string& device)
{
    constexpr off_t first_page = 4096;
    constexpr off_t last_page = 8 * 1024 * 1024;
    constexpr std::size_t block = 512;
    const Fd partition(device);
    if (partition.fd < 0) {
        debug.print(LS_DBGLVL_ERR, "ddm_is_linux_swap(): open(%s) failed\n", device.c_str());
        return false;
    }
    std::array<char, block> buffer{};
    for (off_t page = first_page; page <= last_page; page *= 2) {
        if (!read_exactly(partition.fd, page - static_cast<off_t>(block), buffer.data(), block,
                          false))
            return false;
        if (std::memcmp(buffer.data() + 502, "SWAP-SPACE", 10) == 0) {
            debug.print(LS_DBGLVL_INFO, "ddm_is_linux_swap(): Linux SWAPv0 found, ps=0x%X\n",
                        static_cast<unsigned>(page));
            return true;
        }
        if (std::memcmp(buffer.data() + 502, "SWAPSPACE", 9) == 0) {
            debug.print(LS_DBGLVL_INFO, "ddm_is_linux_swap(): Linux SWAPv1 found, ps=0x%X\n",
                        static_cast<unsigned>(page));
            return true;
        }
    }
    if (!read_exactly(partition.fd, 1024, buffer.data(), block, true))
        return false;
    if (std::memcmp(buffer.data(), "SWA", 3) == 0) {
        debug.print(LS_DBGLVL_INFO, "ddm_is_linux_swap(): Linux SWAPv1 found, ps=0\n");
        return true;
    }
    return false;
}

// The last mount point in the slice's UFS superblock, or the empty text.
std::string ddm_ufs_get_lastmount(const std::string& device)
{
    constexpr off_t superblock_at = 8192;
    constexpr std::size_t superblock_size = 8192;
    constexpr std::size_t magic_at = 1372;
    constexpr std::uint32_t magic = 0x011954;
    constexpr std::size_t mount_at = 212;
    constexpr std::size_t mount_size = 512;
    const Fd slice("/dev/rdsk/" + base_name(device.c_str()));
    std::vector<char> block(superblock_size);
    std::uint32_t found = 0;
    if (slice.fd >= 0 && pread(slice.fd, block.data(), block.size(), superblock_at) ==
                             static_cast<ssize_t>(block.size())) {
        std::memcpy(&found, block.data() + magic_at, sizeof found);
        const char* mount = block.data() + mount_at;
        const auto length = strnlen(mount, mount_size);
        if (found == magic && mount[0] == '/' && length < mount_size) {
            std::string text(mount, length);
            return text.starts_with("/a/") ? text.substr(2) : text;
        }
    }
    debug.print(LS_DBGLVL_INFO, "ddm_get_slice_attributes(): Can't get last mntpt for %s\n",
                device.c_str());
    return {};
}

const char* in_use_kind(const char* used_by)
{
    for (const char* kind : ddm_slice_inuse_conv_tbl) {
        if (std::strcmp(kind, used_by) == 0)
            return kind;
    }
    return nullptr;
}

} // namespace

extern "C" int ddm_is_slice_name(const char* name)
{
    const std::string_view text(name);
    const auto size = text.size();
    if (size < 3 || text.find('/') != std::string_view::npos)
        return 0;
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (text[size - 2] == 's' && digit(text[size - 1]))
        return 1;
    return size > 3 && text[size - 3] == 's' && (text[size - 2] == '0' || text[size - 2] == '1')
               ? 1
               : 0;
}

extern "C" ddm_handle_t* ddm_get_disks(void)
{
    debug.print(LS_DBGLVL_INFO, "-> ddm_get_disks()\n");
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
    auto* disks = new (std::nothrow) ddm_handle_t[count + 1]{};
    if (disks == nullptr) {
        debug.print(LS_DBGLVL_ERR, "malloc() OOM :-(\n");
        debug.print(LS_DBGLVL_ERR, "Couldn't filter the disks\n");
        dm_free_descriptors(layer.ddm_drive_desc);
        layer.ddm_drive_desc = nullptr;
        return nullptr;
    }
    std::size_t kept = 0;
    for (std::size_t at = 0; at < count; ++at) {
        if (usable_drive(layer.ddm_drive_desc[at]))
            disks[kept++] = layer.ddm_drive_desc[at];
    }
    layer.disk_list = disks;
    return disks;
}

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
    auto* partitions = dm_get_associated_descriptors(media, DM_PARTITION, &err);
    if (partitions == nullptr)
        debug.print(LS_DBGLVL_ERR,
                    "ddm_get_partitions(): No DM_PARTITION assoc. w/ DM_MEDIA,err=%d\n", err);
    return (partitions);
}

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
    int err = 0;
    const auto host = host_attributes(partition, err);
    if (!host) {
        debug.print(LS_DBGLVL_ERR, "ddm_get_partition_attributes(): Can't get part attr,err=%d\n",
                    err);
        return nullptr;
    }
    auto attrs = ddm_conv_attr_list(host.get(), ddm_part_attr_conv_tbl);
    if (!attrs) {
        debug.print(LS_DBGLVL_ERR,
                    "ddm_get_partition_attributes() Can't convert nvlist to libscout namespace\n");
        return nullptr;
    }
    std::string device;
    if (!add_device_name(partition, *attrs, TD_PART_ATTR_NAME, "part", device))
        return nullptr;
    // Only a partition of the Linux swap type is read for its signature.
    const bool swap =
        attrs->view().uint32(TD_PART_ATTR_TYPE) == linux_swap_type && ddm_is_linux_swap(device);
    if (!attrs->add_uint32(TD_PART_ATTR_CONTENT, swap ? TD_PART_CONTENT_LINUX_SWAP : 0))
        return nullptr;
    return attrs->release();
}

extern "C" nvlist_t* ddm_get_slice_attributes(ddm_handle_t slice)
{
    int err = 0;
    const auto host = host_attributes(slice, err);
    if (!host) {
        debug.print(LS_DBGLVL_ERR, "ddm_get_slice_attributes(): Can't get slice attr,err=%d\n",
                    err);
        return nullptr;
    }
    auto attrs = ddm_conv_attr_list(host.get(), ddm_slice_attr_conv_tbl);
    if (!attrs) {
        debug.print(LS_DBGLVL_ERR,
                    "ddm_get_slice_attributes() Can't convert nvlist to libscout namespace\n");
        return nullptr;
    }
    std::string device;
    if (!add_device_name(slice, *attrs, TD_SLICE_ATTR_NAME, "slice", device))
        return nullptr;
    if (!attrs->add_string(TD_SLICE_ATTR_LASTMNT, ddm_ufs_get_lastmount(device).c_str()))
        return nullptr;
    if (const int failed = ddm_get_slice_inuse_stats(device.c_str(), attrs->get()); failed != 0)
        debug.print(LS_DBGLVL_ERR,
                    "ddm_get_slice_attributes(): Can't get slice inuse stats for %s, err=%d\n",
                    device.c_str(), failed);
    return attrs->release();
}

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
        return err != 0 ? err : EIO;
    }
    nvpair_t* used_by = nvlist_next_nvpair(stats.get(), nullptr);
    nvpair_t* used_name = used_by != nullptr ? nvlist_next_nvpair(stats.get(), used_by) : nullptr;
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
    velmora::AttrList out{attrs};
    const bool added =
        out.add_string(TD_SLICE_ATTR_USEDBY, kind) && out.add_string(TD_SLICE_ATTR_INUSE, name);
    out.release(); // the caller's list
    return added ? 0 : ENOMEM;
}

extern "C" void ddm_free_attr_list(nvlist_t* attrs)
{
    if (attrs == nullptr)
        assertion_failed("attrs != NULL");
    nvlist_free(attrs);
}

extern "C" void ddm_free_handle_list(ddm_handle_t* handles)
{
    debug.print(LS_DBGLVL_INFO, "-> ddm_free_handle_list()\n");
    if (handles == nullptr)
        assertion_failed("h != NULL");
    // The disk list is this layer's own array; the drive list behind it goes back with it.
    if (handles == layer.disk_list) {
        delete[] handles;
        layer.disk_list = nullptr;
        dm_free_descriptors(layer.ddm_drive_desc);
        layer.ddm_drive_desc = nullptr;
        return;
    }
    dm_free_descriptors(handles);
}
