// The fdisk partition table and the VTOC slice table of each discovered disk.
#include "discovery_driver.h"
#include "om_misc.h"
#include "partition_table.h"
#include "slice_table.h"

#include "td_api.h"
#include "velmora/attrs.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>
#include <string_view>

namespace velmora::maestral {
namespace {

// Only this bit of the boot id is looked at, so a boot id of 0x80 makes a partition active and
// 0x00 does not.
constexpr std::uint32_t active_bit = 0x80;
constexpr std::uint32_t type_mask = 0xFF;
// Stands in as slice_id when a slice's attributes carry no index.
constexpr std::uint8_t no_index = 99;

// Frees the whole array in one call. The pointers that entries() collects are borrowed from that
// array, so the Lists object has to outlive the vector; both enumerate functions declare it first
// for that reason.
struct ArrayFree {
    void operator()(nvlist_t** lists) const { td_attribute_list_free(lists); }
};
using Lists = std::unique_ptr<nvlist_t*, ArrayFree>;

// The lists of an array that ends with the all-bits-set mark.
std::vector<nvlist_t*> entries(nvlist_t** lists)
{
    std::vector<nvlist_t*> found;
    const auto end_mark = reinterpret_cast<nvlist_t*>(~std::uintptr_t{0}); // NOLINT
    // The mark alone ends the walk, so the count that the library also fills in is not consulted.
    // A null array gives an empty vector, which the callers treat as nothing reported.
    for (nvlist_t** at = lists; at && *at != end_mark; ++at)
        found.push_back(*at);
    return found;
}

// The number N of a name that ends in "pN", N from 1 to OM_NUMPART.
std::optional<int> partition_number(std::string_view name)
{
    // The search runs from the end, so an earlier p in the name does no harm: "c1t0d0p12" leaves
    // the digits "12", read as 1 and then 12.
    const std::size_t p = name.rfind('p');
    if (p == std::string_view::npos)
        return std::nullopt;
    const std::string_view digits = name.substr(p + 1);
    // At most two digits are accepted, which keeps the sum below from overflowing; a name that
    // ends in the bare letter is refused as well.
    if (digits.empty() || digits.size() > 2 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return std::isdigit(c) != 0; }))
        return std::nullopt;
    int number = 0;
    for (const char c : digits)
        number = number * 10 + (c - '0'); // NOLINT(readability-magic-numbers)
    // This range is what lets enumerate_partitions use the number minus one as an index into
    // pinfo.
    if (number < 1 || number > OM_NUMPART)
        return std::nullopt;
    return number;
}

void fill_partition(partition_info& entry, int number, const AttrView& attrs)
{
    // The entry is cleared first, so nothing from its earlier contents survives; numeric
    // attributes that are absent then come out as 0.
    entry = partition_info{};
    entry.partition_id = static_cast<std::uint8_t>(number);
    const auto boot = attrs.uint32(TD_PART_ATTR_BOOTID);
    entry.active = boot && (*boot & active_bit) != 0 ? 1 : 0;
    entry.partition_type =
        static_cast<std::uint8_t>(attrs.uint32(TD_PART_ATTR_TYPE).value_or(0) & type_mask);
    // An absent content attribute never compares equal to the swap value, so it falls to
    // OM_CONTENT_UNKNOWN.
    entry.content_type = attrs.uint32(TD_PART_ATTR_CONTENT) == TD_PART_CONTENT_LINUX_SWAP
                             ? OM_CONTENT_LINUXSWAP
                             : OM_CONTENT_UNKNOWN;
    entry.partition_offset_sec = attrs.uint32(TD_PART_ATTR_START).value_or(0);
    // Integer division rounds down to whole MiB, here and for the size. A partition smaller than
    // one MiB gets partition_size 0, while the _sec fields keep the exact sector numbers.
    entry.partition_offset =
        static_cast<std::uint32_t>(entry.partition_offset_sec / sectors_per_mib);
    entry.partition_size_sec = attrs.uint32(TD_PART_ATTR_SIZE).value_or(0);
    entry.partition_size = static_cast<std::uint32_t>(entry.partition_size_sec / sectors_per_mib);
}

// Puts primary partitions before logical ones whatever their offsets, and orders each group by
// start sector. Equal entries compare false both ways, as std::sort requires.
bool offset_compare(const partition_info* a, const partition_info* b)
{
    const bool a_logical = a->partition_id >= first_logical_order;
    const bool b_logical = b->partition_id >= first_logical_order;
    if (a_logical != b_logical)
        return !a_logical;
    return a->partition_offset_sec < b->partition_offset_sec;
}

// Reports k disks out of the total, so 2 of 4 gives 50 percent. The total counts reported disks,
// not kept ones: with 3 kept of 4 the last record here says 75, and progress.finish() then sends
// the 100. A total of 0 sends nothing, which also avoids dividing by it.
void send_per_disk(std::int32_t milestone, std::size_t k, std::int32_t total,
                   DiscoveryProgress& progress)
{
    if (total > 0)
        progress.send(milestone, static_cast<std::int16_t>(static_cast<std::int32_t>(k) *
                                                           percent_done / total));
}

} // namespace

// Sorts pointers, not entries: every partition stays in its slot of pinfo and only partition_order
// is written. If partition 1 starts at sector 5000 and partition 2 at sector 100, both primary,
// they get the orders 2 and 1.
void sort_partitions_by_offset(disk_partition_info& table, int kept)
{
    std::vector<partition_info*> used;
    for (auto& entry : table.pinfo) {
        // Unused entries are passed over without counting, so the scan goes on past gaps until it
        // has gathered the kept number or reached the end.
        if (static_cast<int>(used.size()) >= kept)
            break;
        if (entry.partition_type != OM_PTYPE_UNUSED)
            used.push_back(&entry);
    }
    std::sort(used.begin(), used.end(), offset_compare);
    // The two groups are numbered separately, so logical partitions start at first_logical_order
    // however few primaries there are.
    int primary = 1;
    int logical = first_logical_order;
    for (partition_info* entry : used)
        entry->partition_order = static_cast<std::uint8_t>(
            entry->partition_id >= first_logical_order ? logical++ : primary++);
}

// Null covers a system that is not x86, a null name, a disk without reported partitions and a
// table that could not be made. The null is stored in dparts, and find_partitions_by_disk later
// turns it into OM_NO_PARTITION_FOUND. Once something was reported, a table comes back even if
// every name in it was refused.
PartitionTable enumerate_partitions(const char* disk_name)
{
    if (!is_system_x86() || !disk_name)
        return nullptr;
    int count = 0;
    const Lists lists{td_discover_partition_by_disk(disk_name, &count)};
    const auto reported = entries(lists.get());
    if (reported.empty())
        return nullptr;
    auto table = make_partition_table(disk_name);
    if (!table)
        return nullptr;
    int kept = 0;
    for (nvlist_t* list : reported) {
        const AttrView attrs{list};
        const auto name = attrs.string(TD_PART_ATTR_NAME);
        if (!name)
            continue;
        const auto number = partition_number(*name);
        if (!number) {
            // A string_view need not end in a null character, which %s relies on, hence the copy.
            const std::string text{*name};
            om_debug.print(LS_DBGLVL_WARN, "Bad disk slice %s\n", text.c_str());
            om_debug.log("Bad disk slice %s\n", text.c_str());
            continue;
        }
        // The number in the name picks the slot, not the report order: "p3" fills pinfo[2] even
        // when it is reported first.
        fill_partition(table->pinfo[*number - 1], *number, attrs);
        ++kept;
    }
    sort_partitions_by_offset(*table, kept);
    om_debug.print(LS_DBGLVL_INFO, "log_partition_map - after sorting\n");
    log_partition_map(*table);
    return table;
}

void get_td_disk_parts_discover(DiskRecords& disks, std::int32_t total, DiscoveryProgress& progress)
{
    for (std::size_t k = 0; k < disks.size(); ++k) {
        disks[k]->dparts = enumerate_partitions(disks[k]->dinfo.disk_name);
        send_per_disk(milestone_partitions, k + 1, total, progress);
    }
    progress.finish(milestone_partitions);
}

// Works like enumerate_partitions but on all platforms, and a slice's place in the report, not its
// number, picks its slot.
SliceTable enumerate_slices(const char* disk_name)
{
    if (!disk_name)
        return nullptr;
    int count = 0;
    const Lists lists{td_discover_slice_by_disk(disk_name, &count)};
    const auto reported = entries(lists.get());
    if (reported.empty())
        return nullptr;
    auto table = make_slice_table(disk_name);
    if (!table)
        return nullptr;
    table->partition_id = discovered_slice_table;
    // The loop below indexes sinfo by report position, so the size must be checked before it. A
    // table that is too long is refused whole rather than cut off; the disk itself stays in the
    // list with null dslices.
    if (reported.size() > NDKMAP) {
        om_debug.print(LS_DBGLVL_ERR,
                       "%d slices were reported as associated with disk %s which is more than "
                       "we could store (NDKMAP=%d)\n",
                       static_cast<int>(reported.size()), disk_name, NDKMAP);
        set_errno(OM_CANT_DISCOVER_DISKS);
        return nullptr;
    }
    for (std::size_t j = 0; j < reported.size(); ++j) {
        const AttrView attrs{reported[j]};
        // A list without a name leaves its slot as make_slice_table set it, and later slices do
        // not move up: if the second of three has no name, sinfo[0] and sinfo[2] are filled.
        if (!attrs.has(TD_SLICE_ATTR_NAME))
            continue;
        slice_info& slice = table->sinfo[j];
        slice.slice_id = static_cast<std::uint8_t>(
            attrs.uint32(TD_SLICE_ATTR_INDEX).value_or(no_index) & type_mask);
        slice.slice_offset = attrs.uint64(TD_SLICE_ATTR_START).value_or(0);
        slice.slice_size = attrs.uint64(TD_SLICE_ATTR_SIZE).value_or(0);
        slice.flags =
            static_cast<std::uint8_t>(attrs.uint32(TD_SLICE_ATTR_FLAG).value_or(0) & type_mask);
        slice.tag = attrs.uint32(TD_SLICE_ATTR_TAG).value_or(0);
    }
    return table;
}

void get_td_disk_slices_discover(DiskRecords& disks, std::int32_t total,
                                 DiscoveryProgress& progress)
{
    for (std::size_t k = 0; k < disks.size(); ++k) {
        disks[k]->dslices = enumerate_slices(disks[k]->dinfo.disk_name);
        send_per_disk(milestone_slices, k + 1, total, progress);
    }
    progress.finish(milestone_slices);
}

} // namespace velmora::maestral
