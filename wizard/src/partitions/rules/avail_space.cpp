/*
 * Works out how far a partition row can grow: the entry's block is looked up by id and the run of
 * free blocks touching it on either side is added up. The GB figure, the MiB room and the free MiB
 * alone share those two walks. Taking space follows the same runs outward, shrinks the blocks and
 * passes the new sizes on to the table. The lower limit of an extended partition comes from the
 * table alone.
 */
#include "avail_space.h"

#include "editor_log.h"
#include "part_types.h"
#include "sizes.h"
#include "table.h"

#include <algorithm>

namespace velmora::partitions {
namespace {

constexpr float smallest_gb = 0.1F;

// Only types the editor can give to a row may grow into free space.
bool may_grow(RowKind kind, const partition_info& entry)
{
    switch (kind) {
    case RowKind::brenvik:
    case RowKind::extended:
    case RowKind::free:
        return true;
    case RowKind::as_entry:
        break;
    }
    return is_unused(entry) || is_brenvik(entry) || is_extended(entry.partition_type);
}

// Walks back to the nearest used block. The index is tested before it is lowered, so an entry at
// position 0 ends the loop without reading the list. Blocks of 300 used, 100 free and 50 free
// before the entry give 150.
std::uint64_t free_before(const BlockList& list, std::size_t index)
{
    std::uint64_t mib = 0;
    while (index-- > 0 && is_free(list[index]))
        mib += list[index].partinfo.partition_size;
    return mib;
}

std::uint64_t free_after(const BlockList& list, std::size_t index)
{
    std::uint64_t mib = 0;
    for (++index; index < list.size() && is_free(list[index]); ++index)
        mib += list[index].partinfo.partition_size;
    return mib;
}

float rounded(std::uint64_t mib)
{
    return static_cast<float>(one_decimal(static_cast<double>(mib) / 1024.0));
}

} // namespace

float calculate_avail_space(const BlockList& list, RowKind kind, const partition_info& entry)
{
    const BlockIndex index =
        installationdisk_blkorder_get_by_partition_id(list, entry.partition_id);
    // Gaps have id 0 as well, so a lookup of id 0 can find a gap; the second test rejects that
    // match.
    if (!index || entry.partition_id == 0)
        return 0;
    const float own = round_mbtogb(entry.partition_size);
    if (!may_grow(kind, entry))
        return own;
    const std::uint64_t before_mib = free_before(list, *index);
    const std::uint64_t after_mib = free_after(list, *index);
    // Each side is rounded before the sum, so the total agrees with the three rounded parts, not
    // with the exact MiB.
    const float before = rounded(before_mib);
    const float after = rounded(after_mib);
    const auto total = static_cast<float>(one_decimal(static_cast<double>(before) + own + after));
    // Each side as found and as counted, beside the entry's own size and the sum so far.
    editor_log(LogLevel::debug, "A : %d  - %f - %f - %f - %f - %f", entry.partition_id,
               static_cast<double>(before_mib) / 1024.0, before, own,
               static_cast<double>(entry.partition_size) / 1024.0, before + own);
    editor_log(LogLevel::debug, "B : %d  - %f - %f - %f - %f - %f", entry.partition_id,
               static_cast<double>(after_mib) / 1024.0, after, own,
               static_cast<double>(entry.partition_size) / 1024.0, total);
    editor_log(LogLevel::debug, "Calc space avail : %d : %f (%f + %f + %f)", entry.partition_id,
               total, before, own, after);
    return total;
}

// Ignores the entry's type and takes its size from the block, where the GB figure uses the size in
// the entry passed in.
std::optional<std::uint64_t> room_mib(const BlockList& list, const partition_info& entry)
{
    const BlockIndex index =
        installationdisk_blkorder_get_by_partition_id(list, entry.partition_id);
    if (!index || entry.partition_id == 0)
        return std::nullopt;
    return free_before(list, *index) + list[*index].partinfo.partition_size +
           free_after(list, *index);
}

std::uint64_t free_around_mib(const BlockList& list, const partition_info& entry)
{
    const BlockIndex index =
        installationdisk_blkorder_get_by_partition_id(list, entry.partition_id);
    if (!index || entry.partition_id == 0)
        return 0;
    return free_before(list, *index) + free_after(list, *index);
}

std::uint64_t take_from_free_around(BlockList& list, const partition_info& entry, std::uint64_t mib,
                                    disk_partition_info& table, bool primary)
{
    const BlockIndex index =
        installationdisk_blkorder_get_by_partition_id(list, entry.partition_id);
    if (!index || entry.partition_id == 0)
        return mib;
    // The cut never exceeds the block's size, so the subtraction cannot wrap. A block cut to 0
    // stays in the list at its old offset. Asking for 800 MiB with 300 behind and 400 before
    // empties both and returns 100; growing the entry itself is left to the caller.
    auto take = [&](Block& block) {
        const std::uint64_t part = std::min<std::uint64_t>(mib, block.partinfo.partition_size);
        block.partinfo.partition_size -= static_cast<std::uint32_t>(part);
        mib -= part;
        if (!is_gap(block))
            update_partinfo_from_blkorder(primary, block, table);
    };
    for (std::size_t next = *index + 1; mib > 0 && next < list.size() && is_free(list[next]);
         ++next)
        take(list[next]);
    for (std::size_t before = *index; mib > 0 && before-- > 0 && is_free(list[before]);)
        take(list[before]);
    return mib;
}

float get_extended_partition_min_size(const disk_partition_info& table)
{
    double total = 0;
    double pending = 0;
    for (int order = first_logical_order; order <= last_order; ++order) {
        const partition_info* entry = part_by_order(table, order);
        if (!entry)
            break;
        const double gb = round_mbtogb(entry->partition_size);
        // Unused space counts only once a used entry follows: 10 used, 5 unused, 20 used and 8
        // unused GB give 35, the last 8 staying pending.
        if (is_unused(*entry)) {
            pending += gb;
            continue;
        }
        total += pending + gb;
        pending = 0;
    }
    return total <= 0 ? smallest_gb : static_cast<float>(one_decimal(total));
}

} // namespace velmora::partitions
