// Filling the rows from a table, writing them back, and their ranges and avail labels.
#include "avail_space.h"
#include "editor.h"
#include "editor_log.h"
#include "part_types.h"
#include "sizes.h"

#include <algorithm>
#include <charconv>

namespace velmora::partitions {
namespace {

constexpr float smallest_gb = 0.1F;

std::uint8_t primary_type_of(int combo)
{
    switch (combo) {
    case combo_brenvik2:
        return OM_PTYPE_BRENVIK2;
    case combo_extended:
        return OM_PTYPE_EXTDOS;
    default:
        return OM_PTYPE_UNUSED;
    }
}

void reset_row(PrimaryRow& row)
{
    row = PrimaryRow{};
    row.spinner.set_range(0, 0);
    row.spinner.set_value(0);
}

} // namespace

// Bounds are tenths, as the spinner shows them, so that a float's tail is no value of its own.
void Spinner::set_range(double low, double high)
{
    lower = one_decimal(low);
    upper = std::max(lower, one_decimal(high));
    value = std::clamp(value, lower, upper);
}

void Spinner::set_value(double wanted)
{
    value = std::clamp(wanted, lower, upper);
}

std::string one_decimal_text(double value)
{
    char text[64];
    const auto printed =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 1);
    return {text, printed.ptr};
}

void set_range_avail_from_value(Row& row, float lower, float avail)
{
    if (lower == 0)
        row.spinner.set_range(0, 0);
    else
        row.spinner.set_range(lower, one_decimal(avail));
    row.avail = one_decimal_text(avail);
}

void set_size_widgets_from_value(Row& row, float size, bool label)
{
    row.spinner.set_value(one_decimal(size));
    if (label)
        row.avail = one_decimal_text(size);
}

void Editor::hold_room(const BlockList& list, const partition_info& entry)
{
    held_room_ = {entry.partition_id, room_mib(list, entry)};
}

// A size read from a spinner is tenths of a GB, up to half a tenth more than the space there is.
// The entry takes no more than its block and the free space beside it hold (for the entry being
// changed, what they held before the change moved space), and whatever it takes beyond its block
// leaves the free blocks beside it, so that no space is counted twice.
void Editor::write_size(partition_info& entry, double gb, BlockList& list, bool primary)
{
    const BlockIndex block =
        installationdisk_blkorder_get_by_partition_id(list, entry.partition_id);
    // A row that shows the size the entry has leaves the entry's MiB alone: tenths of a GB
    // written back would move a partition that nobody resized, or shrink one below a cylinder.
    const double shown = one_decimal(sizegb_of(entry.partition_size));
    const double tenth = one_decimal(smallest_gb);
    if (shown == one_decimal(gb) ||
        (entry.partition_size > 0 && shown < tenth && one_decimal(gb) == tenth))
        return;
    set_partition_sizegb(&entry, static_cast<float>(gb));
    if (!block || entry.partition_id == 0)
        return;
    const std::uint64_t around = free_around_mib(list, entry);
    const std::uint64_t room = held_room_.id == entry.partition_id && held_room_.mib
                                   ? *held_room_.mib
                                   : list[*block].partinfo.partition_size + around;
    entry.partition_size =
        static_cast<std::uint32_t>(std::min<std::uint64_t>(entry.partition_size, room));
    const std::uint64_t left_free = room - entry.partition_size;
    if (around > left_free)
        take_from_free_around(list, entry, around - left_free, table(), primary);
}

partition_info* Editor::entry_of_row(int row) const
{
    partition_info* entry = part_by_order(table(), row + 1);
    if (!entry)
        editor_log(LogLevel::critical, "Internal error: no partition of order %d", row + 1);
    return entry;
}

int Editor::extended_row() const
{
    for (int row = 0; row < FD_NUMPART; ++row)
        if (!rows[static_cast<std::size_t>(row)].logicals.empty())
            return row;
    return -1;
}

void Editor::reset_primary_partitions()
{
    for (auto& row : rows)
        reset_row(row);
}

void Editor::fill_rows(DiskTables& tables)
{
    disk_ = &tables;
    reset_primary_partitions();
    for (int row = 0; row < FD_NUMPART; ++row)
        if (partition_info* entry = entry_of_row(row))
            fill_primary(row, *entry);
}

void Editor::fill_primary(int index, partition_info& entry)
{
    PrimaryRow& row = rows[static_cast<std::size_t>(index)];
    const partition_info* found = part_by_id(*disk_->original, entry.partition_id);
    if (found && found->partition_type != entry.partition_type)
        row.typechanged = 1;
    const bool resized = found && found->partition_size != entry.partition_size;
    const float avail = calculate_avail_space(primary_list(), RowKind::as_entry, entry);
    float lower = smallest_gb;
    if (is_unused(entry)) {
        row.combo = combo_unused;
        lower = 0;
        row.combo_sensitive = avail > 0;
    } else if (is_brenvik(entry)) {
        row.combo = combo_brenvik2;
        row.sizechanged = readable() ? 1 : 0;
        row.spinner.sensitive = true;
    } else if (is_extended(entry.partition_type)) {
        row.combo = combo_extended;
        row.sizechanged = resized ? 1 : 0;
        row.spinner.sensitive = true;
        fill_logicals(row);
        lower = get_extended_partition_min_size(table());
    } else {
        row.combo = primary_extra;
        row.extra_name = installationdisk_parttype_to_string(entry);
        row.sizechanged = resized ? 1 : 0;
        row.combo_sensitive = avail > 0;
    }
    set_range_avail_from_value(row, lower, avail);
    set_size_widgets_from_value(row, round_mbtogb(entry.partition_size), false);
    row.prevcombo = row.combo;
}

void Editor::fill_logicals(PrimaryRow& row)
{
    for (int order = first_logical_order; order <= last_order; ++order) {
        partition_info* entry = part_by_order(table(), order);
        if (!entry)
            return;
        LogicalRow& logical = add_logical_row(row, row.logicals.size(), order - 1);
        const partition_info* found = part_by_id(*disk_->original, entry->partition_id);
        if (found && found->partition_type != entry->partition_type)
            logical.typechanged = 1;
        const float avail = calculate_avail_space(logical_list(), RowKind::as_entry, *entry);
        float lower = smallest_gb;
        if (is_unused(*entry)) {
            logical.combo = combo_unused;
            lower = 0;
        } else if (is_brenvik(*entry)) {
            logical.combo = combo_brenvik2;
            logical.sizechanged = readable() ? 1 : 0;
            logical.spinner.sensitive = true;
        } else {
            logical.combo = logical_extra;
            logical.extra_name = installationdisk_parttype_to_string(*entry);
            logical.sizechanged = found && found->partition_size != entry->partition_size ? 1 : 0;
        }
        set_range_avail_from_value(logical, lower, avail);
        set_size_widgets_from_value(logical, round_mbtogb(entry->partition_size), false);
        logical.prevcombo = logical.combo;
    }
}

LogicalRow& Editor::add_logical_row(PrimaryRow& row, std::size_t position, int orderindex)
{
    LogicalRow logical;
    logical.orderindex = orderindex;
    logical.combo_sensitive = !spinner_has_focus;
    logical.spinner.set_range(0, 0);
    position = std::min(position, row.logicals.size());
    for (std::size_t later = position; later < row.logicals.size(); ++later)
        ++row.logicals[later].orderindex;
    return *row.logicals.insert(row.logicals.begin() + static_cast<std::ptrdiff_t>(position),
                                logical);
}

// Types first, so that a row's room never counts a block that another row is turning into a
// partition; then sizes.
void Editor::update_disk_partitions_from_ui()
{
    for (const bool sizes : {false, true}) {
        for (int index = 0; index < FD_NUMPART; ++index) {
            const PrimaryRow& row = rows[static_cast<std::size_t>(index)];
            partition_info* entry = entry_of_row(index);
            if (!entry || (readable() && !row.warns()))
                continue;
            // An extended partition that still holds the logical partitions found on the disk
            // changes its size only where they make way for it (see the spinner).
            const bool holds_found = readable() && row.logicalsasfound == 1 &&
                                     is_extended(entry->partition_type) && index != resizing_row_;
            if (sizes && (!readable() || row.sizechanged == 1) && !holds_found)
                write_size(*entry,
                           row.combo != combo_unused ? row.spinner.value
                                                     : round_mbtogb(entry->partition_size),
                           primary_list(), true);
            if (!sizes && (!readable() || row.typechanged == 1)) {
                if (row.combo == primary_extra)
                    editor_log(LogLevel::warning, "Partition %d type is invalid", index + 1);
                else
                    entry->partition_type = primary_type_of(row.combo);
            }
            update_blkorder_from_partinfo(primary_list(), *entry);
        }
        update_logical_disk_partitions_from_ui(sizes);
    }
}

void Editor::update_logical_disk_partitions_from_ui(bool sizes)
{
    for (int index = 0; index < FD_NUMPART; ++index) {
        const PrimaryRow& row = rows[static_cast<std::size_t>(index)];
        const partition_info* extended = part_by_order(table(), index + 1);
        if (!extended || !is_extended(extended->partition_type) || row.logicals.empty())
            continue;
        for (int n = 1; n <= logical_count; ++n) {
            partition_info* entry = part_by_order(table(), n + FD_NUMPART);
            if (!entry)
                break;
            if (static_cast<std::size_t>(n) > row.logicals.size())
                continue;
            const LogicalRow& logical = row.logicals[static_cast<std::size_t>(n - 1)];
            if (!logical.warns())
                continue;
            if (sizes && logical.sizechanged == 1)
                write_size(*entry,
                           logical.combo != combo_unused ? logical.spinner.value
                                                         : round_mbtogb(entry->partition_size),
                           logical_list(), false);
            if (!sizes && logical.typechanged == 1) {
                if (logical.combo == logical_extra)
                    editor_log(LogLevel::warning, "Logical partition %d type is invalid",
                               n + FD_NUMPART);
                else
                    entry->partition_type = logical.combo == combo_brenvik2 ? OM_PTYPE_BRENVIK2 : 0;
            }
            update_blkorder_from_partinfo(logical_list(), *entry);
        }
    }
}

void Editor::primary_update_avail_space()
{
    for (int index = 0; index < FD_NUMPART; ++index) {
        const partition_info* entry = entry_of_row(index);
        if (!entry)
            continue;
        const float avail = calculate_avail_space(primary_list(), RowKind::as_entry, *entry);
        float lower = smallest_gb;
        if (is_unused(*entry))
            lower = 0;
        else if (is_extended(entry->partition_type))
            lower = get_extended_partition_min_size(table());
        set_range_avail_from_value(rows[static_cast<std::size_t>(index)], lower, avail);
    }
}

void Editor::logical_update_avail_space()
{
    const int index = extended_row();
    if (index < 0) {
        editor_log(LogLevel::warning, "Logical partition starting element not found\n");
        return;
    }
    PrimaryRow& row = rows[static_cast<std::size_t>(index)];
    for (int n = 1; n <= logical_count; ++n) {
        const partition_info* entry = part_by_order(table(), n + FD_NUMPART);
        if (!entry)
            break;
        if (static_cast<std::size_t>(n) > row.logicals.size())
            continue;
        const float avail = calculate_avail_space(logical_list(), RowKind::as_entry, *entry);
        set_range_avail_from_value(row.logicals[static_cast<std::size_t>(n - 1)],
                                   is_unused(*entry) ? 0 : smallest_gb, avail);
    }
    const partition_info* extended = part_by_order(table(), index + 1);
    if (!extended) {
        editor_log(LogLevel::warning, "logical_update_avail_space() : Failed to get extended %d",
                   index);
        return;
    }
    const float avail = calculate_avail_space(primary_list(), RowKind::as_entry, *extended);
    row.spinner.set_range(get_extended_partition_min_size(table()), one_decimal(avail));
}

void Editor::primary_update_combo_sensitivity()
{
    for (auto& row : rows) {
        if (row.combo != combo_unused)
            continue;
        double avail = 0;
        std::from_chars(row.avail.data(), row.avail.data() + row.avail.size(), avail);
        row.combo_sensitive = avail > 0;
    }
}

void Editor::primary_partition_spinner_focus_handler(int index, bool sensitive)
{
    PrimaryRow& row = rows[static_cast<std::size_t>(index)];
    const partition_info* entry = part_by_order(table(), index + 1);
    if (!entry || !is_extended(entry->partition_type))
        return;
    for (auto& logical : row.logicals)
        if (row.logicalsasfound == 1 || logical.combo == combo_unused)
            logical.combo_sensitive =
                row.logicalsasfound != 1 && row.logicals.size() == 1 ? true : sensitive;
}

void Editor::logical_partition_spinner_focus(bool gained)
{
    spinner_has_focus = gained;
    for (auto& row : rows)
        for (auto& logical : row.logicals)
            if (logical.combo == combo_unused)
                logical.combo_sensitive = !gained;
}

} // namespace velmora::partitions
