// The disk records that callers get: copies of what discovery found, which they free.
#include "discovery_state.h"
#include "om_misc.h"
#include "record_list.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace velmora::maestral {
namespace {

// One MiB short of 2 TiB.
constexpr std::uint32_t max_usable_disk_size = 2097151; // MiB: 2^21 - 1

// Copies every field that callers see; the geometry in sectors stays 0 in a copy. Fails, and
// frees its texts, when a text that callers rely on is missing or could not be copied.
bool copy_disk_info_data(const disk_info& from, disk_info& to)
{
    // The chain stops at the first copy that fails and leaves the later texts untouched. The
    // target must therefore start zeroed, as copy_one's calloc makes it, or the cleanup below
    // would free stray pointers.
    const bool copied =
        copy_text(to.disk_name, from.disk_name) && copy_text(to.disk_volname, from.disk_volname) &&
        copy_text(to.disk_devid, from.disk_devid) &&
        copy_text(to.disk_device_path, from.disk_device_path) &&
        copy_text(to.vendor, from.vendor) && copy_text(to.serial_number, from.serial_number);
    copy_disk_values(from, to);
    to.disk_size_total = from.disk_size_total;
    // The volume name is left out of this test, so a disk without one can still be copied.
    if (copied && to.disk_name && to.vendor && to.serial_number && to.disk_devid &&
        to.disk_device_path)
        return true;
    local_free_disk_info(to);
    return false;
}

disk_info* copy_one(const disk_info& from)
{
    auto* copy = static_cast<disk_info*>(std::calloc(1, sizeof(disk_info)));
    if (copy && copy_disk_info_data(from, *copy))
        return copy;
    // The failed copy has already freed its texts, so only the record itself is left; freeing null
    // is harmless when calloc failed.
    std::free(copy);
    return nullptr;
}

// ListBuilder takes its cleanup as a template argument; this wrapper picks the overload that takes
// a pointer to a list.
void free_list(disk_info* list)
{
    local_free_disk_info(list);
}

using DiskListBuilder = ListBuilder<disk_info, free_list>;

// Appends a copy; false, with OM_NO_SPACE, when it cannot be made.
bool append_copy(DiskListBuilder& list, const disk_info& record)
{
    disk_info* copy = copy_one(record);
    if (!copy) {
        set_errno(OM_NO_SPACE);
        return false;
    }
    list.append(copy);
    return true;
}

} // namespace
} // namespace velmora::maestral

using namespace velmora::maestral;

extern "C" {

// Returns a list of copies that the caller frees with om_free_disk_info, or null with the reason
// in the error number. One failed copy makes the whole call fail, so a partial list is never
// returned.
disk_info* om_get_disk_info(om_handle /*handle*/, int* total)
{
    clear_errno();
    if (const auto refusal = discovery_refusal()) {
        set_errno(refusal);
        return nullptr;
    }
    auto& state = discovery();
    DiskListBuilder list;
    for (const auto& disk : state.system_disks) {
        if (list.count() >= state.disks_total)
            break;
        if (!append_copy(list, disk->dinfo))
            return nullptr;
    }
    // The total is the number of disks the library reported, not the length of the list. With 4
    // reported and 3 kept, the caller gets 4, the list has 3 records and disks_found becomes 3, so
    // walk the list by its next pointers.
    if (total)
        *total = state.disks_total;
    if (list.count() != state.disks_total)
        state.disks_found = list.count();
    return list.release();
}

disk_info* om_duplicate_disk_info(om_handle /*handle*/, disk_info* list)
{
    clear_errno();
    if (!list) {
        set_errno(OM_NULL_ARGUMENT);
        return nullptr;
    }
    DiskListBuilder copy;
    for (const disk_info* record = list; record; record = record->next)
        if (!append_copy(copy, *record))
            return nullptr;
    return copy.release();
}

void om_free_disk_info(om_handle /*handle*/, disk_info* list)
{
    clear_errno();
    local_free_disk_info(list);
}

disk_info** om_convert_linked_disk_info_to_array(om_handle /*handle*/, disk_info* list, int count)
{
    clear_errno();
    if (!list) {
        set_errno(OM_NULL_ARGUMENT);
        return nullptr;
    }
    // At least one entry is asked for, since calloc may return null for a size of zero and that
    // would look like a lack of memory.
    const auto entries = static_cast<std::size_t>(std::max(count, 1));
    auto** array = static_cast<disk_info**>(std::calloc(entries, sizeof(disk_info*)));
    if (!array) {
        set_errno(OM_NO_SPACE);
        return nullptr;
    }
    // The array points at the caller's own records, which must outlive it and are still freed
    // through the list. Entries past the end of the list stay null: a count of 3 over 2 records
    // leaves array[2] null.
    disk_info* record = list;
    for (int index = 0; index < count && record; ++index, record = record->next)
        array[index] = record;
    return array;
}

void om_free_disk_info_array(om_handle /*handle*/, disk_info** array)
{
    if (array && array[0])
        std::free(array);
}

disk_info* om_get_boot_disk(disk_info* list)
{
    for (disk_info* record = list; record; record = record->next)
        if (record->boot_disk)
            return record;
    return nullptr;
}

// A null name ends the loop before the first record, and records without a name are skipped, so
// strcmp never sees null.
disk_info* om_find_disk_by_ctd_name(disk_info* list, const char* name)
{
    for (disk_info* record = list; name && record; record = record->next)
        if (record->disk_name && std::strcmp(record->disk_name, name) == 0)
            return record;
    return nullptr;
}

uint32_t om_get_max_usable_disk_size(void)
{
    return max_usable_disk_size;
}

} // extern "C"
