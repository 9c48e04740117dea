// The fdisk target that the instantiation library executes, made from the committed table.
#include "borrowed_list.h"
#include "disk_util.h"
#include "install_target.h"
#include "om_misc.h"
#include "partition_table.h"
#include "sizing.h"

#include "ti_api.h"

#include <array>
#include <cstring>

namespace velmora::maestral {
namespace {

// What fits below the recommended size before swap and dump no longer do.
constexpr std::uint64_t swap_and_dump_allowance = 1024; // MiB

// The table the attributes are made from: choose_table picks it and convert_legacy may swap it for
// the committed one. The pointer is borrowed; the disk description it came from keeps ownership.
struct Source {
    disk_partition_info* table = nullptr;
    bool preserve_all = false; // nothing was committed: the disk stays as it is
};

// A committed target wins over the discovered disk even when it has no table: that case fails with
// OM_NO_PARTITION_FOUND instead of falling back to the discovered layout. The argument is looked
// at when nothing was committed.
std::optional<Source> choose_table(target_disk_info& disk)
{
    if (target_disk_info* target = committed_target()) {
        om_debug.log("Disk was changed\n");
        if (!target->dparts) {
            om_debug.log("Configuration of new partitions not available\n");
            set_errno(OM_NO_PARTITION_FOUND);
            return std::nullopt;
        }
        return Source{target->dparts.get(), false};
    }
    om_debug.log("Disk is not changed\n");
    if (!disk.dparts) {
        om_debug.log("Disk is empty - doesn't contain partitions\n");
        set_errno(OM_NO_PARTITION_FOUND);
        return std::nullopt;
    }
    return Source{disk.dparts.get(), true};
}

// A legacy install partition becomes Brenvik2; the discovered table is committed first when
// nothing was, since the conversion is a change.
bool convert_legacy(Source& source, int slot)
{
    om_debug.log("Disk contains legacy Brenvik partition. It will be converted to Brenvik2\n");
    if (!committed_target()) {
        om_debug.print(LS_DBGLVL_INFO, "committed_disk_target == NULL, copy of original partition "
                                       "configuration will be created\n");
        // This has to succeed before anything is edited, since the lines below take the table from
        // the committed target. On failure the source is left as it was.
        if (om_set_disk_partition_info(0, source.table) != 0) {
            om_debug.print(LS_DBGLVL_ERR, "Couldn't duplicate partition configuration\n");
            return false;
        }
        // From here the edit goes to the committed table, the one add_table_keys reads. Changing
        // the discovered table instead would alter the record that same_partition compares
        // against.
        source.table = committed_target()->dparts.get();
    }
    source.table->pinfo[slot].partition_type = OM_PTYPE_BRENVIK2;
    // With the flag still set, add_table_keys would stop after its all-true preserve array and the
    // new type would not be sent.
    source.preserve_all = false;
    return true;
}

// The answer goes into the shared install target, not into the attribute list. Both sizes are in
// MiB.
void decide_swap_and_dump(const partition_info& install)
{
    const std::uint64_t recommended = om_get_recommended_size(nullptr, nullptr);
    om_debug.print(LS_DBGLVL_INFO, "Recommended disk size is %llu MiB\n",
                   static_cast<unsigned long long>(recommended));
    om_debug.print(LS_DBGLVL_INFO, "Install partition size = %lu MiB\n",
                   static_cast<unsigned long>(install.partition_size));
    auto& target = install_target();
    // With a recommended size of 8192 MiB the limit is 7168: a partition of 7168 MiB gets swap and
    // dump, one of 7167 MiB does not.
    if (install.partition_size < recommended - swap_and_dump_allowance) {
        om_debug.print(LS_DBGLVL_INFO,
                       "Install partition is too small, swap&dump won't be created\n");
        target.create_swap_and_dump = 0;
    } else {
        om_debug.print(LS_DBGLVL_INFO,
                       "Size of install partition is sufficient for creating swap&dump\n");
        target.create_swap_and_dump = 1;
    }
}

// Returns -1 so that a caller can log, set OM_NO_SPACE and fail in one return statement. The text
// is passed as an argument, so a percent sign in it is not read as a format.
int no_space(const char* line)
{
    om_debug.log("%s", line);
    set_errno(OM_NO_SPACE);
    return -1;
}

// Parallel arrays with one element per slot of the table. All start at zero, so a slot that
// build_arrays skips goes out with a zero type, start and size.
struct Arrays {
    std::array<std::uint8_t, OM_NUMPART> ids{};
    std::array<std::uint8_t, OM_NUMPART> active{};
    std::array<std::uint64_t, OM_NUMPART> rsects{};
    std::array<std::uint64_t, OM_NUMPART> numsects{};
    std::array<boolean_t, OM_NUMPART> preserve{};
};

// An entry is kept on the disk only where the discovered one is the same partition, sector for
// sector: the instantiation library matches it by its first sector and size.
bool same_partition(const partition_info& entry, const partition_info& discovered)
{
    // The comparison is in sectors, not in the rounded MiB fields: an entry resized from 4096000
    // to 4095999 sectors is no longer the same partition.
    return entry.partition_type == discovered.partition_type &&
           entry.partition_offset_sec == discovered.partition_offset_sec &&
           entry.partition_size_sec == discovered.partition_size_sec;
}

// Unused entries are logged too, so the line number in brackets matches the slot index in the
// arrays.
void log_committed(const disk_partition_info& table, int slots)
{
    om_debug.print(LS_DBGLVL_INFO, "Committed partition LBA information\n");
    for (int slot = 0; slot < slots; ++slot) {
        const auto& entry = table.pinfo[slot];
        om_debug.print(LS_DBGLVL_INFO,
                       "[%d] pos=%d, id=%02X, beg=%llu(%lu MiB), size=%llu(%lu MiB)\n", slot,
                       entry.partition_id, entry.partition_type,
                       static_cast<unsigned long long>(entry.partition_offset_sec),
                       static_cast<unsigned long>(entry.partition_offset),
                       static_cast<unsigned long long>(entry.partition_size_sec),
                       static_cast<unsigned long>(entry.partition_size));
    }
}

// Every used entry goes into the arrays, by its type: an entry under one MiB is a partition too.
Arrays build_arrays(const disk_partition_info& table, const disk_partition_info* discovered,
                    int slots)
{
    Arrays arrays;
    // Entries keep their slot: with slots 0 and 2 in use, element 1 stays zero and nothing moves
    // forward. The library's arrays and the table can therefore be compared index by index.
    for (int slot = 0; slot < slots; ++slot) {
        const auto& entry = table.pinfo[slot];
        if (!is_used_partition(entry))
            continue;
        arrays.ids[slot] = entry.partition_type;
        arrays.rsects[slot] = entry.partition_offset_sec;
        arrays.numsects[slot] = entry.partition_size_sec;
        // The discovered entry is taken from the same slot, so a partition that moved to another
        // slot is not kept even with equal sectors. On a disk without a discovered table nothing
        // is kept.
        const bool kept = discovered && same_partition(entry, discovered->pinfo[slot]);
        arrays.preserve[slot] = kept ? B_TRUE : B_FALSE;
    }
    return arrays;
}

int add_explicit_arrays(BorrowedList& list, const Arrays& arrays, int slots)
{
    // Each array is cut to this length, the number that TI_ATTR_FDISK_PART_NUM announces. It must
    // not exceed OM_NUMPART, the size of the arrays behind it.
    const auto count = static_cast<std::size_t>(slots);
    // The first failure ends the sequence, and the attributes added before it stay in the list.
    if (!list->add_uint8_array(TI_ATTR_FDISK_PART_IDS, {arrays.ids.data(), count}))
        return no_space("Couldn't add FDISK_PART_IDS attr\n");
    if (!list->add_uint8_array(TI_ATTR_FDISK_PART_ACTIVE, {arrays.active.data(), count}))
        return no_space("Couldn't add FDISK_PART_ACTIVE attr\n");
    if (!list->add_uint64_array(TI_ATTR_FDISK_PART_RSECTS, {arrays.rsects.data(), count}))
        return no_space("Couldn't add FDISK_PART_RSECTS attr\n");
    if (!list->add_uint64_array(TI_ATTR_FDISK_PART_NUMSECTS, {arrays.numsects.data(), count}))
        return no_space("Couldn't add FDISK_PART_NUMSECTS attr\n");
    if (!list->add_boolean_array(TI_ATTR_FDISK_PART_PRESERVE, {arrays.preserve.data(), count}))
        return no_space("Couldn't add FDISK_PART_PRESERVE attr\n");
    return 0;
}

// These keys are needed for a whole disk and for a partitioned one alike, so they go in before the
// caller decides whether table keys follow.
int add_whole_disk_keys(BorrowedList& list, const char* disk_name)
{
    const int whole_disk = install_target().whole_disk;
    if (!list->add_uint32(TI_ATTR_TARGET_TYPE, TI_TARGET_TYPE_FDISK))
        return no_space("Couldn't add TI_ATTR_TARGET_TYPE tonvlist\n");
    if (!list->add_string(TI_ATTR_FDISK_DISK_NAME, disk_name))
        return no_space("Couldn't add FDISK_DISK_NAME attr\n");
    if (!list->add_boolean(TI_ATTR_FDISK_WDISK_FL, whole_disk != 0))
        return no_space("Couldn't add WDISK_FL attr\n");
    om_debug.log("whole_disk = %d\n", whole_disk);
    om_debug.log("diskname set = %s\n", disk_name);
    return 0;
}

int add_table_keys(BorrowedList& list, const Source& source, target_disk_info& disk,
                   const char* disk_name, int slots)
{
    // The count precedes both branches, because the preserve array is sent with this length
    // whether or not the table changed.
    if (!list->add_uint16(TI_ATTR_FDISK_PART_NUM, static_cast<std::uint16_t>(slots)))
        return no_space("Couldn't add FDISK_PART_NAME attr\n");
    // For an untouched disk the preserve flags are enough: types, starts and sizes are left out,
    // and no committed target is needed.
    if (source.preserve_all) {
        om_debug.log("No changes will be done to the partition table\n");
        std::array<boolean_t, OM_NUMPART> all{};
        all.fill(B_TRUE);
        if (!list->add_boolean_array(TI_ATTR_FDISK_PART_PRESERVE,
                                     {all.data(), static_cast<std::size_t>(slots)}))
            return no_space("Couldn't add FDISK_PART_PRESERVE attr\n");
        return 0;
    }
    // The committed target must describe the disk the caller named, or its layout would be applied
    // to another one. The null tests stand before strcmp because it cannot take a null name.
    const target_disk_info* target = committed_target();
    if (!target || !target->dparts || !target->dinfo.disk_name ||
        std::strcmp(target->dinfo.disk_name, disk_name) != 0)
        return -1;
    log_committed(*target->dparts, slots);
    const Arrays arrays = build_arrays(*target->dparts, disk.dparts.get(), slots);
    if (add_explicit_arrays(list, arrays, slots) != 0)
        return -1;
    clear_errno();
    return 0;
}

} // namespace
} // namespace velmora::maestral

using namespace velmora::maestral;

extern "C" int om_set_fdisk_target_attrs(nvlist_t* list, const char* disk_name)
{
    const target_disk_info* committed = committed_target();
    // The number is fixed before convert_legacy can create a committed table, so a conversion of
    // an uncommitted disk still uses FD_NUMPART.
    const int slots =
        committed && committed->dparts ? slots_in_use(*committed->dparts) : FD_NUMPART;
    // Cleared ahead of the lookups, which set the error number when they fail; clearing it later
    // would wipe their reason.
    clear_errno();
    target_disk_info* disk = find_disk_by_name(disk_name);
    if (!disk) {
        om_debug.log("Bad target disk name\n");
        return -1;
    }
    auto source = choose_table(*disk);
    if (!source)
        return -1;
    // The search runs for a whole-disk installation as well, so that case also fails when the
    // table has no install partition.
    const int slot = install_partition_slot(*source->table, slots);
    if (slot < 0) {
        om_debug.log("Disk doesn't contain valid Brenvik partition\n");
        set_errno(OM_NO_PARTITION_FOUND);
        return -1;
    }
    om_debug.log("Disk contains valid Brenvik partition\n");
    if (source->table->pinfo[slot].partition_type == OM_PTYPE_BRENVIK &&
        !convert_legacy(*source, slot))
        return -1;
    // The entry is read through source again, since convert_legacy may have pointed it at another
    // table. The slot index holds for both.
    decide_swap_and_dump(source->table->pinfo[slot]);
    BorrowedList attrs{list};
    if (add_whole_disk_keys(attrs, disk_name) != 0)
        return -1;
    // A whole-disk target needs no table keys, so the list is complete here.
    if (install_target().whole_disk)
        return 0;
    return add_table_keys(attrs, *source, *disk, disk_name, slots);
}
