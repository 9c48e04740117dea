/*
 * Decides whether the proposed partitioning can be installed to, and has the orchestrator lay it
 * out. check_proposed looks at the table alone and returns the first objection. lay_out_proposed
 * then builds a tidy copy with collapse_partitions, restores earlier requests for untouched
 * entries, calls the orchestrator and stores the answer in DiskTables. The last request and the
 * last layout are kept there too, because the next attempt compares against them. Until the
 * orchestrator accepts, the stored tables stay as they were.
 */
#include "validation.h"

#include "debug_dumps.h"
#include "editor_log.h"
#include "part_types.h"
#include "sizes.h"

#include <algorithm>
#include <array>
#include <vector>

namespace velmora::partitions {
namespace {

// An excess of up to this much is the orchestrator's to absorb, at the end of the disk.
constexpr long long tolerated_excess_mib = 102;
// A partition shrunk by up to this much still has the size the user asked for.
constexpr std::uint64_t tolerated_shrink_mib = 100;

constexpr Refusal no_disk{DialogKind::error, "No disk has been selected for Velmora installation.",
                          "Select a disk."};
constexpr Refusal unsuitable{DialogKind::error,
                             "The selected disk is not suitable for Velmora installation.",
                             "Select another disk."};
constexpr Refusal no_brenvik{DialogKind::error, "The selected disk contains no Brenvik partitions.",
                             "Create one Brenvik partition or use the whole disk."};
constexpr Refusal many_brenvik{DialogKind::error, "There must be only one Brenvik partition.",
                               "Change the extra Brenvik partitions to another type."};
constexpr Refusal over_allocated{
    DialogKind::error, "The disk space has been over allocated.",
    "Reduce the size of one or more partitions until the available disk space is zero."};
constexpr Refusal too_small{DialogKind::error,
                            "The Brenvik partition is too small for installation.",
                            "Increase the size of the Brenvik partition."};
constexpr const char* difficulties =
    "You may have difficulties upgrading the system software and/or installing and running "
    "additional applications.";
// A warning_question can be overruled by the user, unlike the error refusals above.
constexpr Refusal small_disk{DialogKind::warning_question,
                             "The selected disk is smaller than the recommended minimum size.",
                             difficulties};
constexpr Refusal small_partition{
    DialogKind::warning_question,
    "The selected partition is smaller than the recommended minimum size.", difficulties};

int brenvik_count(const disk_partition_info& table)
{
    return static_cast<int>(
        std::count_if(std::begin(table.pinfo), std::end(table.pinfo),
                      [](const partition_info& entry) { return is_brenvik(entry); }));
}

long long used_mib(const disk_partition_info& table, int first, int last)
{
    // The 32-bit sizes are summed in a wider signed type, so that the sum does not wrap and the
    // differences can go negative.
    long long sum = 0;
    for (int slot = first; slot < last; ++slot)
        if (!is_unused(table.pinfo[slot]))
            sum += table.pinfo[slot].partition_size;
    return sum;
}

// Primaries, the extended partition among them, count against the disk, and logicals count against
// the extended partition. On a disk of 1000 MiB, primaries of 1102 MiB still pass and 1103 MiB are
// refused. Without an extended partition its size counts as 0.
bool is_over_allocated(const disk_partition_info& table, const disk_info& disk)
{
    long long extended = 0;
    for (int slot = 0; slot < FD_NUMPART; ++slot)
        if (is_extended(table.pinfo[slot].partition_type))
            extended = table.pinfo[slot].partition_size;
    return static_cast<long long>(disk.disk_size) - used_mib(table, 0, FD_NUMPART) <
               -tolerated_excess_mib ||
           extended - used_mib(table, first_logical_slot, OM_NUMPART) < -tolerated_excess_mib;
}

float brenvik_gb(const disk_partition_info& table)
{
    const partition_info* entry = brenvik_by_order(table);
    // The size is rounded as on screen, so the limits apply to the number the user sees: 20439 MiB
    // is about 19.96 GB and counts as 20.0. Without a Brenvik partition the result is 0.
    return entry ? round_mbtogb(entry->partition_size) : 0;
}

// Unused entries go; the others keep their ids and are numbered again in their order.
std::vector<partition_info> used_in_order(const disk_partition_info& table, int first, int last,
                                          int first_order)
{
    std::vector<partition_info> used;
    for (int slot = first; slot < last; ++slot)
        if (!is_unused(table.pinfo[slot]))
            used.push_back(table.pinfo[slot]);
    // Entries that share an order stay in slot order, because the sort is stable.
    std::stable_sort(used.begin(), used.end(), [](const auto& one, const auto& other) {
        return one.partition_order < other.partition_order;
    });
    // Gaps close here: logical orders 5, 7 and 9 become 5, 6 and 7.
    int order = first_order;
    for (auto& entry : used)
        entry.partition_order = static_cast<std::uint8_t>(order++);
    return used;
}

// Whether an entry may keep its id, or needs another so that it is not mistaken for a partition on
// the disk.
enum class Place { as_found, elsewhere };

// The orchestrator keeps an entry of the size that the disk's entry of its id has at that entry's
// place. An entry that still is that partition gets its sectors back, however the last layout
// moved it; a new partition that took the id of one that is gone must not be taken for it.
Place keep_place_on_disk(partition_info& entry, const DiskTables& active, bool logical)
{
    const partition_info* found = part_by_id(*active.original, entry.partition_id);
    // No partition on the disk has this id, so there is nothing the entry could be mistaken for.
    if (!found || is_unused(*found))
        return Place::as_found;
    // This comes before the size comparison; otherwise a new partition that happens to have the
    // old size would be given the old one's sectors.
    if (!active.found_ids[entry.partition_id])
        return Place::elsewhere;
    // Equal sizes restore the position found on the disk. A resized primary keeps the offsets it
    // came with; only resized logicals have theirs cleared.
    if (found->partition_size == entry.partition_size) {
        entry.partition_offset = found->partition_offset;
        entry.partition_offset_sec = found->partition_offset_sec;
        entry.partition_size_sec = found->partition_size_sec;
    } else if (logical) {
        // The orchestrator lays a resized logical partition out anew.
        entry.partition_offset = 0;
        entry.partition_offset_sec = 0;
        entry.partition_size_sec = 0;
    }
    return Place::as_found;
}

// A slot of the group that neither the collapsed table nor the disk uses, else one the
// collapsed table leaves free; -1 when there is none.
int free_slot(const disk_partition_info& collapsed, const disk_partition_info& original,
              bool logical)
{
    const int first = logical ? first_logical_slot : 0;
    const int last = logical ? OM_NUMPART : FD_NUMPART;
    // The first pass also avoids slots that the disk uses; the second accepts any slot free in the
    // collapsed table.
    for (const bool spare_the_disk : {true, false})
        for (int slot = first; slot < last; ++slot)
            if (collapsed.pinfo[slot].partition_id == 0 &&
                (!spare_the_disk || is_unused(original.pinfo[slot])))
                return slot;
    return -1;
}

// Entries that only look like a partition on the disk take another id.
void renumber_lookalikes(disk_partition_info& collapsed, const disk_partition_info& original,
                         const std::vector<int>& lookalikes)
{
    for (const int slot : lookalikes) {
        const bool logical = slot >= first_logical_slot;
        const int other = free_slot(collapsed, original, logical);
        // With no free slot in the group the entry keeps its id.
        if (other < 0)
            continue;
        // The slot must stay the id minus one, so both change together: an entry in slot 5 with id
        // 6 that goes to slot 8 gets id 9. Its order is copied unchanged, so its place in the
        // sequence stays.
        collapsed.pinfo[other] = collapsed.pinfo[slot];
        collapsed.pinfo[other].partition_id = static_cast<std::uint8_t>(other + 1);
        clear_entry(collapsed.pinfo[slot]);
    }
}

// Each primary entry goes to the slot of its id; the log says which ones move.
void log_primary_moves(const disk_partition_info& proposed)
{
    // Nothing is moved here; the moving happens in collapse_partitions, which places entries by
    // id.
    for (int slot = 0; slot < FD_NUMPART; ++slot) {
        const partition_info& entry = proposed.pinfo[slot];
        const int id = is_unused(entry) ? 0 : entry.partition_id;
        editor_log(LogLevel::debug, "Checking: %d != %d", id - 1, slot);
        if (id != 0 && id - 1 != slot && id <= FD_NUMPART)
            editor_log(LogLevel::debug, "Moving p%d (%d) to p%d(%d)", slot, id, id - 1,
                       proposed.pinfo[id - 1].partition_id);
    }
}

// Pairs the entries by order, not by id, and runs through all orders even after a mismatch, so the
// log shows every size.
bool sizes_adjusted(const disk_partition_info& requested, const disk_partition_info& received)
{
    bool adjusted = false;
    editor_log(LogLevel::debug, "Comparing partitioning requisition.....");
    for (int order = 1; order <= last_order; ++order) {
        const partition_info* before = part_by_order(requested, order);
        const partition_info* after = part_by_order(received, order);
        if (!before && !after)
            continue;
        // A missing entry counts as -1, which keeps it apart from an entry of size 0.
        const long long asked = before ? before->partition_size : -1;
        const long long got = after ? after->partition_size : -1;
        // The cast turns a negative difference into a huge number, so any growth counts as an
        // adjustment while a small shrink does not. Asked for 5000, receiving 4900 passes, but
        // 4899 and 5001 are both reported.
        if (static_cast<std::uint64_t>(asked - got) > tolerated_shrink_mib) {
            editor_log(LogLevel::warning, "Partition %d sizes don't match:", order);
            adjusted = true;
        }
        editor_log(LogLevel::debug, "Part %d: Requested: %lld Received: %lld", order, asked, got);
    }
    return adjusted;
}

// An entry the orchestrator laid out and the user left alone is asked for as it was asked for.
void ask_as_before(disk_partition_info& request, const DiskTables& active)
{
    // Without an earlier successful layout there is nothing to compare with.
    if (!active.last_request || !active.last_layout)
        return;
    for (auto& entry : request.pinfo) {
        const partition_info* laid = part_by_id(*active.last_layout, entry.partition_id);
        const partition_info* asked = part_by_id(*active.last_request, entry.partition_id);
        // Type, size and sectors must all equal the last layout; a difference in one of them means
        // the entry is no longer as it was laid out, and its present values are sent.
        if (is_unused(entry) || !laid || !asked || laid->partition_type != entry.partition_type ||
            laid->partition_size != entry.partition_size ||
            laid->partition_offset_sec != entry.partition_offset_sec ||
            laid->partition_size_sec != entry.partition_size_sec)
            continue;
        // If 5000 MiB was asked for and 4950 received, an untouched entry asks for 5000 again.
        // Sending 4950 would make the reduced size the new request, and repeated attempts could
        // shrink it further.
        entry.partition_size = asked->partition_size;
        entry.partition_offset = asked->partition_offset;
        entry.partition_offset_sec = asked->partition_offset_sec;
        entry.partition_size_sec = asked->partition_size_sec;
    }
}

void log_sizes(const char* title, const disk_partition_info& table)
{
    // The title is itself the format string, and the disk name is passed as its argument.
    editor_log(LogLevel::debug, title, table.disk_name ? table.disk_name : "NULL");
    for (int slot = 0; slot < OM_NUMPART; ++slot)
        editor_log(LogLevel::debug, "\tPartition %d: type: %d size: %d", slot + 1,
                   table.pinfo[slot].partition_type,
                   static_cast<int>(table.pinfo[slot].partition_size));
}

void log_entries(const char* title, const disk_partition_info& table)
{
    editor_log(LogLevel::debug, title, table.disk_name ? table.disk_name : "NULL");
    for (int slot = 0; slot < OM_NUMPART; ++slot) {
        const partition_info& entry = table.pinfo[slot];
        editor_log(LogLevel::debug, "\tPartition %d: id: %d order: %d type: %d size: %d", slot + 1,
                   entry.partition_id, entry.partition_order, entry.partition_type,
                   static_cast<int>(entry.partition_size));
    }
}

struct CodeName {
    std::uint16_t code;
    const char* name;
};

constexpr std::array<CodeName, 7> code_names = {{
    {OM_NO_DISKS_FOUND, "OM_NO_DISKS_FOUND"},
    {OM_NO_SPACE, "OM_NO_SPACE"},
    {OM_INVALID_DISK_PARTITION, "OM_INVALID_DISK_PARTITION"},
    {OM_FORMAT_UNKNOWN, "OM_FORMAT_UNKNOWN"},
    {OM_BAD_DISK_NAME, "OM_BAD_DISK_NAME"},
    {OM_CONFIG_EXCEED_DISK_SIZE, "OM_CONFIG_EXCEED_DISK_SIZE"},
    {OM_UNSUPPORTED_CONFIG, "OM_UNSUPPORTED_CONFIG"},
}};

} // namespace

// Goes by order, so with several Brenvik partitions the first in the sequence is found, whatever
// its slot. Entries without an order are not seen.
const partition_info* brenvik_by_order(const disk_partition_info& table)
{
    for (int order = 1; order <= last_order; ++order)
        if (const partition_info* entry = part_by_order(table, order); entry && is_brenvik(*entry))
            return entry;
    return nullptr;
}

// Takes the first Brenvik entry in slot order and does not round, unlike the size that
// check_proposed compares with the limits.
std::optional<float> install_size_gb(const disk_partition_info& table)
{
    for (const auto& entry : table.pinfo)
        if (is_brenvik(entry))
            return sizegb_of(entry.partition_size);
    return std::nullopt;
}

// Returns at most one objection. The errors come before the questions, so the user is not asked
// about a recommended size while something still blocks the installation.
std::optional<Refusal> check_proposed(const DiskTables* active, const InstallSizes& sizes)
{
    if (!active || !active->disk || !active->proposed())
        return no_disk;
    const disk_info& disk = *active->disk;
    const disk_partition_info& table = *active->proposed();
    if (disk.disk_size < sizes.minimum_mib)
        return unsuitable;
    const int installs = brenvik_count(table);
    if (installs == 0)
        return no_brenvik;
    // The size checks further down look at a single Brenvik partition, so the count has to be
    // settled first.
    if (installs > 1)
        return many_brenvik;
    if (is_over_allocated(table, disk))
        return over_allocated;
    const float size = brenvik_gb(table);
    if (size < sizes.minimum_gb)
        return too_small;
    // When the whole disk is used, a small disk is reported here and the question about the
    // partition's size is not raised as well.
    if (active->whole_disk && disk.disk_size < sizes.recommended_mib)
        return small_disk;
    if (size < sizes.recommended_gb)
        return small_partition;
    return std::nullopt;
}

// Builds a new table in which each used entry sits in the slot of its id and the orders have no
// gaps; proposed stays unchanged. With readable null, entries are not matched against the disk.
// Returns null when an id cannot be placed.
Table collapse_partitions(const disk_partition_info& proposed, const DiskTables* readable)
{
    log_primary_moves(proposed);
    Table collapsed = make_table(proposed.disk_name);
    const auto primaries = used_in_order(proposed, 0, FD_NUMPART, 1);
    const auto logicals =
        used_in_order(proposed, first_logical_slot, OM_NUMPART, first_logical_order);
    std::vector<int> lookalikes;
    for (const auto* group : {&primaries, &logicals}) {
        const bool logical = group == &logicals;
        // The entry is a copy, because keep_place_on_disk may change its sectors.
        for (partition_info entry : *group) {
            const int slot = entry.partition_id - 1;
            const bool fits = logical ? slot >= first_logical_slot && slot < OM_NUMPART
                                      : slot >= 0 && slot < FD_NUMPART;
            // An id outside its group's range, or one already placed, would overwrite or misplace
            // a partition, so the whole table is given up.
            if (!fits || collapsed->pinfo[slot].partition_id != 0) {
                editor_log(LogLevel::critical, "Partition id %d has no slot of its own",
                           entry.partition_id);
                return nullptr;
            }
            if (readable && keep_place_on_disk(entry, *readable, logical) == Place::elsewhere)
                lookalikes.push_back(slot);
            collapsed->pinfo[slot] = entry;
        }
    }
    // Only after both groups are placed is it known which slots are free for the renumbered
    // entries.
    if (readable)
        renumber_lookalikes(*collapsed, *readable->original, lookalikes);
    return collapsed;
}

// Needs a non-null active.disk, which check_proposed makes sure of on the usual path. A refusal
// returns before any table in active is replaced.
Laid lay_out_proposed(DiskTables& active)
{
    disk_partition_info* proposed = active.proposed();
    if (!proposed)
        return {LayoutAnswer::refused, OM_INVALID_DISK_PARTITION};
    if (active.original)
        log_sizes("Original partitioning on device %s:", *active.original);
    log_sizes("Attempting to set partitioning on device %s:", *proposed);
    // For a whole-disk installation the partitions found on the disk are not matched, so no entry
    // gets its old sectors back.
    Table collapsed =
        collapse_partitions(*proposed, active.readable() && !active.whole_disk ? &active : nullptr);
    if (!collapsed)
        return {LayoutAnswer::refused, OM_INVALID_DISK_PARTITION};
    // This has to follow the collapsing, since entries are matched with the last layout by their
    // final ids.
    if (!active.whole_disk)
        ask_as_before(*collapsed, active);
    log_entries("Before attempting to collapse partitioning on device %s:", *proposed);
    log_entries("After attempting to collapse partitioning on device %s:", *collapsed);
    editor_log(LogLevel::debug, "Partinfos before om_validate");
    print_partinfos(-1, active.disk, *collapsed);
    Table received =
        adopt_table(om_validate_and_resize_disk_partitions(0, collapsed.get(), OM_RESIZE_BY_ORDER));
    if (!received) {
        // The code is fetched straight after the failed call, before anything else runs.
        const std::uint16_t code = om_get_error();
        editor_log(LogLevel::warning, "Orchestrator not happy with partitioning");
        return {LayoutAnswer::refused, code};
    }
    // Counts successful layouts only, for the whole disk and for edited tables alike.
    ++active.layout_generation;
    if (active.whole_disk) {
        // A whole-disk layout goes into defaults and leaves the edited table and the last request
        // alone. Its sizes are not compared, so the answer is never adjusted.
        active.defaults = std::move(received);
        return {LayoutAnswer::accepted, 0};
    }
    // proposed was obtained from active, so its last use comes before active.modified is replaced.
    if (active.original)
        print_orig_vs_modified(active.disk, *active.original, *proposed);
    // The comparison is with the request actually sent, including the sizes restored by
    // ask_as_before.
    const bool adjusted = sizes_adjusted(*collapsed, *received);
    // Covers each id that the received table lacks or holds as unused, so that a later partition
    // with that id is not taken for the one found on the disk.
    for (int id = 1; id <= OM_NUMPART; ++id)
        if (const partition_info* kept = part_by_id(*received, id); !kept || is_unused(*kept))
            active.forget_found(id);
    // A separate copy, because modified can be edited afterwards while ask_as_before needs the
    // layout as it was received.
    active.last_layout = copy_table(*received);
    // collapsed is given away only now, after the size comparison has read it.
    active.last_request = std::move(collapsed);
    active.modified = std::move(received);
    log_sizes("Proposed partitions, after adjustment by OM:", *active.modified);
    return {adjusted ? LayoutAnswer::adjusted : LayoutAnswer::accepted, 0};
}

// Returns null for a code that is not in the list, so callers need a text of their own for that
// case.
const char* layout_error_name(std::uint16_t code)
{
    for (const auto& [known, name] : code_names)
        if (known == code)
            return name;
    return nullptr;
}

bool is_unsupported_config(std::uint16_t code)
{
    return code == OM_UNSUPPORTED_CONFIG;
}

} // namespace velmora::partitions
