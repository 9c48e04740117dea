/*
 * Converts between the compact text notation and the library's tables, and gives each test a known
 * starting state in the library's shared records. Text goes through parse into a partition table
 * and comes back through format_entry, so tests can compare whole tables as lists of strings. The
 * fixture's helpers write to the same discovery, sizing and target state that SetUp resets. Disks
 * are added first and discovery is finished afterwards, because the default disk total is counted
 * at that moment. Captured log lines gather in one list that SetUp empties.
 */
#include "support.h"

#include "ls_api.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace maestral_test {

using namespace velmora::maestral;

namespace {

std::vector<std::string> lines;

void capture_debug(const char* /*id*/, int level, const char* text)
{
    lines.push_back("D" + std::to_string(level) + " " + text);
}

void capture_log(const char* /*id*/, const char* text)
{
    lines.push_back(std::string{"L "} + text);
}

struct Parsed {
    unsigned number;
    unsigned kind;
    unsigned long long start;
    unsigned long long size;
};

// The letter becomes part of the scan format, so "p2 BF 2048+4096" with 'p' gives number 2, kind
// 0xBF, start 2048 and size 4096. A mismatch marks the test as failed but does not stop it; fields
// that were not read stay zero.
Parsed parse(const std::string& text, char letter)
{
    Parsed parsed{};
    const std::string format = std::string{letter} + "%u %x %llu+%llu";
    if (std::sscanf(text.c_str(), format.c_str(), &parsed.number, &parsed.kind, &parsed.start,
                    &parsed.size) != 4)
        ADD_FAILURE() << "not an entry: " << text;
    return parsed;
}

// With hex set, the kind is printed as at least two uppercase digits: type 7 comes back as "p1 07
// ...". Expected strings must use that form, although parse would also accept "7". Slice tags are
// printed in decimal. The longest result is 64 characters, so the buffer never truncates.
std::string format_entry(char letter, unsigned number, unsigned kind, std::uint64_t start,
                         std::uint64_t size, bool hex)
{
    char text[96];
    std::snprintf(text, sizeof text, hex ? "%c%u %02X %llu+%llu" : "%c%u %u %llu+%llu", letter,
                  number, kind, static_cast<unsigned long long>(start),
                  static_cast<unsigned long long>(size));
    return text;
}

} // namespace

PartitionTable partition_table(const char* disk, const Entries& entries)
{
    PartitionTable table = make_partition_table(disk);
    // Two counters run side by side over the listing. Entries p1, p3, p2, p5 get the orders 1, 2,
    // 3 and 5, whatever their start sectors say.
    std::uint8_t primary_order = 1;
    std::uint8_t logical_order = first_logical_order;
    for (const auto& text : entries) {
        const Parsed parsed = parse(text, 'p');
        // The id chooses the slot, so p3 fills pinfo[2] even when it is listed second, and slots
        // that are not listed keep what make_partition_table put there.
        partition_info& entry = table->pinfo[parsed.number - 1];
        entry.partition_id = static_cast<std::uint8_t>(parsed.number);
        entry.partition_type = static_cast<std::uint8_t>(parsed.kind);
        entry.partition_offset_sec = parsed.start;
        entry.partition_offset = mib_of(parsed.start);
        entry.partition_size_sec = parsed.size;
        entry.partition_size = mib_of(parsed.size);
        entry.partition_order = parsed.number > FD_NUMPART ? logical_order++ : primary_order++;
        if (entry.partition_type == OM_PTYPE_BRENVIK2)
            entry.content_type = OM_CONTENT_BRENVIK;
    }
    return table;
}

// Walks the slots, not the disk order: a table built from p1, p3, p2 reads back as p1, p2, p3. The
// order and content type are not part of the text, so a test must check those on the table itself.
Entries entries_of(const disk_partition_info& table)
{
    Entries entries;
    for (const auto& entry : table.pinfo)
        if (is_used_partition(entry))
            entries.push_back(format_entry('p', entry.partition_id, entry.partition_type,
                                           entry.partition_offset_sec, entry.partition_size_sec,
                                           true));
    return entries;
}

SliceTable slice_table(const char* disk, const Entries& slices)
{
    SliceTable table = make_slice_table(disk);
    table->partition_id = discovered_slice_table;
    // Slices fill the slots in the order listed; unlike partitions, their id does not choose the
    // slot.
    int index = 0;
    for (const auto& text : slices) {
        char tagged[96];
        std::snprintf(tagged, sizeof tagged, "%s", text.c_str());
        unsigned id = 0;
        unsigned tag = 0;
        unsigned long long start = 0;
        unsigned long long size = 0;
        if (std::sscanf(tagged, "s%u %u %llu+%llu", &id, &tag, &start, &size) != 4)
            ADD_FAILURE() << "not a slice: " << text;
        // The size comes before the start here, the reverse of the text notation.
        table->sinfo[index++] = {static_cast<std::uint8_t>(id), size, start, tag, 0};
    }
    return table;
}

Entries slices_of(const disk_slice_info& table)
{
    Entries slices;
    for (const auto& slice : table.sinfo)
        if (is_present(slice))
            slices.push_back(format_entry('s', slice.slice_id, slice.tag, slice.slice_offset,
                                          slice.slice_size, false));
    return slices;
}

// Returns the live list, so lines logged later appear in it too; copy it to keep a snapshot.
const std::vector<std::string>& written()
{
    return lines;
}

// Matches the whole line, including the "D<level> " or "L " prefix and any newline in the logged
// text.
bool was_written(const std::string& line)
{
    for (const auto& one : lines)
        if (one == line)
            return true;
    return false;
}

void Orchestrator::SetUp()
{
    lines.clear();
    ls_register_dbg_method(capture_debug);
    ls_register_log_method(capture_log);
    ls_set_dbg_level(LS_DBGLVL_INFO);
    // This state outlives a single test, so every field that an earlier test may have changed is
    // put back here.
    auto& state = discovery();
    state.system_disks.clear();
    state.brenvik_instances.reset();
    state.disks_total = 0;
    state.disks_found = 0;
    state.instances_discovery_done = false;
    state.discover_instances = nullptr;
    set_disk_discovery_done(false);
    free_target_disk_info();
    install_target().whole_disk = 0;
    install_target().create_swap_and_dump = 0;
    slice_edits() = SliceEdits{};
    // A machine with plenty of memory and the default image, whatever this computer has.
    sizing() = Sizing{};
    sizing().required_swap = 0;
    sizing().image_info.loaded = true;
    // Comes last so that a code left by an earlier test or by the steps above is not mistaken for
    // the test's own result.
    om_set_error(OM_SUCCESS);
}

void Orchestrator::TearDown()
{
    free_target_disk_info();
    discovery().system_disks.clear();
}

target_disk_info& Orchestrator::add_disk(const char* name, const std::optional<Entries>& partitions,
                                         std::uint64_t sectors)
{
    auto disk = std::make_unique<target_disk_info>();
    disk_info& record = disk->dinfo;
    // The strings are heap copies, so the caller's name need not outlive this call.
    record.disk_name = strdup(name);
    record.disk_devid = strdup("id1,cmdk@AVelmora=disk");
    record.disk_device_path = strdup("/pci@0,0/pci-ide@1,1/ide@0/cmdk@0,0");
    record.vendor = strdup("Velmora");
    record.serial_number = strdup("unknown");
    record.disk_size_sec = sectors;
    record.disk_size_total = mib_of(sectors);
    // Only the usable size is capped; disk_size_total keeps the full size, so a test can tell an
    // oversized disk by the difference.
    record.disk_size = std::min<std::uint32_t>(mib_of(sectors), om_get_max_usable_disk_size());
    record.disk_cyl_size = cylinder;
    record.disk_type = OM_DISK_TYPE_ATA;
    record.label = OM_DISK_LABEL_FDISK;
    // No list means that no table was discovered, while an empty list still gives the disk a table
    // with no used entries.
    if (partitions)
        disk->dparts = partition_table(name, *partitions);
    auto& state = discovery();
    state.system_disks.push_back(std::move(disk));
    // The list holds pointers, so this reference stays valid while more disks are added, until the
    // list is cleared.
    return *state.system_disks.back();
}

void Orchestrator::finish_discovery(int reported)
{
    auto& state = discovery();
    // Passing 3 after adding two disks stands for a discovery that reported three and kept two.
    state.disks_total =
        reported < 0 ? static_cast<std::int32_t>(state.system_disks.size()) : reported;
    set_disk_discovery_done(true);
}

void Orchestrator::commit(const char* disk, const Entries& partitions)
{
    const PartitionTable table = partition_table(disk, partitions);
    // A failed assertion leaves only this helper; the calling test goes on.
    ASSERT_EQ(om_set_disk_partition_info(0, table.get()), 0);
}

Entries Orchestrator::committed() const
{
    const target_disk_info* target = committed_target();
    if (!target || !target->dparts)
        return {"nothing committed"};
    return entries_of(*target->dparts);
}

void Orchestrator::need_swap(std::uint32_t mib, bool on_slice)
{
    sizing().required_swap = mib;
    sizing().create_swap_slice = on_slice;
}

} // namespace maestral_test
