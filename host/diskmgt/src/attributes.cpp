/*
 * Answers two questions about a disk management object: its attributes, as a typed list, and its
 * name. Both start by finding the object's drive in the machine's configuration. attributes_of
 * then has add_object choose the attributes by type, and the medium is read only after drive,
 * controller and bus objects have been answered. Errors travel in the error argument, which
 * attributes_of and name_of first set to 0. If add_object fails with error still 0, the list could
 * not be extended, and the caller gets ENOMEM.
 */
#include "attributes.h"

#include "velmora/device_names.h"
#include "velmora/host/label/geometry.h"

#include <sys/stat.h>

#include <algorithm>

#include <cerrno>

namespace velmora::diskmgt {
namespace {

constexpr std::uint32_t block_size = 512;
constexpr const char* bus_type = "pci";

std::uint32_t media_type(const Drive& drive)
{
    if (drive.optical != nullptr)
        return DM_MT_CDROM;
    // With optical null, disk must be set, as it is dereferenced here.
    return drive.disk->removable ? DM_MT_REMOVABLE : DM_MT_FIXED;
}

bool removable(const Drive& drive)
{
    return drive.optical != nullptr || drive.disk->removable;
}

// device_id builds on this text, so a change here changes the ids as well.
std::string product(const Drive& drive)
{
    if (drive.optical != nullptr)
        return "DVD drive";
    switch (drive.controller) {
    case Controller::scsi:
        return "SCSI disk";
    case Controller::usb:
        return "USB disk";
    case Controller::ata:
        break;
    }
    return "ATA disk";
}

std::string vendor()
{
    const auto* machine = hostdisk::machine();
    return machine != nullptr ? machine->vendor : "unknown";
}

bool add_drive(AttrList& list, const Drive& drive)
{
    bool ok = list.add_uint32("status", DM_DISK_UP) &&
              list.add_uint32("drvtype", media_type(drive)) &&
              list.add_string("vendor_id", vendor().c_str()) &&
              list.add_string("product_id", product(drive).c_str()) &&
              list.add_string("opath", ("/dev/rdsk/" + drive.name + "p0").c_str());
    if (removable(drive))
        ok = ok && list.add_flag("removable");
    return ok;
}

bool add_media(AttrList& list, const Drive& drive, const MediaFacts& facts)
{
    // The size is in blocks of 512: 1073741824 bytes become 2097152.
    bool ok = list.add_uint32("blocksize", block_size) &&
              list.add_uint64("size", facts.bytes / block_size) &&
              list.add_uint32("mtype", media_type(drive)) && list.add_flag("loaded");
    if (removable(drive))
        ok = ok && list.add_flag("removable");
    if (drive.disk != nullptr) {
        ok = ok && list.add_uint32("nheads", static_cast<std::uint32_t>(drive.disk->heads)) &&
             list.add_uint32("nsectors", static_cast<std::uint32_t>(drive.disk->sectors));
    }
    // drive.disk is dereferenced in this branch, so a label must come with a disk and not with an
    // optical drive.
    if (facts.label) {
        const auto cylinders = host::partition_geometry(facts.label->partition.count,
                                                        hostdisk::geometry_of(*drive.disk));
        // When no geometry can be worked out the attribute is left out, and the call can still
        // succeed.
        if (cylinders)
            ok = ok && list.add_uint32("ncylinders", cylinders->data_cylinders);
        if (facts.label->stored && !facts.label->vtoc.volume.empty())
            ok = ok && list.add_string("label", facts.label->vtoc.volume.c_str());
    }
    // A GPT disk carries a protective entry in its primary table, so that table does not count as
    // an fdisk one.
    const bool protective =
        facts.table &&
        std::any_of(facts.table->primary.begin(), facts.table->primary.end(),
                    [](const host::Partition& p) { return p.type == host::type_gpt_protective; });
    if (facts.table && !protective)
        ok = ok && list.add_flag("fdisk");
    if (facts.gpt)
        ok = ok && list.add_flag("efi");
    return ok;
}

std::uint32_t kind_of(const MediaFacts& facts, const host::Partition& entry)
{
    for (const auto& logical : facts.table->logical) {
        // Compared by address, so entry must be a reference into facts.table and not a copy; a
        // copied logical partition would be reported as primary or extended.
        if (&logical == &entry)
            return DM_LOGICAL;
    }
    return entry.extended() ? DM_EXTENDED : DM_PRIMARY;
}

bool add_partition(AttrList& list, const MediaFacts& facts, const host::Partition& entry)
{
    return list.add_uint32("bootid", entry.boot) && list.add_uint32("ptype", entry.type) &&
           list.add_uint32("part_type", kind_of(facts, entry)) &&
           list.add_uint32("relsect", static_cast<std::uint32_t>(entry.first)) &&
           list.add_uint32("nsectors", static_cast<std::uint32_t>(entry.count)) &&
           list.add_uint32("bcyl", entry.first_chs.cylinder) &&
           list.add_uint32("bhead", entry.first_chs.head) &&
           list.add_uint32("bsect", entry.first_chs.sector) &&
           list.add_uint32("ecyl", entry.last_chs.cylinder) &&
           list.add_uint32("ehead", entry.last_chs.head) &&
           list.add_uint32("esect", entry.last_chs.sector);
}

std::uint64_t device_number(const std::string& device)
{
    struct stat node {};
    // st_rdev is the number of the device itself, where st_dev would be that of the file system
    // holding the node. 0 stands for a device that stat cannot reach.
    return stat(("/dev/dsk/" + device).c_str(), &node) == 0 ? node.st_rdev : 0;
}

bool add_slice(AttrList& list, const Drive& drive, const MediaFacts& facts, std::size_t index)
{
    const auto& slice = facts.label->vtoc.slices[index];
    return list.add_uint32("index", static_cast<std::uint32_t>(index)) &&
           list.add_uint64("devt", device_number(drive.name + "s" + std::to_string(index))) &&
           list.add_uint64("start", slice.first) && list.add_uint64("size", slice.count) &&
           list.add_uint32("tag", slice.tag) && list.add_uint32("flag", slice.flags) &&
           list.add_string("deviceid", device_id(drive).c_str());
}

struct Found {
    Drive drive;
    // Left empty by find and filled by add_object, so looking up a name reads no medium.
    std::optional<MediaFacts> facts;
};

std::optional<Found> find(const Object& object, int& error)
{
    const auto* machine = hostdisk::machine();
    // No loaded machine and an unknown drive give the same answer, ENODEV.
    auto drive = machine != nullptr ? drive_named(*machine, object.drive) : std::nullopt;
    if (!drive) {
        error = ENODEV;
        return std::nullopt;
    }
    return Found{*drive, std::nullopt};
}

std::optional<std::size_t> slice_index(const MediaFacts& facts, const std::string& suffix)
{
    // Only a suffix listed for this medium is converted, so s7 gives 7 when slice 7 is listed and
    // nothing otherwise.
    for (const auto& listed : slice_suffixes(facts)) {
        if (listed == suffix)
            return std::stoul(suffix.substr(1));
    }
    return std::nullopt;
}

bool add_object(AttrList& list, const Object& object, Found& found, int& error)
{
    const auto& drive = found.drive;
    // These types need no medium, so they are answered even for a drive whose medium cannot be
    // read.
    switch (object.type) {
    case DM_DRIVE:
        return add_drive(list, drive);
    case DM_CONTROLLER:
        return list.add_string("ctype", controller_name(drive.controller));
    case DM_BUS:
        return list.add_string("btype", bus_type);
    default:
        break;
    }
    found.facts = media_facts(drive);
    if (!found.facts) {
        error = ENODEV;
        return false;
    }
    const auto& facts = *found.facts;
    if (object.type == DM_MEDIA)
        return add_media(list, drive, facts);
    if (object.type == DM_PARTITION) {
        const auto* entry = partition(facts, object.suffix);
        if (entry == nullptr)
            error = ENODEV;
        return entry != nullptr && add_partition(list, facts, *entry);
    }
    if (object.type == DM_SLICE) {
        const auto index = slice_index(facts, object.suffix);
        if (!index)
            error = ENODEV;
        return index && add_slice(list, drive, facts, *index);
    }
    // Reached for types with no attributes here, after the medium has been read; without media
    // facts the answer is ENODEV instead.
    error = EINVAL;
    return false;
}

} // namespace

std::string device_id(const Drive& drive)
{
    // With vendor unknown, an ATA disk c0t0d0 gives id1,cmdk@Aunknown_ATA_disk=c0t0d0 once blanks
    // are replaced.
    auto text = "id1," + std::string(drive.optical != nullptr ? "sd" : "cmdk") + "@A" + vendor() +
                "_" + product(drive) + "=" + drive.name;
    for (auto& c : text) {
        if (c == ' ')
            c = '_';
    }
    return text;
}

std::optional<AttrList> attributes_of(const Object& object, int& error)
{
    error = 0;
    auto found = find(object, error);
    if (!found)
        return std::nullopt;
    auto list = AttrList::make();
    if (!list) {
        error = ENOMEM;
        return std::nullopt;
    }
    if (!add_object(*list, object, *found, error)) {
        // Keeps a more exact error that add_object has set.
        if (error == 0)
            error = ENOMEM;
        return std::nullopt;
    }
    return list;
}

std::optional<std::string> name_of(const Object& object, int& error)
{
    error = 0;
    const auto found = find(object, error);
    if (!found)
        return std::nullopt;
    switch (object.type) {
    case DM_DRIVE:
        return device_id(found->drive);
    case DM_ALIAS:
    case DM_MEDIA:
        return found->drive.name;
    case DM_PARTITION:
    case DM_SLICE:
        // Only the drive was looked up, so the name is given whether or not the medium holds such
        // a partition or slice.
        return "/dev/dsk/" + object.drive + object.suffix;
    case DM_CONTROLLER:
        return controller_key(found->drive);
    case DM_BUS:
        // Gives pci0 whatever the drive.
        return std::string(bus_type) + "0";
    default:
        error = EINVAL;
        return std::nullopt;
    }
}

} // namespace velmora::diskmgt
