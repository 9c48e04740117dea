// Editing the committed fdisk table: creating and deleting entries, and the whole-disk default.
#include "disk_util.h"
#include "install_target.h"
#include "om_misc.h"
#include "partition_space.h"
#include "partition_table.h"
#include "partition_types.h"

namespace velmora::maestral {
namespace {

// Used only in the message about the limit; free_slot takes its bounds from the slot numbers.
constexpr int max_logical = OM_NUMPART - FD_NUMPART;

// Where a partition goes, in sectors: the start counts from the beginning of the disk, and a
// logical partition's start already lies behind its chain record.
struct Placement {
    std::uint64_t start;
    std::uint64_t size;
};

// The target whose table the editing calls change; null, with a message, when nothing is
// committed, which is the caller's mistake.
target_disk_info* editable_target()
{
    target_disk_info* target = committed_target();
    // A target can be committed without a table, so both pointers are tested; the calls below then
    // use dparts without a further check.
    if (target && target->dparts)
        return target;
    om_debug.print(LS_DBGLVL_ERR, "No partition table is committed for editing\n");
    set_errno(OM_NULL_ARGUMENT);
    return nullptr;
}

bool starts_taken(const disk_partition_info& table, std::uint64_t start)
{
    // Only an equal start counts. An entry from 100 to 200 does not block a start of 150 here, and
    // an entry of size zero blocks nothing.
    for (const auto& entry : table.pinfo)
        if (entry.partition_offset_sec == start && entry.partition_size_sec != 0)
            return true;
    return false;
}

int free_slot(const disk_partition_info& table, bool logical)
{
    // Primary and logical partitions have separate slot ranges, so a full primary range does not
    // keep a logical partition out. The slot found also fixes the partition's id.
    const int first = logical ? first_logical_slot : 0;
    const int last = logical ? OM_NUMPART : FD_NUMPART;
    for (int slot = first; slot < last; ++slot)
        if (!is_used_partition(table.pinfo[slot]))
            return slot;
    if (logical) {
        om_debug.print(LS_DBGLVL_ERR,
                       "The maximum number of logical partitions (%d) already exist\n",
                       max_logical);
        om_debug.print(LS_DBGLVL_ERR,
                       "No more logical partitions may be created until some are deleted.\n");
    } else {
        om_debug.print(LS_DBGLVL_ERR,
                       "No more primary partitions may be created until some are deleted.\n");
    }
    set_errno(OM_NULL_ARGUMENT);
    return -1;
}

// Answers nullopt itself, so that a caller can log, set the code and return in one statement.
std::nullopt_t no_region(std::uint64_t size)
{
    om_debug.print(LS_DBGLVL_ERR, "failure to find unused region of size %s\n",
                   part_size_or_max(size).c_str());
    set_errno(OM_CREATE_REFUSED);
    return std::nullopt;
}

// The best free region of the group; a logical partition starts after room for its chain record.
std::optional<Placement> find_place(const target_disk_info& target, std::uint64_t size,
                                    bool logical)
{
    om_debug.print(LS_DBGLVL_INFO, "finding unused region of size=%s\n",
                   part_size_or_max(size).c_str());
    auto regions = build_free_space_table(target, logical ? Group::logical : Group::primary);
    if (!regions)
        return no_region(size);
    // A logical request needs room for its chain record as well: 1000 sectors become 1000 +
    // logical_pad.
    const std::uint64_t need = size + (logical ? logical_pad : 0);
    // Size zero asks for as much as possible and takes the largest region. Any other size goes to
    // best_fit.
    const auto chosen = size ? best_fit(regions->view(), need) : largest(regions->view());
    if (!chosen)
        return no_region(size);
    Region region = (*regions)[*chosen];
    if (logical) {
        // A region that only holds the chain record has no room for the partition itself.
        if (region.size <= static_cast<std::uint64_t>(logical_pad))
            return no_region(size);
        // Start and size move together, so the end of the region stays where it was. The test
        // above keeps the unsigned subtraction from wrapping.
        region.start += logical_pad;
        region.size -= logical_pad;
    }
    // A given size is kept exactly and the rest of the region stays free; size zero takes all that
    // remains behind the record.
    return Placement{region.start, size ? size : region.size};
}

std::optional<Placement> given_place(const target_disk_info& target, std::uint64_t start,
                                     std::uint64_t size, bool logical)
{
    // With a size given, the caller's numbers are taken as they are, without a look at the free
    // regions. Only size zero needs a default: the disk's size, or the extended partition's size
    // for a logical partition.
    if (size != 0)
        return Placement{start, size};
    if (!logical)
        return Placement{start, target.dinfo.disk_size * sectors_per_mib};
    const partition_info* extended = get_extended_partition_info(*target.dparts);
    if (!extended) {
        om_debug.print(LS_DBGLVL_ERR,
                       "system error: failed to find extended partition definition\n");
        set_errno(OM_NO_PARTITION_FOUND);
        return std::nullopt;
    }
    return Placement{start, extended->partition_size * sectors_per_mib};
}

// Chooses where the new partition goes. The whole-disk flag wins over any start and size, then
// OM_FIND_PLACE starts a search, and any other start is taken literally.
std::optional<Placement> place(const target_disk_info& target, std::uint64_t start,
                               std::uint64_t size, bool whole_disk, bool logical)
{
    if (whole_disk)
        return Placement{0, target.dinfo.disk_size * sectors_per_mib};
    if (start == OM_FIND_PLACE)
        return find_place(target, size, logical);
    return given_place(target, start, size, logical);
}

// Each extent is stored twice, in sectors and in MiB, and both forms have to change together. Ids
// count from one, so slot 0 gets id 1.
void fill(partition_info& entry, int slot, std::uint8_t type, const Placement& placement)
{
    entry.partition_type = type;
    entry.partition_size_sec = placement.size;
    entry.partition_size = mib_of(placement.size);
    entry.partition_offset_sec = placement.start;
    entry.partition_offset = mib_of(placement.start);
    entry.partition_id = static_cast<std::uint8_t>(slot + 1);
}

void mark_for_deletion_by_index(int slot)
{
    partition_info& entry = committed_target()->dparts->pinfo[slot];
    om_debug.print(LS_DBGLVL_INFO, "marking partition with index %d (0-%d) for deletion-type=%d\n",
                   slot, OM_NUMPART - 1, entry.partition_type);
    // The type is read before clear_entry changes the entry. The slice information describes the
    // partition being removed and must not outlive it.
    if (entry.partition_type == OM_PTYPE_BRENVIK2)
        om_invalidate_slice_info();
    clear_entry(entry);
}

// Clears the entry; an extended partition takes its logical partitions with it.
void delete_slot(disk_partition_info& table, int slot)
{
    // Logical partitions live inside the extended one and cannot remain without it. They are found
    // by id, above FD_NUMPART, so the loop looks at the whole table and not at a slot range. The
    // extended entry itself goes last.
    if (is_extended_type(table.pinfo[slot].partition_type))
        for (int logical = 0; logical < OM_NUMPART; ++logical)
            if (table.pinfo[logical].partition_id > FD_NUMPART)
                mark_for_deletion_by_index(logical);
    mark_for_deletion_by_index(slot);
}

int delete_by_id(disk_partition_info& table, std::uint8_t id)
{
    om_debug.print(LS_DBGLVL_INFO, "to delete partition %d\n", id);
    for (int slot = 0; slot < OM_NUMPART; ++slot) {
        if (is_used_partition(table.pinfo[slot]) && table.pinfo[slot].partition_id == id) {
            delete_slot(table, slot);
            om_debug.log("partition ID=%d marked for deletion\n", id);
            return 1;
        }
    }
    om_debug.print(LS_DBGLVL_ERR, "Could not find partition %d to delete. Assumed deleted\n", id);
    // A partition that is not there counts as deleted, so this answers 1 and sets no error code,
    // unlike deletion by location.
    return 1;
}

int delete_by_location(disk_partition_info& table, std::uint64_t start, std::uint64_t size)
{
    om_debug.print(LS_DBGLVL_INFO, "to delete partition by location: offset=%lld size=%lld\n",
                   static_cast<long long>(start), static_cast<long long>(size));
    for (int slot = 0; slot < OM_NUMPART; ++slot) {
        const auto& entry = table.pinfo[slot];
        // The start has to match exactly; size zero accepts an entry of any size there. The first
        // match ends the search.
        if (entry.partition_offset_sec == start &&
            (size == 0 || entry.partition_size_sec == size)) {
            delete_slot(table, slot);
            return 1;
        }
    }
    om_debug.print(LS_DBGLVL_ERR,
                   "Failed to locate specified partition to delete at starting sector %lld with "
                   "size in sectors=%lld\n",
                   static_cast<long long>(start), static_cast<long long>(size));
    set_errno(OM_NULL_ARGUMENT);
    return 0;
}

} // namespace
} // namespace velmora::maestral

using namespace velmora::maestral;

extern "C" {

// Answers 1 when the entry is written and 0 when the request is refused. The checks run from the
// start sector over the slot, the single extended partition and the placement to the type, and the
// first failure decides what is reported. Type, id and extent are stored only after the last
// check.
int om_create_partition(uint8_t type, uint64_t start, uint64_t size, bool whole_disk, bool logical)
{
    target_disk_info* target = editable_target();
    if (!target)
        return 0;
    disk_partition_info& table = *target->dparts;
    // A start of 0 skips this test.
    if (start != 0 && starts_taken(table, start)) {
        om_debug.print(LS_DBGLVL_ERR, "Attempting to create partition that already exists\n");
        set_errno(OM_CREATE_REFUSED);
        return 0;
    }
    const int slot = free_slot(table, logical);
    if (slot < 0)
        return 0;
    // An fdisk table can hold only one extended partition, since its entry heads the one chain of
    // logical partitions.
    if (is_extended_type(type) && get_extended_partition_info(table)) {
        om_debug.print(LS_DBGLVL_ERR, "Attempt to create more than one extended partition\n");
        set_errno(OM_CREATE_REFUSED);
        return 0;
    }
    // The placement is worked out while the new slot is still unused, so the search for free space
    // does not count the new partition itself.
    const auto placement = place(*target, start, size, whole_disk, logical);
    if (!placement)
        return 0;
    const auto accepted = creatable_type(type);
    if (!accepted) {
        om_debug.print(LS_DBGLVL_ERR, "Unsupported partition type %d requested.\n", type);
        return 0;
    }
    table.pinfo[slot].content_type = accepted->content_type;
    // Refuses a table whose entries already overlap.
    if (!build_free_space_table(*target, logical ? Group::logical : Group::primary))
        return 0;
    fill(table.pinfo[slot], slot, type, *placement);
    om_debug.print(LS_DBGLVL_INFO, "will create partition of type %s(%d) size=%lld offset=%lld\n",
                   accepted->word, type, static_cast<long long>(placement->size),
                   static_cast<long long>(placement->start));
    om_debug.print(LS_DBGLVL_INFO, "adding partition in slot %d\n", slot);
    log_partition_map(table);
    return 1;
}

// A nonzero id decides alone, and start and size are then ignored. Id 0 selects by location.
int om_delete_partition(uint8_t id, uint64_t start, uint64_t size)
{
    target_disk_info* target = editable_target();
    if (!target)
        return 0;
    return id != 0 ? delete_by_id(*target->dparts, id)
                   : delete_by_location(*target->dparts, start, size);
}

void om_create_target_partition_info_if_absent(void)
{
    target_disk_info* target = editable_target();
    if (!target)
        return;
    disk_partition_info& table = *target->dparts;
    // One used entry is enough to leave the whole table alone, so the default never replaces
    // partitions that already exist.
    for (const auto& entry : table.pinfo)
        if (is_used_partition(entry))
            return;
    om_debug.print(LS_DBGLVL_INFO, "No partition info - Creating target disk partition table - "
                                   "use entire target disk\n");
    partition_info& first = table.pinfo[0];
    // Follows the numbering of fill: slot 0 has id 1.
    first.partition_id = 1;
    first.partition_type = OM_PTYPE_BRENVIK2;
    first.content_type = OM_CONTENT_BRENVIK;
    first.partition_size = target->dinfo.disk_size;
    // The cast comes before the multiplication, so the product is formed in 64 bits and a large
    // disk does not overflow a narrower type.
    first.partition_size_sec =
        static_cast<std::uint64_t>(target->dinfo.disk_size) * sectors_per_mib;
}

} // extern "C"
