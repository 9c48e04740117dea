// Editing the committed slice table: creating and deleting slices, and the swap slice that a
// machine with little memory needs.
#include "disk_util.h"
#include "install_target.h"
#include "om_misc.h"
#include "partition_table.h"
#include "sizing.h"
#include "slice_space.h"
#include "slice_state.h"
#include "slice_table.h"

namespace velmora::maestral {
namespace {

constexpr int root_tag = 2;
constexpr int swap_tag = 3;
constexpr std::uint8_t swap_slice = 1;

long long as_signed(std::uint64_t value)
{
    return static_cast<long long>(value);
}

// Records the error code and yields the 0 that the extern "C" calls return for failure, so a
// caller can refuse in one statement.
int refused(std::int16_t code)
{
    set_errno(code);
    return 0;
}

// Makes room for a slice of this id as the on-exists option says; false when it refuses.
bool clear_existing(disk_slice_info& table, std::uint8_t id, int on_exists)
{
    // The id is looked up afresh after each removal, so several entries with the same id all go.
    // When the id is absent the loop never runs, and the option is not even checked.
    for (int index = present_slice(table, id); index >= 0; index = present_slice(table, id)) {
        if (on_exists == OM_ON_EXISTS_REFUSE) {
            om_debug.print(LS_DBGLVL_ERR,
                           "trying to create slice %d which already exists in the VTOC\n", id);
            return false;
        }
        if (on_exists != OM_ON_EXISTS_OVERWRITE) {
            om_debug.print(LS_DBGLVL_ERR,
                           "unrecognized \"on exists\" option while attempting to create slice "
                           "%d when it it already exists in the VTOC. Specify \"overwrite\" or "
                           "take the default.\n",
                           id);
            return false;
        }
        om_debug.print(LS_DBGLVL_INFO, "overwriting VTOC entry for existing slice %d\n", id);
        remove_entry(table, index);
        om_debug.print(LS_DBGLVL_INFO, "slice %d deleted from table\n", id);
    }
    return true;
}

int first_empty(const disk_slice_info& table)
{
    for (int index = 0; index < NDKMAP; ++index)
        if (!is_present(table.sinfo[index]))
            return index;
    return -1;
}

// The region for the slice; a sized slice needs one cylinder less than it asks for, since the
// label moves slices to cylinder boundaries.
std::optional<Region> choose_region(const SliceRegions& regions, std::uint64_t size,
                                    std::uint64_t cylinder)
{
    auto& edits = slice_edits();
    if (size != 0) {
        // The reduced figure only selects the region; create_slice still records the full size.
        // With a cylinder of 16065 sectors, a request for 20000 looks for 3935, while one for
        // 10000 stays as it is because the unsigned subtraction would wrap.
        const std::uint64_t need = size > cylinder ? size - cylinder : size;
        const auto chosen = best_fit(regions.view(), need);
        // A request with an explicit size rules out using the whole partition as slice 0, even
        // when no region turns out to fit.
        edits.use_whole_partition_for_slice_0 = false;
        if (chosen)
            return regions.view()[*chosen];
        return std::nullopt;
    }
    // Size 0 asks for the largest free region. The whole-partition choice survives only if that
    // region starts at sector 0.
    const auto chosen = largest(regions.view());
    if (!chosen)
        return std::nullopt;
    const Region region = regions.view()[*chosen];
    if (region.start != 0)
        edits.use_whole_partition_for_slice_0 = false;
    return region;
}

// Writes the table entry and the marks that later steps read: created makes keep_marked retain the
// slice, and install lets om_get_device_target_info find it. The marks are indexed by slice id,
// not by table position, so id must be below NDKMAP.
void fill(slice_info& slice, std::uint8_t id, const Region& region, std::uint64_t size, int tag)
{
    auto& marks = slice_edits().slice_edit_list[id];
    slice.slice_id = id;
    slice.slice_offset = region.start;
    slice.slice_size = size;
    slice.flags = 0;
    if (tag == root_tag) {
        slice.tag = root_tag;
        marks.created = true;
        marks.install = true;
    } else if (tag == swap_tag) {
        // Made here like any other new slice, so settling around a preserved slice keeps it.
        slice.tag = swap_tag;
        marks.created = true;
    } else {
        // Any tag other than root or swap is stored as 0.
        slice.tag = 0;
        marks.created = true;
    }
}

int create_slice(const target_disk_info& target, disk_slice_info& table, std::uint8_t id,
                 std::uint64_t size, int tag, int on_exists)
{
    // The range check has to come first, because the next test uses id as an index into
    // slice_edit_list.
    if (id >= NDKMAP)
        return refused(OM_NULL_ARGUMENT);
    if (is_reserved_slice(id) || slice_edits().slice_edit_list[id].preserve)
        return refused(OM_SLICE_PROTECTED);
    log_slices(table);
    // Clearing comes before the search for an empty entry and for free space, so that an
    // overwritten slice's entry and sectors can be used for the new one.
    if (!clear_existing(table, id, on_exists))
        return refused(OM_CREATE_REFUSED);
    const int index = first_empty(table);
    if (index < 0)
        return refused(OM_CREATE_REFUSED);
    // Only an unknown area stops the creation here. With overlapping slices, the regions found
    // ahead of the overlap remain candidates.
    const SliceSpace space = build_slice_space(target);
    if (space.outcome == SpaceOutcome::no_area)
        return refused(OM_NULL_ARGUMENT);
    log_regions(space.regions);
    const auto region = choose_region(space.regions, size, target.dinfo.disk_cyl_size);
    if (!region) {
        om_debug.print(LS_DBGLVL_ERR, "failure to find unused region of size %s\n",
                       part_size_or_max(size).c_str());
        return refused(OM_CREATE_REFUSED);
    }
    // A size of 0 takes the whole chosen region.
    const std::uint64_t slice_size = size ? size : region->size;
    om_debug.print(LS_DBGLVL_INFO, "new slice %d offset=%lld size=%lld\n", id,
                   as_signed(region->start), as_signed(slice_size));
    fill(table.sinfo[index], id, *region, slice_size, tag);
    om_debug.print(LS_DBGLVL_INFO, "to create slice offset:%lld size:%lld tag:%d\n",
                   as_signed(region->start), as_signed(slice_size),
                   static_cast<int>(table.sinfo[index].tag));
    return 1;
}

// Decides between using, refusing and making slice 1. Each failure is recorded in
// swap_slice_1_failure rather than returned, and swap_slice_in_use then reports false, so the
// caller carries on without a swap slice.
void check_slice_1(const disk_slice_info& table, std::uint32_t required)
{
    auto& edits = slice_edits();
    const int index = present_slice(table, swap_slice);
    if (index >= 0 && table.sinfo[index].tag == swap_tag) {
        // An existing swap slice shares the partition, so slice 0 can no longer take all of it.
        edits.use_whole_partition_for_slice_0 = false;
        om_debug.print(LS_DBGLVL_INFO, "Slice 1 exists and defined as swap.  Slice 1 will be used "
                                       "as the swap volume for the installation.\n");
    } else if (index >= 0) {
        edits.swap_slice_1_failure = true;
        om_debug.print(LS_DBGLVL_ERR, "Slice 1 contains user data and cannot be used as swap. "
                                      "Installation may fail.\n");
    } else {
        om_debug.print(LS_DBGLVL_INFO,
                       "Trying to create slice 1 for use as swap volume: size %lld MB\n",
                       static_cast<long long>(required));
        // This call comes back into create_swap_slice_if_necessary, which returns at once because
        // swap_check_done is already set. The size is widened to 64 bits before it is converted to
        // sectors.
        if (!om_create_slice(swap_slice, std::uint64_t{required} * sectors_per_mib, swap_tag,
                             OM_ON_EXISTS_REFUSE)) {
            edits.swap_slice_1_failure = true;
            om_debug.print(LS_DBGLVL_ERR, "Failure to add swap of size %lld MB\n",
                           static_cast<long long>(required));
        }
    }
}

} // namespace

// Where a machine that swaps onto a slice gets it: slice 1 is used when it already is swap, made
// when it is absent, and never taken from the data it holds. The check looks once, at the first
// slice decision, whatever asked for the sizes before.
void create_swap_slice_if_necessary(const disk_slice_info& table)
{
    auto& edits = slice_edits();
    if (edits.swap_check_done || edits.swap_check_running)
        return;
    // Set before the need is known, so a machine that needs no swap slice is not checked again
    // either, and the nested om_create_slice cannot start a second check.
    edits.swap_check_done = true;
    // This must run before create_swap_slice is read, since the first calculation is what sets
    // that flag.
    const std::uint32_t required = calc_required_swap_size();
    if (required == 0 || !sizing().create_swap_slice)
        return;
    edits.swap_check_running = true;
    check_slice_1(table, required);
    edits.swap_check_running = false;
}

} // namespace velmora::maestral

using namespace velmora::maestral;

extern "C" {

// Returns 1 on success and 0 on failure. The first call may make two slices: with 600 MiB of
// memory and no slice 1, a request for slice 0 first creates a 1400 MiB swap slice, then slice 0
// from what is left.
int om_create_slice(uint8_t id, uint64_t size, int tag, int on_exists)
{
    om_debug.print(LS_DBGLVL_INFO, "to create slice %d \n", id);
    disk_slice_info* table = editable_slices();
    // editable_slices has already set the error code.
    if (!table)
        return 0;
    create_swap_slice_if_necessary(*table);
    // The committed target can be dereferenced here because editable_slices returned a table from
    // it.
    return create_slice(*committed_target(), *table, id, size, tag, on_exists);
}

int om_delete_slice(uint8_t id)
{
    if (id >= NDKMAP)
        return refused(OM_NULL_ARGUMENT);
    disk_slice_info* table = editable_slices();
    if (!table)
        return 0;
    if (is_reserved_slice(id) || slice_edits().slice_edit_list[id].preserve)
        return refused(OM_SLICE_PROTECTED);
    for (int index = 0; index < NDKMAP; ++index) {
        if (table->sinfo[index].slice_id == id) {
            remove_entry(*table, index);
            return 1;
        }
    }
    // A slice that is not in the table counts as deleted, so repeating a delete succeeds.
    om_debug.print(LS_DBGLVL_WARN, "delete slice fails - %d not found - assumed already deleted.\n",
                   id);
    return 1;
}

} // extern "C"
