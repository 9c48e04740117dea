/*
 * Turns a partition table into block lists in which the space between entries becomes blocks of
 * its own, and keeps lists and table in step while rows are edited. The layout walks the entries
 * by order, adding a gap wherever two neighbours do not touch, and fills the logical list when it
 * meets an extended entry. Blocks hold copies, so a change on one side reaches the other only
 * through the update functions, which match by id. A gap has id 0 until it is handed to an empty
 * entry, whose id and order it then takes.
 */
#include "blkorder.h"

#include "debug_dumps.h"
#include "editor_log.h"
#include "part_types.h"
#include "sizes.h"
#include "table.h"

namespace velmora::partitions {
namespace {

// A first partition at offset 0 or 1 gets no gap in front of it.
constexpr std::uint32_t leading_gap_min_mib = 2;
constexpr std::uint64_t sectors_per_mib = 2048;

// Id, type and the displayed flag keep their zero defaults, and the zero id is what makes is_gap
// true.
Block gap_block(std::uint32_t size, std::uint32_t offset, std::uint64_t size_sec,
                std::uint64_t offset_sec)
{
    Block gap;
    gap.partinfo.partition_size = size;
    gap.partinfo.partition_offset = offset;
    gap.partinfo.partition_size_sec = size_sec;
    gap.partinfo.partition_offset_sec = offset_sec;
    return gap;
}

Block entry_block(const partition_info& entry)
{
    return Block{1, entry};
}

// Subtraction that stops at 0, since unsigned sector counts that disagree with the MiB figures
// would otherwise wrap to a huge size.
std::uint64_t less(std::uint64_t from, std::uint64_t amount)
{
    return from > amount ? from - amount : 0;
}

// The free space between two blocks that do not touch.
Block gap_between(const partition_info& before, const partition_info& next)
{
    // Needs leaves_gap to be true, as the MiB subtraction is not clamped. A block at offset 1 of
    // size 100 ends at 101; with the next at 201 the gap starts at 102 and holds 99. A next block
    // at 102 counts as touching.
    return gap_block(next.partition_offset - end_mib(before) - 1, end_mib(before) + 1,
                     less(next.partition_offset_sec, end_sec(before) + 1), end_sec(before) + 1);
}

bool leaves_gap(const partition_info& before, const partition_info& next)
{
    return end_mib(before) + 1 < next.partition_offset;
}

// Caller copies of a disk carry no sector count; the last block's ratio stands in for it.
std::uint64_t disk_sectors(const disk_info& disk, const partition_info& last)
{
    if (disk.disk_size_sec)
        return disk.disk_size_sec;
    const std::uint64_t per_mib = last.partition_size && last.partition_size_sec
                                      ? last.partition_size_sec / last.partition_size
                                      : sectors_per_mib;
    // The division gives 0 when the last block has fewer sectors than MiB, so the fixed ratio
    // steps in here too.
    return (per_mib ? per_mib : sectors_per_mib) * disk.disk_size;
}

void finish_primary(const disk_info& disk, BlockList& list)
{
    if (list.empty()) {
        list.push_back(gap_block(
            disk.disk_size, 0,
            disk.disk_size_sec ? disk.disk_size_sec : sectors_per_mib * disk.disk_size, 0));
        return;
    }
    // A reference into the vector: push_back may move the blocks, so it must not be used after the
    // gap is added.
    const partition_info& last = list.back().partinfo;
    if (end_mib(last) >= disk.disk_size)
        return;
    const std::uint64_t sectors = disk_sectors(disk, last);
    list.push_back(gap_block(disk.disk_size - end_mib(last), end_mib(last) + 1,
                             less(sectors, end_sec(last)), end_sec(last) + 1));
}

void append_primary(BlockList& list, const partition_info& entry)
{
    if (list.empty() && entry.partition_offset >= leading_gap_min_mib)
        list.push_back(gap_block(entry.partition_offset, 0, entry.partition_offset_sec, 0));
    else if (!list.empty() && leaves_gap(list.back().partinfo, entry))
        list.push_back(gap_between(list.back().partinfo, entry));
    list.push_back(entry_block(entry));
}

// Every block of the logical list carries its position, counted from the first logical order.
void append_numbered(BlockList& list, Block block)
{
    // This overwrites the copied order, so behind a gap a logical block's order runs ahead of its
    // table entry's. With a gap in front, the first logical entry gets first_logical_order + 1.
    // Match such blocks to the table by id.
    block.partinfo.partition_order = static_cast<std::uint8_t>(first_logical_order + list.size());
    list.push_back(block);
}

void build_logical(const disk_partition_info& table, const partition_info& extended,
                   BlockList& list)
{
    for (int order = first_logical_order; order <= last_order; ++order) {
        const partition_info* entry = part_by_order(table, order);
        // The first missing order ends the logical entries and is where the tail is added; when
        // every order up to last_order exists, no tail block is made.
        if (!entry) {
            if (list.empty()) {
                // Without logical entries the whole extended partition stands as one undisplayed
                // block. It keeps the extended entry's id, so is_gap is false for it.
                append_numbered(list, Block{0, extended});
            } else if (end_mib(list.back().partinfo) < end_mib(extended)) {
                const partition_info& last = list.back().partinfo;
                append_numbered(
                    list, gap_block(end_mib(extended) - end_mib(last), end_mib(last) + 1,
                                    less(end_sec(extended), end_sec(last)), end_sec(last) + 1));
            }
            return;
        }
        if (list.empty() && extended.partition_offset < entry->partition_offset)
            append_numbered(
                list, gap_block(entry->partition_offset - extended.partition_offset,
                                extended.partition_offset,
                                less(entry->partition_offset_sec, extended.partition_offset_sec),
                                extended.partition_offset_sec));
        else if (!list.empty() && leaves_gap(list.back().partinfo, *entry))
            append_numbered(list, gap_between(list.back().partinfo, *entry));
        append_numbered(list, entry_block(*entry));
    }
}

// Gaps too small to show as a tenth of a GB get no row; real partitions always do.
void drop_tiny_gaps(BlockList& list)
{
    for (std::size_t index = 0; index < list.size();) {
        const Block& block = list[index];
        // Removal pulls the next block into this position, so the index stays put, and the orders
        // behind close up to keep the numbering unbroken.
        if (is_gap(block) && !block.displayed && round_mbtogb(block.partinfo.partition_size) <= 0)
            installationdisk_blkorder_remove(false, list, index);
        else
            ++index;
    }
}

} // namespace

BlockLists installationdisk_get_blkorder_layout(const disk_info& disk,
                                                const disk_partition_info& table)
{
    BlockLists lists;
    int order = 1;
    // Entries are expected to rise in offset with their order, because each is compared only with
    // the block added before it.
    for (; order <= FD_NUMPART; ++order) {
        const partition_info* entry = part_by_order(table, order);
        if (!entry)
            break;
        append_primary(lists.primary, *entry);
        if (is_extended(entry->partition_type))
            build_logical(table, *entry, lists.logical);
    }
    // True only if the loop stopped at a missing order; with all primary orders taken, the space
    // at the end of the disk gets no block.
    if (order <= FD_NUMPART)
        finish_primary(disk, lists.primary);
    drop_tiny_gaps(lists.logical);
    return lists;
}

// Id 0 matches the first gap, so callers looking for an entry must rule it out themselves.
BlockIndex installationdisk_blkorder_get_by_partition_id(const BlockList& list, int id)
{
    for (std::size_t index = 0; index < list.size(); ++index)
        if (list[index].partinfo.partition_id == id)
            return index;
    return std::nullopt;
}

BlockIndex installationdisk_blkorder_get_by_partition_order(const BlockList& list, int order)
{
    for (std::size_t index = 0; index < list.size(); ++index)
        if (list[index].partinfo.partition_order == order)
            return index;
    return std::nullopt;
}

void installationdisk_blkorder_insert_after(BlockList& list, std::size_t after, const Block& block,
                                            bool renumber)
{
    if (after >= list.size()) {
        editor_log(LogLevel::warning, "addafterblkorder != NULL");
        return;
    }
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(after) + 1, block);
    // Starts behind the new block, whose own order the caller must have set. Inserting behind the
    // first of orders 5, 6, 7 leaves 5, new, 7, 8, so the new block should carry 6.
    if (renumber)
        for (std::size_t index = after + 2; index < list.size(); ++index)
            ++list[index].partinfo.partition_order;
}

bool installationdisk_blkorder_insert_displayed(BlockList& list, const Block& block)
{
    for (int order = 1; order <= FD_NUMPART; ++order) {
        if (installationdisk_blkorder_get_by_partition_order(list, order))
            continue;
        BlockIndex after;
        // Order 1 has no predecessor, so the block goes behind the first gap. For a higher order
        // the predecessor must exist, as the loop has just passed it; only a missing order 1
        // without any gap leads to the append below.
        if (order == 1) {
            for (std::size_t index = 0; index < list.size() && !after; ++index)
                if (is_gap(list[index]))
                    after = index;
        } else {
            after = installationdisk_blkorder_get_by_partition_order(list, order - 1);
        }
        if (!after) {
            list.push_back(block);
            return true;
        }
        installationdisk_blkorder_insert_after(list, *after, block, false);
        return true;
    }
    return false;
}

void installationdisk_blkorder_remove(bool keep_orders, BlockList& list, std::size_t index)
{
    if (index >= list.size())
        return;
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
    if (!keep_orders)
        for (std::size_t next = index; next < list.size(); ++next)
            --list[next].partinfo.partition_order;
}

bool update_blkorder_from_partinfo(BlockList& list, const partition_info& entry)
{
    if (list.empty()) {
        editor_log(LogLevel::warning, "startblkorder != NULL");
        return false;
    }
    const BlockIndex index =
        installationdisk_blkorder_get_by_partition_id(list, entry.partition_id);
    if (!index || entry.partition_id == 0)
        return false;
    list[*index].partinfo.partition_size = entry.partition_size;
    list[*index].partinfo.partition_type = entry.partition_type;
    return true;
}

bool update_partinfo_from_blkorder(bool primary, const Block& block, disk_partition_info& table)
{
    const int first = primary ? 0 : FD_NUMPART;
    const int last = primary ? FD_NUMPART : OM_NUMPART;
    editor_log(LogLevel::debug, "update_partinfo_from_blkorder : %d : %d", first, last);
    // Compares ids because block orders in the logical list also count gaps. Only the size is
    // copied back, and a block with id 0 matches nothing and ends in the warning.
    for (int order = first + 1; order <= last; ++order) {
        partition_info* entry = part_by_order(table, order);
        if (entry && block.partinfo.partition_id != 0 &&
            entry->partition_id == block.partinfo.partition_id) {
            entry->partition_size = block.partinfo.partition_size;
            return true;
        }
    }
    editor_log(LogLevel::warning, "Failed to update partinfo from blkorder\n");
    return false;
}

int update_partinfo_from_blkorder_and_display(disk_partition_info& table, const BlockList& list,
                                              const partition_info& entry, Block& gap)
{
    const int order = entry.partition_order;
    // The last primary order has no successor among the primaries, so it looks at the one before:
    // order 2 tries 3, while FD_NUMPART tries FD_NUMPART - 1.
    partition_info* neighbour = part_by_order(table, order < FD_NUMPART ? order + 1 : order - 1);
    if (!neighbour) {
        editor_log(LogLevel::critical, "Internal error: partition of order %d missing",
                   order < FD_NUMPART ? order + 1 : order - 1);
        return -1;
    }
    if (neighbour->partition_type != 0)
        return neighbour->partition_type;
    // A neighbour with a block of its own keeps it: two blocks of one id would count its space
    // twice.
    if (installationdisk_blkorder_get_by_partition_id(list, neighbour->partition_id))
        return neighbour->partition_order;
    // Both sides change together: the entry takes the gap's size, and the gap takes the entry's id
    // so that later updates by id find it.
    neighbour->partition_size = gap.partinfo.partition_size;
    gap.partinfo.partition_id = neighbour->partition_id;
    gap.partinfo.partition_order = neighbour->partition_order;
    gap.displayed = 1;
    return neighbour->partition_order;
}

void installationdisk_blkorder_empty_partinfo_sync(disk_partition_info& table, BlockList& list,
                                                   std::size_t current, std::size_t gap)
{
    const int order = list[current].partinfo.partition_order;
    if (order >= FD_NUMPART) {
        editor_log(LogLevel::warning, "curblkorder->partinfo.partition_order < 4");
        return;
    }
    // A higher order behind the current block means it is not the last entry, and the gap stays
    // unassigned. Gaps still at order 0 do not stop the search.
    for (std::size_t index = current + 1; index < list.size(); ++index)
        if (list[index].partinfo.partition_order > order)
            return;
    partition_info* next = part_by_order(table, order + 1);
    if (!next || next->partition_type != 0 ||
        installationdisk_blkorder_get_by_partition_id(list, next->partition_id))
        return;
    next->partition_size = list[gap].partinfo.partition_size;
    list[gap].partinfo.partition_id = next->partition_id;
    list[gap].partinfo.partition_order = next->partition_order;
    list[gap].displayed = 1;
}

partition_info* installationdisk_get_largest_free_block(bool claim, BlockList& list,
                                                        const partition_info* entry)
{
    Block* largest = nullptr;
    // Goes by the displayed flag, not the type, so the undisplayed block of an extended partition
    // without logical entries counts as well. Of equal sizes the first wins.
    for (auto& block : list)
        if (!block.displayed && block.partinfo.partition_size != 0 &&
            round_mbtogb(block.partinfo.partition_size) > 0 &&
            (!largest || block.partinfo.partition_size > largest->partinfo.partition_size))
            largest = &block;
    if (!largest)
        return nullptr;
    editor_log(LogLevel::debug, "Largest Free Chunk :");
    print_partinfo(static_cast<int>(largest - list.data()), &largest->partinfo, true);
    // Claiming marks only the block; its size and type stay, and the table entry is not touched.
    if (claim && entry) {
        largest->displayed = 1;
        largest->partinfo.partition_id = entry->partition_id;
        largest->partinfo.partition_order = entry->partition_order;
    }
    // Points into the list, so it holds only until blocks are inserted or removed.
    return &largest->partinfo;
}

} // namespace velmora::partitions
