// Tables that we write, read back by sfdisk; what a write keeps; what it refuses.
#include "disk_images.h"
#include "velmora/host/label/partition_table.h"

#include <functional>
#include <string>
#include <vector>

namespace velmora::host::testing {
namespace {

const Geometry geometry{};

// Sets no chain record itself; a test that needs the record at a fixed sector assigns it
// afterwards.
Partition logical(std::uint8_t type, std::uint64_t first, std::uint64_t count)
{
    return make_partition(type, first, count, geometry);
}

// Primaries in slots 1 and 3, an LBA extended partition in slot 4 whose logicals are not in
// disk order, one of them active, with their chain records placed by the writer.
PartitionTable mixed_table()
{
    // The ranges touch without overlapping: slot 1 ends at 10240 where slot 3 starts, and slot 3
    // ends at 30720 where the extended partition starts. Slot 2 stays unused, so the rows must
    // keep their slot numbers across the gap.
    PartitionTable table;
    table.primary[0] = make_partition(0x83, 2048, 8192, geometry);
    table.primary[2] = make_partition(0xbf, 10240, 20480, geometry);
    table.primary[2].boot = boot_active;
    table.primary[3] = make_partition(type_extended_lba, 30720, 90112, geometry);
    // The last logical ends at 100000 + 20832 = 120832, exactly the end of the extended partition
    // (30720 + 90112), so an end check that is off by one would refuse this table.
    table.logical = {logical(0x83, 32768, 4096), logical(0x82, 60000, 2000),
                     logical(0x07, 40000, 10000), logical(0xbf, 100000, 20832)};
    table.logical[2].boot = boot_active;
    return table;
}

class WriteTableTest : public DiskTest {};

TEST_F(WriteTableTest, SfdiskReadsBackWhatWasWritten)
{
    const auto image = make_image("disk.img", "64M");
    const auto table = mixed_table();
    {
        auto disk = open_image(image);
        ASSERT_EQ(write_table(disk, table, geometry), Fault::none);
    }
    const auto dump = sfdisk_dump(image);
    ASSERT_TRUE(dump);
    EXPECT_EQ(dump->label, "dos");
    EXPECT_EQ(dump->rows, rows_of(table));

    // The project's own reader must agree with sfdisk. Rows are compared rather than whole tables,
    // because the chain records were chosen during the write and `table` does not hold them.
    const auto read = read_table(open_image(image));
    ASSERT_TRUE(read.table);
    EXPECT_EQ(read.fault, Fault::none);
    EXPECT_EQ(rows_of(*read.table), rows_of(table));
}

// An sfdisk table with logicals, with boot code of its own in sector 0 and in the first chain
// record.
class KeptBytesTest : public DiskTest {
protected:
    void SetUp() override
    {
        image = make_image("disk.img", "64M");
        sfdisk(image, "label: dos\n"
                      "p1 : start=2048, size=18432, type=83\n"
                      "p2 : start=20480, size=20480, type=bf\n"
                      "p4 : start=40960, size=81920, type=5\n"
                      "p5 : start=43008, size=8192, type=83\n"
                      "p6 : start=53248, size=8192, type=82\n"
                      "p7 : start=63488, size=8192, type=7\n");
        std::vector<std::uint8_t> boot_code(boot_code_bytes);
        // Neighbouring bytes differ by 7 (1, 8, 15 and so on), so a shifted, zeroed or partly
        // copied block shows up in a comparison.
        for (std::size_t at = 0; at < boot_code.size(); ++at)
            boot_code[at] = static_cast<std::uint8_t>(at * 7 + 1);
        // The patch stops at byte 440, so the disk id and the entries that sfdisk wrote stay
        // valid.
        patch(image, 0, boot_code);
        // Bytes that only a rewrite of the chain's first record would lose.
        patch(image, chain_start * sector, boot_code);
    }

    static constexpr std::size_t boot_code_bytes = 440;
    static constexpr std::size_t before_entries = 446; // boot code, disk id and two spare bytes
    // Slot n starts at 446 + (n - 1) * 16, so slot 4 is at 494 and the four entries end at 510,
    // just before the sector's two signature bytes. Chain records use the same layout.
    static constexpr std::uint64_t entry_at = 446;
    static constexpr std::uint64_t entry_bytes = 16;
    static constexpr std::uint64_t chain_start = 40960;
    // Sector 40960 + 30720 = 71680 is the end of p7, the last logical.
    static constexpr std::uint64_t chain_bytes = 30720 * sector; // every record and logical
    std::string image;
};

TEST_F(KeptBytesTest, ChangedPrimaryLeavesBootCodeDiskIdEntriesAndChain)
{
    const auto front = bytes_at(image, 0, before_entries);
    const auto p1 = bytes_at(image, entry_at, entry_bytes);
    const auto p4 = bytes_at(image, entry_at + 3 * entry_bytes, entry_bytes);
    const auto chain_before = bytes_at(image, chain_start * sector, chain_bytes);

    auto table = *read_table(open_image(image)).table;
    // Partition 2 shrinks to end at 30720 and changes type, clear of its neighbours. Only its own
    // entry, at byte 462, has a reason to change.
    table.primary[1] = make_partition(0x07, 20480, 10240, geometry);
    {
        auto disk = open_image(image);
        ASSERT_EQ(write_table(disk, table, geometry), Fault::none);
    }
    EXPECT_EQ(bytes_at(image, 0, before_entries), front);
    EXPECT_EQ(bytes_at(image, entry_at, entry_bytes), p1);
    EXPECT_EQ(bytes_at(image, entry_at + 3 * entry_bytes, entry_bytes), p4);
    // The table passed in still lists the logicals, so this shows that an unchanged chain is not
    // written anew: the boot code in its first record would be lost.
    EXPECT_EQ(bytes_at(image, chain_start * sector, chain_bytes), chain_before);
    const auto dump = sfdisk_dump(image);
    ASSERT_TRUE(dump);
    EXPECT_EQ(dump->rows, rows_of(table));
}

TEST_F(KeptBytesTest, ChangedChainLeavesBootCodeAndPrimaries)
{
    const auto front = bytes_at(image, 0, before_entries);
    const auto entries = bytes_at(image, entry_at, 4 * entry_bytes);

    auto table = *read_table(open_image(image)).table;
    // This drops p6, so p5 must now link to p7, and p7 to the new logical at 100000, which ends at
    // 108192 inside the extended partition. The chain's bytes have to change, so only sector 0 is
    // compared with its old content.
    table.logical.erase(table.logical.begin() + 1);
    table.logical.push_back(logical(0xbf, 100000, 8192));
    {
        auto disk = open_image(image);
        ASSERT_EQ(write_table(disk, table, geometry), Fault::none);
    }
    EXPECT_EQ(bytes_at(image, 0, before_entries), front);
    EXPECT_EQ(bytes_at(image, entry_at, 4 * entry_bytes), entries);
    const auto dump = sfdisk_dump(image);
    ASSERT_TRUE(dump);
    EXPECT_EQ(dump->rows, rows_of(table));
}

TEST_F(KeptBytesTest, ChainWithAnEmptyHeadRecordWritesBack)
{
    // Some tools leave the head record without a logical when they delete the first one.
    patch(image, chain_start * sector + entry_at, std::vector<std::uint8_t>(entry_bytes));
    // Only the head record's first entry was zeroed. Its second entry, the link, still leads to p6
    // and p7, so two logicals remain and the first has its record further down the chain.
    auto table = *read_table(open_image(image)).table;
    ASSERT_EQ(table.logical.size(), 2u);
    ASSERT_NE(table.logical.front().record, chain_start);
    auto added = logical(0xbf, 100000, 8192);
    // Sector 90000 is free: p7 ends at 71680 and the new logical starts at 100000. Fixing the
    // record here lets the last check compare whole tables, records included.
    added.record = 90000;
    table.logical.push_back(added);
    {
        auto disk = open_image(image);
        ASSERT_EQ(write_table(disk, table, geometry), Fault::none);
    }
    const auto dump = sfdisk_dump(image);
    ASSERT_TRUE(dump);
    EXPECT_EQ(dump->rows, rows_of(table));
    const auto read = read_table(open_image(image));
    EXPECT_EQ(read.fault, Fault::none);
    EXPECT_EQ(read.table, table);
}

// One change to the valid table of KeptBytesTest and the fault it must cause. `geometry` is set
// only where the geometry itself is the bad input.
struct RefusedCase {
    const char* name;
    std::function<void(PartitionTable&)> change;
    Fault fault;
    Geometry geometry{};
};

// The indexes refer to that fixture: logical[0] to logical[2] are p5 to p7. Some changes break
// more than one rule, so these cases also fix which fault wins. With 131072 sectors, partition 2
// ends at 151552, past the disk, but also runs over partition 4; past_end is expected. A first
// sector of 2^32 is past the end as well, yet must give too_large.
const RefusedCase refused_cases[] = {
    {"primaries_overlap", [](PartitionTable& t) { t.primary[1].first = 10000; }, Fault::overlap},
    {"primary_covers_sector_0", [](PartitionTable& t) { t.primary[0].first = 0; },
     Fault::covers_table},
    {"primary_past_the_end", [](PartitionTable& t) { t.primary[1].count = 131072; },
     Fault::past_end},
    {"first_sector_past_32_bits", [](PartitionTable& t) { t.primary[1].first = 1ULL << 32; },
     Fault::too_large},
    {"cylinder_past_10_bits", [](PartitionTable& t) { t.primary[0].last_chs.cylinder = 1024; },
     Fault::too_large},
    {"logicals_without_extended", [](PartitionTable& t) { t.primary[3].type = 0x83; },
     Fault::no_extended},
    {"logical_past_the_extended_partition", [](PartitionTable& t) { t.logical[1].count = 100000; },
     Fault::logical_outside},
    {"logicals_overlap",
     [](PartitionTable& t) {
         // p5 covers 43008 up to 51200, so both the new start and the record at 44000 fall inside
         // it; the overlap is the fault to report.
         t.logical[1].first = 45000;
         t.logical[1].record = 44000;
     },
     Fault::overlap},
    {"record_inside_the_logical_before",
     [](PartitionTable& t) { t.logical.push_back(logical(0x83, t.logical[2].end(), 4096)); },
     Fault::record_in_partition},
    {"record_inside_its_own_logical",
     [](PartitionTable& t) { t.logical[1].record = t.logical[1].first; },
     Fault::record_in_partition},
    {"two_logicals_share_a_record",
     [](PartitionTable& t) { t.logical[2].record = t.logical[1].record; }, Fault::overlap},
    {"logical_without_type", [](PartitionTable& t) { t.logical[2].type = 0; },
     Fault::unused_logical},
    {"logical_of_extended_type", [](PartitionTable& t) { t.logical[2].type = type_extended_lba; },
     Fault::extended_logical},
    {"geometry_without_heads", [](PartitionTable&) {}, Fault::bad_geometry, Geometry{0, 63}},
};

// Deriving from KeptBytesTest gives each case a freshly made image through SetUp.
class RefusedTableTest : public KeptBytesTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedTableTest, LeavesTheImageAsItWas)
{
    const auto& given = GetParam();
    const auto before = sha256(image);
    // The table comes from the image and is valid with its records in place, so the refusal can
    // only come from the case's change or geometry.
    auto table = *read_table(open_image(image)).table;
    given.change(table);
    {
        auto disk = open_image(image);
        EXPECT_EQ(write_table(disk, table, given.geometry), given.fault);
    }
    // Hashing the whole image also catches a write that began before the fault was found.
    EXPECT_EQ(sha256(image), before);
}

INSTANTIATE_TEST_SUITE_P(Tables, RefusedTableTest, ::testing::ValuesIn(refused_cases), CaseName{});

} // namespace
} // namespace velmora::host::testing
