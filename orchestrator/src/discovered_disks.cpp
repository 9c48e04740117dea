// The disk list: one record for every fixed disk whose geometry can be trusted.
#include "discovery_driver.h"
#include "om_misc.h"

#include "td_api.h"
#include "velmora/attrs.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace velmora::maestral {
namespace {

constexpr std::uint32_t fixed_disk = 1;
constexpr std::uint64_t sector = 512;
constexpr int mib_shift = 20;
constexpr std::uint32_t gib_per_mib = 1024;
constexpr const char* unknown = "unknown";
constexpr const char* bad_geometry = "Ignoring %s because of bad Geometry\n";

struct CtypeName {
    const char* name;
    om_disk_type type;
};
constexpr CtypeName ctypes[] = {
    {"ata", OM_DISK_TYPE_ATA},
    {"scsi", OM_DISK_TYPE_SCSI},
    {"fibre channel", OM_DISK_TYPE_FIBRE},
    {"usb", OM_DISK_TYPE_USB},
};

struct LabelBit {
    std::uint32_t bit;
    om_disk_label label;
};
constexpr LabelBit label_bits[] = {
    {TD_DISK_LABEL_VTOC, OM_DISK_LABEL_VTOC},
    {TD_DISK_LABEL_EFI, OM_DISK_LABEL_EFI},
    {TD_DISK_LABEL_FDISK, OM_DISK_LABEL_FDISK},
};

struct ListFree {
    void operator()(nvlist_t* list) const { td_list_free(list); }
};

bool copy_view(char*& destination, std::optional<std::string_view> text)
{
    if (!text)
        return copy_text(destination, nullptr);
    const std::string owned{*text};
    return copy_text(destination, owned.c_str());
}

std::uint32_t label_of(const AttrView& attrs)
{
    const std::uint32_t bits = attrs.uint32(TD_DISK_ATTR_LABEL).value_or(0);
    for (const auto& row : label_bits)
        if ((bits & row.bit) != 0)
            return row.label;
    return OM_DISK_LABEL_UNKNOWN;
}

// The names first: a failed copy drops the disk with OM_NO_SPACE.
bool copy_names(disk_info& disk, const AttrView& attrs)
{
    const bool copied = copy_view(disk.disk_name, attrs.string(TD_DISK_ATTR_NAME).value_or("")) &&
                        copy_view(disk.disk_volname, attrs.string(TD_DISK_ATTR_VOLNAME)) &&
                        copy_view(disk.disk_devid, attrs.string(TD_DISK_ATTR_DEVID)) &&
                        copy_view(disk.disk_device_path, attrs.string(TD_DISK_ATTR_DEVICEPATH));
    if (!copied)
        set_errno(OM_NO_SPACE);
    return copied;
}

void cap_size(disk_info& disk)
{
    const std::uint32_t usable = om_get_max_usable_disk_size();
    if (disk.disk_size <= usable)
        return;
    disk.disk_size = usable;
    om_debug.print(LS_DBGLVL_WARN,
                   "Disk %s is too big (%luMiB), usable size will be adjusted to %luMiB\n",
                   disk.disk_name, static_cast<unsigned long>(disk.disk_size_total),
                   static_cast<unsigned long>(usable));
    om_debug.log("Disk %s is too big (%luGiB), usable size will be adjusted to %luGiB\n",
                 disk.disk_name, static_cast<unsigned long>(disk.disk_size_total / gib_per_mib),
                 static_cast<unsigned long>(usable / gib_per_mib));
}

// The sizes and the cylinder; false, with the bad-geometry line, when they cannot be trusted.
bool read_geometry(disk_info& disk, const AttrView& attrs)
{
    const std::uint64_t block_size = attrs.uint32(TD_DISK_ATTR_BLOCK_SIZE).value_or(0);
    const auto blocks = attrs.uint64(TD_DISK_ATTR_SIZE);
    if (!blocks || *blocks == 0 || block_size == 0) {
        om_debug.log(bad_geometry, disk.disk_name);
        return false;
    }
    const std::uint64_t bytes = block_size * *blocks;
    disk.disk_size_sec = bytes / sector;
    disk.disk_size_total = static_cast<std::uint32_t>(bytes >> mib_shift);
    disk.disk_size = disk.disk_size_total;
    cap_size(disk);
    const auto heads = attrs.uint32(TD_DISK_ATTR_NHEADS);
    const auto sectors = attrs.uint32(TD_DISK_ATTR_NSECTORS);
    if (!heads || !sectors) {
        om_debug.log(bad_geometry, disk.disk_name);
        return false;
    }
    disk.disk_cyl_size = *heads * *sectors;
    return true;
}

} // namespace

std::unique_ptr<target_disk_info> disk_from_attrs(const AttrView& attrs)
{
    if (attrs.uint32(TD_DISK_ATTR_MTYPE) != fixed_disk)
        return nullptr;
    auto record = std::make_unique<target_disk_info>();
    disk_info& disk = record->dinfo;
    if (!copy_names(disk, attrs))
        return nullptr;
    const auto ctype = attrs.string(TD_DISK_ATTR_CTYPE);
    disk.disk_type = ctype_to_disktype_enum(ctype ? std::string{*ctype}.c_str() : nullptr);
    disk.removable = attrs.has(TD_DISK_ATTR_REMOVABLE) ? 1 : 0;
    disk.label = label_of(attrs);
    if (!read_geometry(disk, attrs))
        return nullptr;
    disk.boot_disk = attrs.has(TD_DISK_ATTR_CURRBOOT) ? 1 : 0;
    if (!copy_view(disk.vendor, attrs.string(TD_DISK_ATTR_VENDOR_ID).value_or(unknown)) ||
        !copy_text(disk.serial_number, unknown)) {
        set_errno(OM_NO_SPACE);
        return nullptr;
    }
    return record;
}

std::uint32_t ctype_to_disktype_enum(const char* ctype)
{
    if (ctype)
        for (const auto& row : ctypes)
            if (std::strcmp(ctype, row.name) == 0)
                return row.type;
    return OM_DISK_TYPE_UNKNOWN;
}

std::unique_ptr<target_disk_info> enumerate_next_disk()
{
    if (td_get_next(TD_OBJ_DISK) != TD_ERR_NONE)
        return nullptr;
    const std::unique_ptr<nvlist_t, ListFree> attrs{td_attributes_get(TD_OBJ_DISK)};
    if (!attrs)
        return nullptr;
    return disk_from_attrs(AttrView{attrs.get()});
}

DiskRecords get_td_disk_info_discover(std::int32_t reported, DiscoveryProgress& progress)
{
    DiskRecords disks;
    if (reported <= 0) {
        set_errno(OM_NO_DISKS_FOUND);
        return disks;
    }
    for (std::int32_t i = 1; i <= reported; ++i) {
        auto disk = enumerate_next_disk();
        if (!disk)
            continue;
        disks.push_back(std::move(disk));
        progress.send(milestone_disks, static_cast<std::int16_t>(i * percent_done / reported));
    }
    progress.finish(milestone_disks);
    return disks;
}

} // namespace velmora::maestral
