// The disk-management calls: descriptors for the machine's drives and what their media hold.
#include "attributes.h"
#include "objects.h"
#include "slice_use.h"

#include "host/libdiskmgt.h"

#include <cerrno>
#include <cstring>
#include <string_view>

namespace velmora::diskmgt {
namespace {

// A caller may pass a null errp when it does not want the error number, so the calls below store
// it through here instead of directly.
void set(int* errp, int error)
{
    if (errp != nullptr)
        *errp = error;
}

// The filter is a list ended by -1. A null filter lets every type through, while a list that holds
// nothing but -1 lets none through; {DM_MT_FIXED, -1} keeps fixed disks and drops optical drives.
bool type_wanted(std::uint32_t media_type, const int* filter)
{
    if (filter == nullptr)
        return true;
    for (; *filter != -1; ++filter) {
        if (static_cast<std::uint32_t>(*filter) == media_type)
            return true;
    }
    return false;
}

std::uint32_t media_type(const Drive& drive)
{
    // drives() sets exactly one of the two pointers, so a drive that is not optical has a disk to
    // read below.
    if (drive.optical != nullptr)
        return DM_MT_CDROM;
    return drive.disk->removable ? DM_MT_REMOVABLE : DM_MT_FIXED;
}

void add_media_objects(std::vector<Object>& out, const Drive& drive, dm_desc_type_t type)
{
    // A drive with an empty tray or an unreadable image adds nothing here, though of_drive still
    // lists the drive itself as a DM_DRIVE.
    const auto facts = media_facts(drive);
    if (!facts)
        return;
    if (type == DM_MEDIA) {
        out.push_back({DM_MEDIA, drive.name, {}});
        return;
    }
    // DM_PARTITION and DM_SLICE are the types that get this far, since of_drive sends only them
    // and DM_MEDIA.
    const auto suffixes =
        type == DM_PARTITION ? partition_suffixes(*facts) : slice_suffixes(*facts);
    for (const auto& suffix : suffixes)
        out.push_back({type, drive.name, suffix});
}

// The objects of a type that belong to one drive.
std::vector<Object> of_drive(const Drive& drive, dm_desc_type_t type)
{
    std::vector<Object> out;
    switch (type) {
    case DM_DRIVE:
    case DM_ALIAS:
    case DM_CONTROLLER:
    case DM_BUS:
        out.push_back({type, drive.name, {}});
        break;
    case DM_MEDIA:
    case DM_PARTITION:
    case DM_SLICE:
        add_media_objects(out, drive, type);
        break;
    default:
        break;
    }
    return out;
}

// The host partition of a slice's disk, the one partition that holds slices.
std::vector<Object> host_partition_of(const Drive& drive)
{
    const auto facts = media_facts(drive);
    if (!facts || !facts->label || !facts->table)
        return {};
    // Start and length must both equal those the label gives. With p1 starting at 100 and p2 at
    // 500, a label that says 500 and has p2's count yields p2.
    for (const auto& suffix : partition_suffixes(*facts)) {
        const auto* entry = partition(*facts, suffix);
        if (entry != nullptr && entry->first == facts->label->partition.first &&
            entry->count == facts->label->partition.count)
            return {{DM_PARTITION, drive.name, suffix}};
    }
    return {};
}

// Answers which objects of one type go with an object of another on the same drive. Slices and
// partitions are tied through the host partition alone; other pairs give all that the drive has of
// the wanted type, so a DM_MEDIA leads to each of its partitions.
std::vector<Object> associated(const Object& from, const Drive& drive, dm_desc_type_t type)
{
    if (type == from.type)
        return {};
    // A partition holds the slices only when it is the host partition.
    if (from.type == DM_PARTITION && type == DM_SLICE) {
        // The whole object is compared, suffix included: if p2 is the host partition, p1 of the
        // same drive gets an empty list.
        const auto host = host_partition_of(drive);
        return !host.empty() && host.front() == from ? of_drive(drive, DM_SLICE)
                                                     : std::vector<Object>{};
    }
    if (from.type == DM_SLICE && type == DM_PARTITION)
        return host_partition_of(drive);
    return of_drive(drive, type);
}

bool known_type(int type)
{
    // The test leans on the order of the enumeration, so a type added outside DM_DRIVE to DM_BUS
    // is refused until this line changes.
    return type >= DM_DRIVE && type <= DM_BUS && type != DM_PATH;
}

} // namespace
} // namespace velmora::diskmgt

using namespace velmora;
using namespace velmora::diskmgt;

// Null means an error. A machine with nothing of the type gives a list that holds just the closing
// 0, with the error number left at 0. The caller frees the list with dm_free_descriptors.
extern "C" dm_descriptor_t* dm_get_descriptors(dm_desc_type_t type, int filter[], int* errp)
{
    set(errp, 0);
    if (!known_type(type)) {
        set(errp, EINVAL);
        return nullptr;
    }
    const auto* machine = hostdisk::machine();
    if (machine == nullptr) {
        set(errp, ENODEV);
        return nullptr;
    }
    std::vector<Object> objects;
    for (const auto& drive : drives(*machine)) {
        // The filter counts for drives and media only. A request for DM_SLICE with a filter of
        // removable media still lists the slices of fixed disks.
        if ((type == DM_DRIVE || type == DM_MEDIA) && !type_wanted(media_type(drive), filter))
            continue;
        const auto own = of_drive(drive, type);
        objects.insert(objects.end(), own.begin(), own.end());
    }
    return descriptor_list(objects);
}

extern "C" dm_descriptor_t* dm_get_associated_descriptors(dm_descriptor_t desc, dm_desc_type_t type,
                                                          int* errp)
{
    set(errp, 0);
    const auto object = object_of(desc);
    const auto* machine = hostdisk::machine();
    // An object holds its drive by name, so the drive is looked up again. An unknown descriptor,
    // no machine and a drive that is not found all end in ENODEV, and are tested before the type
    // is.
    const auto drive = object && machine ? drive_named(*machine, object->drive) : std::nullopt;
    if (!drive) {
        set(errp, ENODEV);
        return nullptr;
    }
    if (!known_type(type)) {
        set(errp, EINVAL);
        return nullptr;
    }
    return descriptor_list(associated(*object, *drive, type));
}

// The error starts as ENODEV and is cleared only where a descriptor is returned, so a plain return
// of 0 already carries the right error. Descriptors start at 1, which leaves 0 free to mean
// failure.
extern "C" dm_descriptor_t dm_get_descriptor_by_name(dm_desc_type_t type, char* name, int* errp)
{
    set(errp, ENODEV);
    const auto* machine = hostdisk::machine();
    if (name == nullptr || machine == nullptr)
        return 0;
    if (type == DM_DRIVE || type == DM_ALIAS) {
        if (!drive_named(*machine, name))
            return 0;
        set(errp, 0);
        return descriptor_of({type, name, {}});
    }
    if (type != DM_SLICE && type != DM_PARTITION) {
        set(errp, EINVAL);
        return 0;
    }
    const auto device = hostdisk::device_of_path(name, *machine);
    // The suffix must fit the type asked for: a path that ends in s0 is not found as a
    // DM_PARTITION.
    if (!device || device->suffix.front() != (type == DM_SLICE ? 's' : 'p'))
        return 0;
    const Object object{type, device->disk, device->suffix};
    const auto drive = drive_named(*machine, device->disk);
    // The name alone is not enough. The object must be among those the media holds now, or a slice
    // that the label leaves empty would get a descriptor.
    for (const auto& listed : of_drive(*drive, type)) {
        if (listed == object) {
            set(errp, 0);
            return descriptor_of(object);
        }
    }
    return 0;
}

extern "C" dm_desc_type_t dm_get_type(dm_descriptor_t desc)
{
    const auto object = object_of(desc);
    // The -1 stands for a descriptor that was never handed out, as this call has no errp to say
    // so.
    return object ? object->type : static_cast<dm_desc_type_t>(-1);
}

extern "C" nvlist_t* dm_get_attributes(dm_descriptor_t desc, int* errp)
{
    const auto object = object_of(desc);
    if (!object) {
        set(errp, ENODEV);
        return nullptr;
    }
    int error = 0;
    auto list = attributes_of(*object, error);
    set(errp, error);
    // The caller takes the list over here.
    return list ? list->release() : nullptr;
}

extern "C" char* dm_get_name(dm_descriptor_t desc, int* errp)
{
    const auto object = object_of(desc);
    if (!object) {
        set(errp, ENODEV);
        return nullptr;
    }
    int error = 0;
    const auto name = name_of(*object, error);
    set(errp, error);
    if (!name)
        return nullptr;
    // The copy includes the closing zero byte and comes from new[], so it must go back through
    // dm_free_name and not through free().
    char* copy = new char[name->size() + 1];
    std::memcpy(copy, name->c_str(), name->size() + 1);
    return copy;
}

extern "C" nvlist_t* dm_get_slice_stats(const char* slice, int* errp)
{
    set(errp, 0);
    const auto* machine = hostdisk::machine();
    // Both pointers are tested first because device_of_path takes the machine by reference and a
    // name that must not be null.
    const auto device = slice != nullptr && machine != nullptr
                            ? hostdisk::device_of_path(slice, *machine)
                            : std::nullopt;
    if (!device || device->suffix.front() != 's') {
        set(errp, ENODEV);
        return nullptr;
    }
    auto list = AttrList::make();
    if (!list) {
        set(errp, ENOMEM);
        return nullptr;
    }
    // A slice that nothing uses is not an error: the caller gets a list without used_by and
    // used_name.
    if (const auto use = slice_use(device->name())) {
        if (!list->add_string("used_by", use->used_by.c_str()) ||
            !list->add_string("used_name", use->used_name.c_str())) {
            set(errp, ENOMEM);
            return nullptr;
        }
    }
    return list->release();
}

// Pairs with the new[] in descriptor_list. A null list, as a failed call returns, may be passed
// too.
extern "C" void dm_free_descriptors(dm_descriptor_t* list)
{
    delete[] list;
}

extern "C" void dm_free_descriptor(dm_descriptor_t /*desc*/)
{
    // A descriptor stays valid for the life of the process, so there is nothing to free.
}

extern "C" void dm_free_name(char* name)
{
    delete[] name;
}
