#include "debug_dumps.h"

#include "editor_log.h"
#include "part_types.h"
#include "sizes.h"

#include <libintl.h>

#include <array>

namespace velmora::partitions {
namespace {

constexpr std::array<const char*, 4> content_names = {"UNKNOWN", "BRENVIK", "LINUXSWAP", "LINUX"};

const char* or_empty(const char* text)
{
    return text ? text : "";
}

const char* content_of(const partition_info& entry)
{
    return or_empty(content_type_to_string(entry.content_type));
}

unsigned long long ull(std::uint64_t value)
{
    return value;
}

bool differ(const partition_info& one, const partition_info& other)
{
    return one.partition_id != other.partition_id || one.partition_size != other.partition_size ||
           one.partition_offset != other.partition_offset ||
           one.partition_order != other.partition_order ||
           one.partition_type != other.partition_type || one.content_type != other.content_type ||
           one.active != other.active || one.partition_size_sec != other.partition_size_sec ||
           one.partition_offset_sec != other.partition_offset_sec;
}

void print_side(const char* source, int index, const partition_info& entry, const char* marker)
{
    editor_log(LogLevel::debug, "%4s : %3d %2u %6u %6u %5u %12s %7s %5d %10llu %10llu %s", source,
               index, entry.partition_id, entry.partition_offset, entry.partition_size,
               entry.partition_order, installationdisk_parttype_to_string(entry), content_of(entry),
               entry.active, ull(entry.partition_offset_sec), ull(entry.partition_size_sec),
               marker);
}

int compare_range(const disk_partition_info& original, const disk_partition_info& modified,
                  int first, int last)
{
    int diffs = 0;
    for (int index = first; index < last; ++index) {
        const bool changed = differ(original.pinfo[index], modified.pinfo[index]);
        diffs += changed ? 1 : 0;
        print_side("ORIG", index, original.pinfo[index], changed ? "*" : " ");
        print_side("MOD ", index, modified.pinfo[index], changed ? "*" : " ");
        editor_log(LogLevel::debug, "%s", "");
    }
    return diffs;
}

void print_group(const disk_partition_info& table, int first, int last)
{
    bool header = true;
    for (int index = first; index < last; ++index) {
        const partition_info& entry = table.pinfo[index];
        if (entry.partition_id == 0 && entry.partition_order == 0)
            continue;
        print_partinfo(index, &entry, header);
        header = false;
    }
}

void print_blocks(const char* title, const char* third, const BlockList& list)
{
    editor_log(LogLevel::debug, "%s", title);
    editor_log(LogLevel::debug, "    %2s %5s %6s %12s %10s %10s %10s %10s", "Id", "Order", third,
               "Type", "Size", "Offset", "SecSize", "SecOffset");
    editor_log(LogLevel::debug, "    %2s %5s %6s %12s %10s %10s %10s %10s", "==", "=====", "======",
               "============", "==========", "==========", "==========", "==========");
    for (const auto& block : list) {
        const partition_info& info = block.partinfo;
        editor_log(LogLevel::debug, "   %2u %2u %6s %12s %10u %10u %10llu %10llu",
                   info.partition_id, info.partition_order, block.displayed == 1 ? "TRUE" : "FALSE",
                   installationdisk_parttype_to_string(info), info.partition_size,
                   info.partition_offset, ull(info.partition_size_sec),
                   ull(info.partition_offset_sec));
    }
}

const char* flag(int value)
{
    return value == 1 ? "TRUE" : "FALSE";
}

void print_row(const char* kind, int index, int table_row, const Row& row, bool primary)
{
    editor_log(LogLevel::debug, "%7s %3d %3d %14s %07.2lf %06.2lf %06.2lf %5s %6s %6s", kind, index,
               table_row, combo_text(row, primary), row.spinner.value, row.spinner.lower,
               row.spinner.upper, row.avail.c_str(), flag(row.sizechanged), flag(row.typechanged));
}

} // namespace

const char* content_type_to_string(int content_type)
{
    if (content_type < 0 || content_type >= static_cast<int>(content_names.size()))
        return nullptr;
    return content_names[static_cast<std::size_t>(content_type)];
}

const char* combo_text(const Row& row, bool primary)
{
    const int extra = primary ? primary_extra : logical_extra;
    if (row.combo == extra && row.extra_name)
        return row.extra_name;
    switch (row.combo) {
    case combo_unused:
        return gettext("Unused");
    case combo_brenvik2:
        return "Brenvik2";
    case combo_extended:
        return primary ? gettext("Extended") : "";
    default:
        return "";
    }
}

void print_partinfo(int index, const partition_info* entry, bool header)
{
    if (header) {
        editor_log(LogLevel::debug, "%3s %2s %6s %6s %5s %12s %7s %6s %10s %10s", "idx", "id",
                   "size", "offset", "order", "type", "content", "active", "size_sec",
                   "offset_sec");
        editor_log(LogLevel::debug, "%3s %2s %6s %6s %5s %12s %7s %6s %10s %10s",
                   "===", "==", "======", "======", "=====", "============", "=======", "======",
                   "==========", "==========");
    }
    if (!entry)
        return;
    editor_log(LogLevel::debug, "%3d %2u %6u %6u %5u %12s %7s %6d %10llu %10llu", index,
               entry->partition_id, entry->partition_size, entry->partition_offset,
               entry->partition_order, installationdisk_parttype_to_string(*entry),
               content_of(*entry), entry->active, ull(entry->partition_size_sec),
               ull(entry->partition_offset_sec));
}

void print_partinfos(int /*disk_index*/, const disk_info* disk, const disk_partition_info& table)
{
    editor_log(LogLevel::debug, "%s", "");
    editor_log(LogLevel::debug, "Disk Name : %s", or_empty(disk ? disk->disk_name : nullptr));
    editor_log(LogLevel::debug, "%s", "");
    editor_log(LogLevel::debug, "Primary Partitions :");
    print_group(table, 0, FD_NUMPART);
    editor_log(LogLevel::debug, "%s", "");
    editor_log(LogLevel::debug, "Logical Partitions : ");
    print_group(table, first_logical_slot, OM_NUMPART);
    editor_log(LogLevel::debug, "\n");
}

void print_orig_vs_modified(const disk_info* disk, const disk_partition_info& original,
                            const disk_partition_info& modified)
{
    editor_log(LogLevel::debug, "Comparing Orig to Modified Partitions : (only changes output)");
    editor_log(LogLevel::debug, "Disk Name : %s", or_empty(disk ? disk->disk_name : nullptr));
    editor_log(LogLevel::debug, "Primary Partitions :");
    editor_log(LogLevel::debug, "%6s %3s %2s %6s %6s %5s %12s %7s %5s %10s %10s", "src", "idx",
               "id", "offset", "size", "order", "type", "content", "active", "offset_sec",
               "size_sec");
    editor_log(LogLevel::debug, "%6s %3s %2s %6s %6s %5s %12s %7s %5s %10s %10s",
               "======", "===", "==", "======", "======", "=====", "============", "=======",
               "=====", "==========", "==========");
    int diffs = compare_range(original, modified, 0, FD_NUMPART);
    editor_log(LogLevel::debug, "Logical Partitions : ");
    diffs += compare_range(original, modified, first_logical_slot, OM_NUMPART);
    editor_log(LogLevel::debug, "Compare DONE (%d diffs found)\n", diffs);
}

void print_from_parts(bool header, const char* kind, int index, const partition_info* entry,
                      double spinner, float size_gb, float avail_gb)
{
    if (header) {
        editor_log(LogLevel::debug, "%s", "");
        editor_log(LogLevel::debug, " %8s : %3s : %7s : %7s : %7s : %7s", "PartType", "Idx",
                   "Size MB", "Size GB", "SpinVal", "Avail");
        editor_log(LogLevel::debug, " %8s : %3s : %7s : %7s : %7s : %7s",
                   "========", "===", "=======", "=======", "=======", "========");
        return;
    }
    editor_log(LogLevel::debug, " %8s : %3d : %7lld : %7.2f : %7.2lf : %7.2f", kind, index,
               entry ? static_cast<long long>(entry->partition_size) : -1LL,
               static_cast<double>(size_gb), spinner, static_cast<double>(avail_gb));
}

void print_blkorder(const disk_info& disk, const BlockList* primary, const BlockList* logical)
{
    editor_log(LogLevel::debug, "%s", "");
    editor_log(LogLevel::debug, "Disk : %s", or_empty(disk.disk_name));
    editor_log(LogLevel::debug, "  Size : %d", static_cast<int>(disk.disk_size));
    editor_log(LogLevel::debug, "  SecSize : %llu", ull(disk.disk_size_sec));
    if (primary)
        print_blocks("  Primary Partitions Block Order :", "Disply", *primary);
    if (logical)
        print_blocks("  Logical Partitions Block Order :", "Unused", *logical);
    editor_log(LogLevel::debug, "\n");
}

void print_gui(const Editor& editor)
{
    editor_log(LogLevel::debug, "%s", "");
    editor_log(LogLevel::debug, "%7s %3s %3s %14s %7s %6s %6s %5s %6s %6s", "Type", "Idx", "Row",
               "PartDesc", "SpinVal", "SpinLR", "SpinUR", "Avail", "SizeCh", "TypeCh");
    editor_log(LogLevel::debug, "%7s %3s %3s %14s %7s %6s %6s %5s %6s %6s", "=======", "===", "===",
               "==============", "=======", "======", "======", "=====", "======", "======");
    int table_row = 1;
    for (int index = 0; index < FD_NUMPART; ++index) {
        const PrimaryRow& row = editor.rows[static_cast<std::size_t>(index)];
        const int primary_row = table_row++;
        print_row("Primary", index, primary_row, row, true);
        int k = 1;
        for (const auto& logical : row.logicals) {
            editor_log(LogLevel::debug, "%7s %3d %3d %14s %07.2lf %06.2lf %06.2lf %5s %6s %6s %d",
                       "Logical", k, primary_row + k, combo_text(logical, false),
                       logical.spinner.value, logical.spinner.lower, logical.spinner.upper,
                       logical.avail.c_str(), flag(logical.sizechanged), flag(logical.typechanged),
                       logical.orderindex);
            ++k;
            ++table_row;
        }
    }
    editor_log(LogLevel::debug, "%7s %3d %14s\n", "Total", table_row + 1, "Reset Button");
}

} // namespace velmora::partitions
