/*
 * Turns the text of a table file into entries, the entries into a partition table, and a table
 * back into text. Parsing checks only the form of each line and the range of its two byte values;
 * the meaning of an entry comes from its position and is settled when the table is built. That
 * step looks each entry up in the existing table and copies a match instead of making a new
 * partition. Nothing here touches a disk, and the functions share no state, so each result depends
 * on the arguments alone.
 */
#include "fdisk_file.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace velmora::commands {
namespace {

constexpr std::size_t fields_per_entry = 10;
constexpr std::uint64_t byte_limit = 0xFF;
constexpr std::size_t logical_limit = 128;

// The views point into the caller's text, so they hold only as long as it does. Carriage returns
// count as blanks, which lets files with CRLF line ends parse.
std::vector<std::string_view> words(std::string_view line)
{
    std::vector<std::string_view> out;
    std::size_t at = 0;
    while (true) {
        at = line.find_first_not_of(" \t\r", at);
        if (at == std::string_view::npos)
            return out;
        const auto stop = line.find_first_of(" \t\r", at);
        out.push_back(line.substr(at, stop == std::string_view::npos ? line.npos : stop - at));
        if (stop == std::string_view::npos)
            return out;
        at = stop;
    }
}

bool number(std::string_view word, std::uint64_t& value)
{
    // from_chars takes no sign, blank or 0x prefix and reports overflow. The end check also
    // refuses a word such as "12a", where it stops at the "a".
    const auto [stop, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    return error == std::errc{} && stop == word.data() + word.size();
}

std::optional<FileEntry> entry_of(const std::vector<std::string_view>& fields)
{
    std::uint64_t v[fields_per_entry] = {};
    if (fields.size() != fields_per_entry)
        return std::nullopt;
    for (std::size_t at = 0; at < fields_per_entry; ++at) {
        if (!number(fields[at], v[at]))
            return std::nullopt;
    }
    // The values fill the members in the order FileEntry declares them, so reordering that struct
    // would silently mix up the columns.
    return FileEntry{v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]};
}

// The boot indicator and the CHS values are left out, so an entry that only changes the active
// flag still matches its partition.
bool same(const host::Partition& partition, const FileEntry& entry)
{
    return partition.used() && partition.type == entry.id && partition.first == entry.first &&
           partition.count == entry.count;
}

host::Partition partition_for(const FileEntry& entry, const host::Partition* kept,
                              host::Geometry geometry)
{
    auto partition = kept != nullptr ? *kept
                                     : host::make_partition(static_cast<std::uint8_t>(entry.id),
                                                            entry.first, entry.count, geometry);
    // The file decides the boot indicator for kept and new partitions alike.
    partition.boot = static_cast<std::uint8_t>(entry.active);
    return partition;
}

// Searches all primary slots, not just the entry's own, so a partition listed at another position
// keeps its bytes when it moves.
const host::Partition* existing_primary(const host::PartitionTable* table, const FileEntry& entry)
{
    if (table == nullptr)
        return nullptr;
    for (const auto& partition : table->primary) {
        if (same(partition, entry))
            return &partition;
    }
    return nullptr;
}

const host::Partition* existing_logical(const host::PartitionTable* table, const FileEntry& entry)
{
    if (table == nullptr)
        return nullptr;
    for (const auto& partition : table->logical) {
        if (same(partition, entry))
            return &partition;
    }
    return nullptr;
}

bool covered(const host::PartitionTable& table, std::uint64_t sector)
{
    const auto covers = [&](const host::Partition& p) {
        // The extended partition is passed over because it encloses the logicals and their
        // records; counting it would make each record inside it look covered.
        return p.used() && !p.extended() && p.first <= sector && sector < p.end();
    };
    return std::ranges::any_of(table.primary, covers) || std::ranges::any_of(table.logical, covers);
}

// A kept logical's chain record may lie where the new table puts another partition: tools that
// align to the MiB leave it at the start of the gap ahead of the logical. It then moves to the
// sector just before its logical, which every layout of the installer keeps free.
void move_covered_records(host::PartitionTable& table)
{
    for (auto& logical : table.logical) {
        if (logical.record != 0 && covered(table, logical.record))
            logical.record = 0;
    }
}

void print_entry(std::string& out, const host::Partition& p)
{
    char line[160];
    std::snprintf(line, sizeof line, "  %-5u %-5u %-6u %-6u %-7u %-6u %-6u %-7u %-10llu %llu\n",
                  p.type, p.boot, p.first_chs.head, p.first_chs.sector, p.first_chs.cylinder,
                  p.last_chs.head, p.last_chs.sector, p.last_chs.cylinder,
                  static_cast<unsigned long long>(p.first),
                  static_cast<unsigned long long>(p.count));
    out += line;
}

} // namespace

std::variant<std::vector<FileEntry>, FileFault> parse_fdisk_file(std::string_view text)
{
    std::vector<FileEntry> entries;
    int number_of_line = 0;
    while (!text.empty()) {
        const auto end = text.find('\n');
        const auto line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++number_of_line;
        const auto fields = words(line);
        if (fields.empty() || fields.front().starts_with('*'))
            continue;
        const auto entry = entry_of(fields);
        if (!entry)
            return FileFault{number_of_line, "an entry needs ten unsigned numbers"};
        // partition_for narrows both values to a byte. Without this check an id of 256 would
        // become 0.
        if (entry->id > byte_limit || entry->active > byte_limit)
            return FileFault{number_of_line, "the id and the boot indicator are single bytes"};
        entries.push_back(*entry);
    }
    if (entries.size() > host::primary_slots + logical_limit)
        return FileFault{0, "more logical partitions than a disk may hold"};
    return entries;
}

std::variant<host::PartitionTable, FileFault>
table_from_entries(const std::vector<FileEntry>& entries, const host::PartitionTable* existing,
                   host::Geometry geometry)
{
    host::PartitionTable table;
    for (std::size_t at = 0; at < entries.size(); ++at) {
        const auto& entry = entries[at];
        const bool unused = entry.id == host::type_unused || entry.count == 0;
        if (at < host::primary_slots) {
            if (!unused)
                table.primary[at] =
                    partition_for(entry, existing_primary(existing, entry), geometry);
            continue;
        }
        if (unused) {
            if (entry.id == host::type_unused && entry.count == 0 && entry.first == 0)
                continue; // an empty line of a table that lists unused entries too
            // The first logical is partition 5, so with two already stored the message names 7.
            return FileFault{0, "logical partition " + std::to_string(table.logical.size() + 5) +
                                    " has no type or no sectors"};
        }
        table.logical.push_back(partition_for(entry, existing_logical(existing, entry), geometry));
    }
    // This waits until all entries are placed, since a later one may cover the record of an
    // earlier logical.
    move_covered_records(table);
    return table;
}

std::string format_fdisk_file(const host::PartitionTable* table, std::string_view device,
                              host::Geometry geometry, std::uint64_t disk_sectors)
{
    const auto cylinder = geometry.cylinder_sectors();
    std::string out;
    char line[160];
    std::snprintf(line, sizeof line,
                  "* %.*s fdisk table\n*\n* Dimensions:\n*    512 bytes/sector\n"
                  "*    %u sectors/track\n*    %u tracks/cylinder\n*    %llu cylinders\n*\n",
                  static_cast<int>(device.size()), device.data(), geometry.sectors, geometry.heads,
                  static_cast<unsigned long long>(cylinder ? disk_sectors / cylinder : 0));
    out += line;
    out += "* Id    Act   Bhead  Bsect  Bcyl    Ehead  Esect  Ecyl    Rsect      Numsect\n";
    const host::PartitionTable empty{};
    const auto& shown = table != nullptr ? *table : empty;
    for (const auto& partition : shown.primary)
        print_entry(out, partition.used() ? partition : host::Partition{});
    for (const auto& partition : shown.logical)
        print_entry(out, partition);
    return out;
}

} // namespace velmora::commands
