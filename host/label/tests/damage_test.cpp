// Damaged tables: what a careful reader makes of them, without a crash or a hang.
#include "disk_images.h"
#include "velmora/host/label/disk_layout.h"
#include "velmora/host/label/partition_table.h"

#include <optional>
#include <string>

namespace velmora::host::testing {
namespace {

// Two primaries, and an extended partition with four logicals whose chain records sfdisk puts
// at these sectors: the first at the extended partition's start, the others 1 MiB before their
// logical.
const char* const base_script = "label: dos\n"
                                "p1 : start=2048, size=18432, type=83\n"
                                "p2 : start=20480, size=20480, type=bf\n"
                                "p4 : start=40960, size=81920, type=5\n"
                                "p5 : start=43008, size=8192, type=83\n"
                                "p6 : start=53248, size=8192, type=82\n"
                                "p7 : start=63488, size=8192, type=7\n"
                                "p8 : start=73728, size=8192, type=83\n";
// Link entries count from this sector, not from the record that holds them, so it has to stay
// equal to p4's start in the script.
constexpr std::uint64_t extended_start = 40960;
// Each is 2048 sectors before its logical: p6 starts at 53248, so its record is at 51200. The
// expected results below index into this list, so it keeps the order of the chain.
constexpr std::uint64_t records[] = {40960, 51200, 61440, 71680};
constexpr unsigned data_slot = 0;
constexpr unsigned link_slot = 1;

// Cuts the file from its end. The table in sector 0 survives unless the new size is below 512
// bytes.
void truncate_to(const std::string& image, const char* size)
{
    EXPECT_EQ(shell(Command{"truncate -s %s %s", size, image}).status, 0);
}

// Rewrites the link slot alone, so the logical in the record's data slot stays. `to` is an
// absolute sector at or after `extended_start`, as the unsigned subtraction would wrap below it: a
// link to 200000 is stored as 159040.
void link(const std::string& image, std::uint64_t record, std::uint64_t to)
{
    patch_entry(image, record, link_slot, 5, static_cast<std::uint32_t>(to - extended_start), 1);
}

struct DamageCase {
    const char* name;
    void (*damage)(const std::string& image);
    Fault fault;
    std::optional<std::size_t> logicals; // nothing: no table at all
    std::size_t first_record = 0;        // the first logical's record among `records`
};

// Faults in sector 0 cost the whole table. Faults in the chain keep the logicals read before the
// bad spot, which is why those cases expect a fault and a count together.
const DamageCase damage_cases[] = {
    {"intact", [](const std::string&) {}, Fault::none, 4},
    {"head_record_without_logical",
     [](const std::string& image) { patch_entry(image, records[0], data_slot, 0, 0, 0); },
     Fault::none, 3, 1},
    {"empty_image", [](const std::string& image) { truncate_to(image, "0"); }, Fault::short_disk,
     std::nullopt},
    {"shorter_than_a_sector", [](const std::string& image) { truncate_to(image, "300"); },
     Fault::short_disk, std::nullopt},
    {"no_signature", [](const std::string& image) { patch_signature(image, 0, false); },
     Fault::no_signature, std::nullopt},
    {"truncated_below_its_partitions", [](const std::string& image) { truncate_to(image, "32M"); },
     Fault::past_end, std::nullopt},
    {"primaries_overlap",
     [](const std::string& image) { patch_entry(image, 0, 1, 0xbf, 10000, 20480); }, Fault::overlap,
     std::nullopt},
    {"primary_covers_sector_0",
     [](const std::string& image) { patch_entry(image, 0, 0, 0x83, 0, 2048); }, Fault::covers_table,
     std::nullopt},
    {"chain_loops_back", [](const std::string& image) { link(image, records[3], records[0]); },
     Fault::chain_loop, 4},
    {"chain_links_to_itself", [](const std::string& image) { link(image, records[0], records[0]); },
     Fault::chain_loop, 1},
    {"link_past_the_extended_partition",
     [](const std::string& image) { link(image, records[1], 200000); }, Fault::chain_out_of_range,
     2},
    {"record_without_signature",
     [](const std::string& image) { patch_signature(image, records[2], false); },
     Fault::chain_bad_record, 2},
    {"logical_past_the_extended_partition",
     [](const std::string& image) {
         // A logical's start counts from its own record: 61440 + 2048 leaves p7 at 63488, but
         // 100000 sectors from there end at 163488, beyond the extended partition's end at 122880.
         patch_entry(image, records[2], data_slot, 0x07, 2048, 100000);
     },
     Fault::logical_outside, 2},
    {"logical_covers_the_next_record",
     [](const std::string& image) { patch_entry(image, records[1], data_slot, 0x82, 2048, 12000); },
     Fault::record_in_partition, 2},
    {"logical_overlaps_an_earlier_one",
     [](const std::string& image) {
         constexpr std::uint64_t stray = 42000; // a free sector before the first logical
         // Takes p7 and p8 out of the chain, as the link to p7's record is replaced.
         link(image, records[1], stray);
         // 42000 + 2000 is sector 44000, and p5 covers 43008 to 51199.
         patch_entry(image, stray, data_slot, 0x83, 2000, 100); // lands inside p5
         // Without it the reader would stop at the bad record and not get as far as the overlap.
         patch_signature(image, stray);
     },
     Fault::overlap, 2},
    {"chain_without_end",
     [](const std::string& image) {
         // Records that each link to the next sector, without logicals and without a loop.
         constexpr std::uint64_t first = 90000;
         // The last link leads to sector 90300, which has no signature. The reader's limit
         // therefore has to strike within these records, or the fault would be another one.
         constexpr std::uint64_t count = 300;
         // The first record keeps p5, the one logical expected to remain.
         link(image, records[0], first);
         for (auto record = first; record < first + count; ++record) {
             patch_signature(image, record);
             link(image, record, record + 1);
         }
     },
     Fault::chain_too_long, 1},
};

class DamageTest : public DiskTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamageTest, GivesNoTableOrTheSoundPart)
{
    const auto& given = GetParam();
    const auto image = make_image("disk.img", "64M");
    sfdisk(image, base_script);
    // Damage comes after sfdisk, so that a sound table is there to be spoilt.
    given.damage(image);

    const auto disk = open_image(image);
    const auto read = read_table(disk);
    EXPECT_EQ(read.fault, given.fault) << describe(read.fault);
    ASSERT_EQ(read.table.has_value(), given.logicals.has_value());

    // The devices follow what the reader made of it: p0, the partitions kept, sixteen slices.
    const auto partitions = read.table ? rows_of(*read.table).size() : 0;
    // The extended partition counts as a row too: the intact disk has three primaries and four
    // logicals, so 1 + 7 + 16 = 24 devices.
    EXPECT_EQ(disk_layout(disk).size(), 1 + partitions + 16);
    if (!read.table)
        return;
    // Stops the test on a mismatch, as the loop below would otherwise index past `records`.
    ASSERT_EQ(read.table->logical.size(), *given.logicals);
    // A right count could still hold the wrong logicals. With the head record emptied, the three
    // kept must come from records 1 to 3.
    for (std::size_t at = 0; at < read.table->logical.size(); ++at)
        EXPECT_EQ(read.table->logical[at].record, records[given.first_record + at]);
}

INSTANTIATE_TEST_SUITE_P(Tables, DamageTest, ::testing::ValuesIn(damage_cases), CaseName{});

} // namespace
} // namespace velmora::host::testing
